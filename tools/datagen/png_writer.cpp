/*
 * Encodes raw samples as a PNG held in memory. png_encode prefixes each row with a filter byte,
 * wraps the rows in a zlib stream, either stored or compressed, and frames the result with chunk.
 */
#include "png_writer.h"

#include <zlib.h>

#include <cstring>

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back((uint8_t)(v >> 24));
    out.push_back((uint8_t)(v >> 16));
    out.push_back((uint8_t)(v >> 8));
    out.push_back((uint8_t)v);
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    put32(out, (uint32_t)data.size());
    // Taken after the length, because a chunk's CRC covers its type and data but not the length.
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, &out[start], (uInt)(out.size() - start));
    put32(out, (uint32_t)crc);
}

// A zlib stream of stored blocks: header, blocks of at most 65535 bytes,
// Adler-32 of the raw data.
std::vector<uint8_t> zlib_stored(const std::vector<uint8_t>& raw)
{
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    // Runs at least once, so empty input still gets its final block. 70000 bytes become blocks of
    // 65535 and 4465, only the second marked last.
    do {
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        // Deflate wants the length low byte first, followed by its complement; the Adler-32 at the
        // end goes high byte first.
        z.push_back((uint8_t)n);
        z.push_back((uint8_t)(n >> 8));
        z.push_back((uint8_t)~n);
        z.push_back((uint8_t)(~n >> 8));
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    put32(z, (uint32_t)adler32(1, raw.data(), (uInt)raw.size()));
    return z;
}

std::vector<uint8_t> zlib_packed(const std::vector<uint8_t>& raw)
{
    // Passed in as the buffer's capacity, the worst case, and overwritten with the packed length
    // that the resize then trims to.
    uLongf size = compressBound(raw.size());
    std::vector<uint8_t> z(size);
    compress2(z.data(), &size, raw.data(), raw.size(), 9);
    z.resize(size);
    return z;
}

} // namespace

std::vector<uint8_t> png_encode(const std::vector<uint8_t>& samples, int w, int h,
                                png_kind kind, bool compress)
{
    int bpp = kind == png_kind::rgb ? 3 : kind == png_kind::rgba ? 4 : 2;
    size_t row = (size_t)w * bpp;
    std::vector<uint8_t> raw;
    raw.reserve((row + 1) * h);
    for (int y = 0; y < h; y++) {
        raw.push_back(0); // no filter
        // samples must hold at least w * h * bpp bytes. They are copied as they are, so 16-bit
        // grey has to arrive high byte first, as PNG stores it.
        raw.insert(raw.end(), samples.begin() + y * row, samples.begin() + (y + 1) * row);
    }
    static const uint8_t signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<uint8_t> out(signature, signature + 8);
    std::vector<uint8_t> ihdr;
    put32(ihdr, (uint32_t)w);
    put32(ihdr, (uint32_t)h);
    ihdr.push_back(kind == png_kind::grey16 ? 16 : 8);
    // PNG colour types: 0 grey, 2 RGB, 6 RGB with alpha. The three zeros after it select deflate,
    // the standard filter set and no interlacing.
    ihdr.push_back(kind == png_kind::grey16 ? 0 : kind == png_kind::rgb ? 2 : 6);
    ihdr.push_back(0);
    ihdr.push_back(0);
    ihdr.push_back(0);
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", compress ? zlib_packed(raw) : zlib_stored(raw));
    chunk(out, "IEND", {});
    return out;
}
