/*
 * Turns raw file bytes into entries, pixels or cells that tests can compare. The parsers work on a
 * whole file held in memory, usually loaded by read_bytes, and report bad input through their
 * return value. An archive parse fills offsets into the same byte vector it was given. The two
 * picture decoders both fill a picture, and the font cutter then works on the pixels of a
 * four-channel, 8-bit one.
 */
#include "data_checks.h"

#include <png.h>
#include <zlib.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

// A file that cannot be opened gives an empty vector, so a missing file shows up later as a failed
// parse or a wrong size.
std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The directory is lines of size, space and name, closed by a line "-", with the members packed
// behind it. For "3 a\n2 b\n-\nabcde" the directory takes 10 bytes, so a starts at 10, b at 13,
// and the end at 15 matches the file size.
std::string saf_parse(const std::vector<uint8_t>& bytes, std::vector<saf_entry>& out)
{
    size_t pos = 0, total = 0;
    out.clear();
    for (;;) {
        size_t end = pos;
        while (end < bytes.size() && bytes[end] != '\n')
            end++;
        if (end == bytes.size())
            return "directory line without a newline";
        // The newline counts toward the limit, so 1022 characters plus the newline still pass.
        if (end - pos + 1 > 1023)
            return "directory line too long";
        std::string line(bytes.begin() + pos, bytes.begin() + end);
        pos = end + 1;
        if (line == "-")
            break;
        size_t sp = line.find(' ');
        if (sp == std::string::npos || sp == 0)
            return "bad directory line '" + line + "'";
        // stoul would accept a minus sign and wrap the value, so anything but digits is refused
        // first.
        for (size_t i = 0; i < sp; i++)
            if (line[i] < '0' || line[i] > '9')
                return "bad size in '" + line + "'";
        // The offset stays 0 here because the directory's own length is unknown until the "-"
        // line. The name may hold spaces, since only the first one splits the line.
        out.push_back({line.substr(sp + 1), 0, std::stoul(line.substr(0, sp))});
    }
    total = pos;
    for (saf_entry& e : out) {
        e.offset = total;
        total += e.size;
    }
    // Demanding equality catches both a member that runs past the end and stray bytes after the
    // last one.
    if (total != bytes.size())
        return "members end at " + std::to_string(total) + ", file has " + std::to_string(bytes.size());
    return "";
}

namespace {

struct png_source {
    const std::vector<uint8_t>* bytes;
    size_t pos;
};

void png_read_cb(png_structp png, png_bytep data, png_size_t n)
{
    // png_error does not return: it jumps back to the setjmp in png_decode.
    auto* s = (png_source*)png_get_io_ptr(png);
    if (s->pos + n > s->bytes->size())
        png_error(png, "short");
    std::memcpy(data, s->bytes->data() + s->pos, n);
    s->pos += n;
}

} // namespace

bool png_decode(const std::vector<uint8_t>& bytes, picture& out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_source src{&bytes, 0};
    std::vector<png_bytep> rows;
    // setjmp returns here a second time, with a nonzero value, when libpng meets an error. The
    // picture may be partly filled by then.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, png_read_cb);
    png_read_info(png, info);
    out.w = (int)png_get_image_width(png, info);
    out.h = (int)png_get_image_height(png, info);
    out.depth = png_get_bit_depth(png, info);
    out.channels = png_get_channels(png, info);
    size_t stride = png_get_rowbytes(png, info);
    out.px.assign(stride * out.h, 0);
    rows.resize(out.h);
    // The row pointers point into out.px, so it must not be resized before the image is read.
    for (int y = 0; y < out.h; y++)
        rows[y] = out.px.data() + y * stride;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool png_stored_only(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> z;
    // Skip the 8-byte signature. Each chunk is 4 bytes of length, 4 of type, n of data and 4 of
    // CRC, hence the step of 12 + n.
    for (size_t pos = 8; pos + 12 <= bytes.size();) {
        uint32_t n = (uint32_t)bytes[pos] << 24 | bytes[pos + 1] << 16 | bytes[pos + 2] << 8 | bytes[pos + 3];
        if (std::memcmp(&bytes[pos + 4], "IDAT", 4) == 0)
            z.insert(z.end(), bytes.begin() + pos + 8, bytes.begin() + pos + 8 + n);
        pos += 12 + n;
    }
    // zlib header, then stored blocks: a header byte (BTYPE 00), LEN, NLEN.
    size_t p = 2;
    for (;;) {
        // Mask 6 picks the two BTYPE bits. Stored data ends on a byte boundary, so the next header
        // starts a fresh byte.
        if (p + 5 > z.size() || (z[p] & 6) != 0)
            return false;
        size_t len = z[p + 1] | z[p + 2] << 8;
        bool last = z[p] & 1;
        p += 5 + len;
        // Only the 4-byte Adler-32 checksum may follow the last block.
        if (last)
            return p + 4 == z.size();
    }
}

bool pnm_decode(const std::vector<uint8_t>& bytes, picture& out)
{
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '6' && bytes[1] != '5'))
        return false;
    out.channels = bytes[1] == '6' ? 3 : 1;
    out.depth = 8;
    size_t pos = 2;
    int values[3];
    for (int& v : values) {
        while (pos < bytes.size() && std::isspace(bytes[pos]))
            pos++;
        v = 0;
        while (pos < bytes.size() && std::isdigit(bytes[pos]))
            v = v * 10 + (bytes[pos++] - '0');
    }
    // Exactly one whitespace byte ends the header; skipping more could swallow pixels with such
    // values. In "P6\n2 1\n255\n" the pixels start at 11, and 6 bytes must follow.
    pos++;
    out.w = values[0];
    out.h = values[1];
    size_t n = (size_t)out.w * out.h * out.channels;
    if (values[2] != 255 || bytes.size() != pos + n)
        return false;
    out.px.assign(bytes.begin() + pos, bytes.end());
    return true;
}

// The pixel at (0, 0) sets the marker colour. Markers in column 0 start bands, and markers along a
// band's top row separate cells.
std::vector<font_cell> font_cut(const picture& p, int chars)
{
    auto at = [&](int x, int y) { return &p.px[((size_t)y * p.w + x) * 4]; };
    const uint8_t* m = at(0, 0);
    auto is_marker = [&](int x, int y) { return std::memcmp(at(x, y), m, 4) == 0; };
    auto next_col = [&](int from, int row) {
        int x = from;
        while (x < p.w && !is_marker(x, row))
            x++;
        return x;
    };
    auto next_row = [&](int from) {
        int y = from;
        while (y < p.h && !is_marker(0, y))
            y++;
        return y;
    };
    std::vector<font_cell> cells;
    int x = next_col(1, 0), y = next_row(1), t = 0, x0 = 0;
    for (int i = 0; i < chars; i++) {
        // The strip after a band's last marker is not a cell. With width 10 and markers at 0, 4
        // and 7, the cells are 0-4 and 4-7, then the next band begins. After the bottom band the
        // cut wraps to the top.
        if (x == p.w) {
            t = y == p.h ? 0 : y;
            x0 = 0;
            x = next_col(1, t);
            y = next_row(t + 1);
        }
        cells.push_back({x0, t, x, y});
        x0 = x;
        x = x + 1 < p.w ? next_col(x + 1, t) : p.w;
    }
    return cells;
}
