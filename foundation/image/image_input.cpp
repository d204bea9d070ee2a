/*
 * Feeds decoders from a stream or a byte span through one state object, so the parsing code need
 * not know which it has. Single-byte and bulk reads both empty the pushback slot first, because
 * the number and word tokenizers stop by reading one byte too far and putting it back. A caller
 * can therefore parse a text header and go on to a raw body with the same object, once it has
 * taken the separator byte after the last token.
 */
#include "foundation/image/image_input.h"

#include "foundation/files/stream.h"

#include <algorithm>
#include <cstring>

// Far above image_max_side, yet small enough that one more step, times 10 plus 9, still fits in a
// long long.
constexpr long long number_saturation = 1LL << 40;

image_input image_input_file(data_file* f)
{
    image_input in;
    in.file = f;
    return in;
}

image_input image_input_bytes(std::span<const uint8_t> bytes)
{
    image_input in;
    in.bytes = bytes;
    return in;
}

int image_input_getc(image_input& in)
{
    if (in.pushback >= 0) {
        int c = in.pushback;
        in.pushback = -1;
        return c;
    }
    if (in.file)
        return file_getc(in.file);
    return in.pos < in.bytes.size() ? in.bytes[in.pos++] : -1;
}

void image_input_unget(image_input& in, int c)
{
    // The slot holds one byte: a second unget before a read replaces the first.
    in.pushback = c;
}

size_t image_input_read(image_input& in, uint8_t* dst, size_t n)
{
    size_t done = 0;
    if (n > 0 && in.pushback >= 0) {
        dst[done++] = uint8_t(in.pushback);
        in.pushback = -1;
    }
    if (in.file) {
        while (done < n) {
            // Chunks of at most 1 MiB keep the cast to int lossless however large n is.
            int chunk = int(std::min<size_t>(n - done, 1 << 20));
            int got = file_read(in.file, dst + done, chunk);
            if (got <= 0)
                break;
            done += size_t(got);
        }
        return done;
    }
    size_t take = std::min(n - done, in.bytes.size() - in.pos);
    if (take)
        memcpy(dst + done, in.bytes.data() + in.pos, take);
    in.pos += take;
    return done + take;
}

static bool is_blank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

static int skip_blanks(image_input& in)
{
    int c;
    do
        c = image_input_getc(in);
    while (is_blank(c));
    return c;
}

// Leaves *value untouched on failure, so a caller can preset a default. A sign without a digit
// after it stays consumed.
int image_input_number(image_input& in, long long* value)
{
    int c = skip_blanks(in);
    while (c == '#') {
        do
            c = image_input_getc(in);
        while (c >= 0 && c != '\n');
        c = skip_blanks(in);
    }
    bool negative = c == '-';
    if (c == '-' || c == '+')
        c = image_input_getc(in);
    if (c < '0' || c > '9') {
        if (c >= 0)
            image_input_unget(in, c);
        return 0;
    }
    long long v = 0;
    for (; c >= '0' && c <= '9'; c = image_input_getc(in))
        v = std::min(v * 10 + (c - '0'), number_saturation);
    if (c >= 0)
        image_input_unget(in, c);
    *value = negative ? -v : v;
    return 1;
}

int image_input_word(image_input& in, char* word, int size)
{
    int n = 0;
    int c = skip_blanks(in);
    // A word that is too long is cut at size-1 bytes; its rest stays in the input.
    while (c >= 0 && !is_blank(c) && n < size - 1) {
        word[n++] = char(c);
        c = image_input_getc(in);
    }
    if (c >= 0)
        image_input_unget(in, c);
    word[n] = 0;
    return n > 0;
}

int image_input_line(image_input& in, char* line, int size)
{
    int n = 0;
    for (int c; n < size - 1 && (c = image_input_getc(in)) >= 0;) {
        line[n++] = char(c);
        if (c == '\n')
            break;
    }
    line[n] = 0;
    return n > 0;
}
