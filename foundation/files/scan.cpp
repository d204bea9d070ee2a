// The scanf subset. One byte of pushback is all the look-ahead there is.
// The decimal reader accumulates in extended precision and scales by a
// table of powers of ten; exponents are saturated so that no input can
// overflow it or make it loop for long.
#include "foundation/files/scan.h"

#include "foundation/files/stream_record.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdint>

namespace {

constexpr int scan_input_failure = -1;

int scan_get(data_file* f)
{
    return file_getc(f);
}

// The slot holds one byte, so a second pushback before a read would replace the first. End of
// input is ignored, which lets callers pass on whatever they read last.
void scan_unget(data_file* f, int c)
{
    if (c >= 0)
        f->pushback = c;
}

// Skips whitespace; the first other byte is pushed back. 0 at the end.
int scan_skip_space(data_file* f)
{
    for (;;) {
        int c = scan_get(f);
        if (c < 0)
            return 0;
        if (!isspace(c)) {
            scan_unget(f, c);
            return 1;
        }
    }
}

// 99 is above every base in use, so end of input and punctuation stop the digit loop, as does a
// letter too large for the base.
int digit_value(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// The shared integer reader: base 0 (from the prefix), 8, 10 or 16, at
// most `width` bytes (0: INT_MAX, which keeps the counts in range on a
// gzip stream of endless digits). 1 converted, 0 no number, -1 end of
// input where the number should start.
int file_scan_integer(data_file* f, int base, int width, int32_t* value)
{
    int left = width > 0 ? width : INT_MAX;
    int c = scan_get(f);
    if (c < 0)
        return scan_input_failure;
    bool negative = false;
    // The sign counts against the width and is not given back: on "-x" the x is pushed back, the
    // sign is gone and the result is 0.
    if (c == '-' || c == '+') {
        negative = c == '-';
        left--;
        c = scan_get(f);
        if (c < 0)
            return scan_input_failure;
    }
    int digits = 0;
    uint32_t v = 0;
    if (base == 0) {
        if (left == 0 || digit_value(c) > 9) {
            scan_unget(f, c);
            return 0;
        }
        if (c != '0') {
            base = 10;
        } else {
            // The leading zero is itself a digit, so "0" alone converts; "017" goes on in octal
            // and gives 15. After an x the count restarts, so "0x" without a hexadecimal digit is
            // no number.
            digits = 1;
            left--;
            c = left == 0 ? -1 : scan_get(f);
            base = 8;
            if (c == 'x' || c == 'X') {
                base = 16;
                digits = 0;
                left--;
                c = left == 0 ? -1 : scan_get(f);
            }
        }
    }
    while (left != 0 && c >= 0 && digit_value(c) < base) {
        // Unsigned arithmetic wraps modulo 2^32 instead of overflowing: "4294967295" ends up as
        // -1.
        v = v * uint32_t(base) + uint32_t(digit_value(c));
        digits++;
        left--;
        // When the width is used up, c becomes -1 without a read, so the byte after the number
        // stays in the stream and the pushback below does nothing.
        c = left == 0 ? -1 : scan_get(f);
    }
    scan_unget(f, c);
    if (digits == 0)
        return 0;
    *value = int32_t(negative ? 0u - v : v);
    return 1;
}

// Powers of ten for the scale: 10^4096 .. 10^256 in extended precision,
// 10^128 .. 10^16 as doubles, 10^8 .. 10 as floats.
constexpr long double pow10_4096 = 1e4096L;
// Entry k is 10 to the power 2^k, so the bits of an exponent below 4096 pick the factors.
constexpr std::array<long double, 12> pow10_bits = {
    10.0f, 100.0f, 1e4f, 1e8f, 1e16, 1e32, 1e64, 1e128, 1e256L, 1e512L, 1e1024L, 1e2048L,
};
constexpr int max_significant = 19;   // digits an extended mantissa holds exactly
constexpr int64_t max_exponent = 20000;  // far beyond the extended range

// The decimal reader. 1 with the value, 0 when no number was seen.
int scan_decimal(data_file* f, long double* out)
{
    int c = scan_get(f);
    bool negative = false;
    if (c == '-' || c == '+') {
        negative = c == '-';
        c = scan_get(f);
    }
    long double acc = 0;
    int64_t exponent = 0;
    int significant = 0;
    bool seen = false, point = false;
    for (;; c = scan_get(f)) {
        if (c >= '0' && c <= '9') {
            seen = true;
            if (significant < max_significant) {
                acc = acc * 10 + (c - '0');
                // Leading zeros do not use up precision: "0.00012" ends with acc = 12 and exponent
                // = -5.
                if (acc != 0)
                    significant++;
                if (point)
                    exponent--;
            } else if (!point) {
                exponent++;  // a digit beyond the precision only scales
            }
        } else if (c == '.' && !point) {
            // A point alone counts as a number and reads as 0. A second point ends the number, so
            // "1.2.3" gives 1.2 and leaves ".3".
            seen = point = true;
        } else {
            break;
        }
    }
    if (c == 'e' || c == 'E') {
        // The e and its sign stay consumed even when no digit follows: "1em" gives 1 and leaves
        // the m.
        c = scan_get(f);
        bool exp_negative = false;
        if (c == '-' || c == '+') {
            exp_negative = c == '-';
            c = scan_get(f);
        }
        int64_t e = 0;
        for (; c >= '0' && c <= '9'; c = scan_get(f))
            if (e < max_exponent)
                e = e * 10 + (c - '0');
        exponent += exp_negative ? -e : e;
    }
    scan_unget(f, c);
    if (!seen)
        return 0;

    // Both the digit loop and the written exponent move this value, so the clamp comes after both.
    // At 20000 the loop below runs four times.
    if (exponent > max_exponent)
        exponent = max_exponent;
    if (exponent < -max_exponent)
        exponent = -max_exponent;
    int64_t e = exponent < 0 ? -exponent : exponent;
    long double scale = 1;
    for (; e >= 4096; e -= 4096)
        scale *= pow10_4096;
    // An exponent of 300 has the bits 256, 32, 8 and 4, so the scale is 1e256 * 1e32 * 1e8 * 1e4.
    for (int k = 11; k >= 0; k--)
        if (e & (int64_t(1) << k))
            scale *= pow10_bits[size_t(k)];
    // Zero is taken out first because a scale that overflowed to infinity would turn it into a
    // NaN.
    long double v = acc == 0 ? 0 : exponent >= 0 ? acc * scale : acc * (1 / scale);
    *out = negative ? -v : v;
    return 1;
}

struct char_set {
    std::array<bool, 256> member{};
    bool negated = false;
};

// Reads the set after '['; returns the position after its ']', or null
// when the format ends first (the set then runs to the end).
const char* scan_parse_set(const char* p, char_set& set)
{
    if (*p == '^') {
        set.negated = true;
        p++;
    }
    const char* start = p;
    // A ']' in first place, also after '^', is a member and does not end the set.
    for (; *p && (*p != ']' || p == start); p++) {
        auto a = (unsigned char)*p;
        // A '-' before the closing ']' is a plain member. ch is wider than a byte, so a range up
        // to 255 still ends.
        if (p[1] == '-' && p[2] && p[2] != ']') {
            for (unsigned z = (unsigned char)p[2], ch = a; ch <= z; ch++)
                set.member[ch] = true;
            p += 2;
        } else {
            set.member[a] = true;
        }
    }
    return *p == ']' ? p + 1 : nullptr;
}

struct directive {
    int width = 0;
    bool suppress = false;
    bool half = false;
    int longs = 0;  // 'l' counts one, 'L' and 'q' two
};

const char* scan_parse_flags(const char* p, directive& d)
{
    for (;; p++) {
        if (*p >= '0' && *p <= '9')
            d.width = d.width * 10 + (*p - '0');
        else if (*p == '*')
            d.suppress = true;
        else if (*p == 'h')
            d.half = true;
        else if (*p == 'l')
            d.longs++;
        else if (*p == 'L' || *p == 'q')
            d.longs = 2;
        else
            return p;
        // The cap is applied after each digit, so the next multiplication by ten cannot overflow
        // an int.
        if (d.width > 1 << 20)
            d.width = 1 << 20;
    }
}

void store_int(va_list& args, const directive& d, int32_t v)
{
    if (d.half)
        *va_arg(args, short*) = short(v);
    else
        *va_arg(args, int*) = v;
}

void store_real(va_list& args, const directive& d, long double v)
{
    if (d.longs >= 2)
        *va_arg(args, long double*) = v;
    else if (d.longs == 1)
        *va_arg(args, double*) = double(v);
    else
        *va_arg(args, float*) = float(v);
}

// A pushed-back byte will be read again, so it does not count as taken yet.
int64_t taken_now(const data_file* f)
{
    return f->consumed - (f->pushback >= 0 ? 1 : 0);
}

}  // namespace

int file_scanf(data_file* f, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int64_t taken_start = taken_now(f);
    int assigned = 0;
    // The end of input before a conversion's first byte.
    auto ended = [&] { return assigned ? assigned : -1; };
    // Failures set result instead of returning, so every path reaches va_end. -2 cannot be
    // confused with a count or with -1.
    int result = -2;  // -2: still going

    for (const char* p = format; *p && result == -2; p++) {
        if (isspace((unsigned char)*p)) {
            scan_skip_space(f);
            continue;
        }
        if (*p != '%') {
            int c = scan_get(f);
            if (c != (unsigned char)*p) {
                scan_unget(f, c);
                result = -1;
            }
            continue;
        }
        directive d;
        p = scan_parse_flags(p + 1, d);
        switch (*p) {
        case '%': {
            int c = scan_get(f);
            if (c != '%') {
                scan_unget(f, c);
                result = -1;
            }
            break;
        }
        case 'd': case 'i': case 'o': case 'x': case 'X': {
            if (!scan_skip_space(f)) {
                result = ended();
                break;
            }
            int base = *p == 'd' ? 10 : *p == 'i' ? 0 : *p == 'o' ? 8 : 16;
            int32_t v;
            int r = file_scan_integer(f, base, d.width, &v);
            // With "%d %d", the input "5 x" returns 1, "x" returns 0 and empty input returns -1. A
            // sign followed by the end of input also counts as the end.
            if (r < 0)
                result = ended();
            else if (r == 0)
                result = assigned;
            else if (!d.suppress) {
                store_int(args, d, v);
                assigned++;
            }
            break;
        }
        case 'f': {
            if (!scan_skip_space(f)) {
                result = ended();
                break;
            }
            long double v;
            // Unlike the integer case, a sign followed by the end of input is no number here, so
            // the result is the count so far.
            if (!scan_decimal(f, &v))
                result = assigned;
            else if (!d.suppress) {
                store_real(args, d, v);
                assigned++;
            }
            break;
        }
        case 's': {
            if (!scan_skip_space(f)) {
                result = ended();
                break;
            }
            char* out = d.suppress ? nullptr : va_arg(args, char*);
            int n = 0;
            // The width does not count the null, so the buffer needs width + 1 bytes.
            // scan_skip_space left a byte that is not whitespace, so at least one is stored.
            for (int c; d.width == 0 || n < d.width; n++) {
                c = scan_get(f);
                if (c < 0 || isspace(c)) {
                    scan_unget(f, c);
                    break;
                }
                if (out)
                    out[n] = char(c);
            }
            if (out) {
                out[n] = '\0';
                assigned++;
            }
            break;
        }
        case 'c': {
            char* out = d.suppress ? nullptr : va_arg(args, char*);
            // No whitespace is skipped and no null is written. If the input ends early, the bytes
            // read are already stored but the conversion is not counted.
            int width = d.width > 0 ? d.width : 1;
            int n = 0;
            for (; n < width; n++) {
                int c = scan_get(f);
                if (c < 0)
                    break;
                if (out)
                    out[n] = char(c);
            }
            if (n < width)
                result = ended();
            else if (out)
                assigned++;
            break;
        }
        case '[': {
            char_set set;
            const char* after = scan_parse_set(p + 1, set);
            char* out = d.suppress ? nullptr : va_arg(args, char*);
            int n = 0;
            int c = 0;
            for (; d.width == 0 || n < d.width; n++) {
                c = scan_get(f);
                // c < 0 is tested first so that it is never an index. With '^' a member stops the
                // scan, without it a non-member does.
                if (c < 0 || set.member[size_t(c)] == set.negated) {
                    scan_unget(f, c);
                    break;
                }
                if (out)
                    out[n] = char(c);
            }
            if (n == 0) {
                result = c < 0 ? ended() : assigned;
                break;
            }
            if (out) {
                out[n] = '\0';
                assigned++;
            }
            // An unended set used up the format, so the call finishes. Otherwise p stops on the
            // ']' and the loop's p++ steps past it.
            if (!after)
                result = assigned;
            else
                p = after - 1;
            break;
        }
        case 'n': {
            if (!d.suppress) {
                // Both counts leave out a pushed-back byte: "%d%n" on "42 " stores 2. The number
                // of assignments does not grow.
                int32_t n = int32_t(taken_now(f) - taken_start);
                store_int(args, d, n);
            }
            break;
        }
        default:  // an unknown letter or the end of the format
            result = assigned;
            break;
        }
        // A format that ends inside a directive leaves p on the null, and the loop's p++ would
        // step beyond it.
        if (*p == '\0')
            break;
    }
    va_end(args);
    return result == -2 ? assigned : result;
}
