#pragma once
// gzip streams on a data_file: the member header is parsed here, the body
// is raw-inflated by zlib, and the trailer (CRC-32 and length) is checked.
#include <zlib.h>

#include <array>
#include <cstdint>

struct data_file;

constexpr int gzip_in_size = 16384;
constexpr int gzip_out_size = 1024;
constexpr int gzip_trailer_size = 8;

struct gzip_stream {
    int64_t compressed_size = 0;
    int64_t compressed_read = 0;
    int stream_end = 0;  // no more bytes will come (clean or damaged)
    bool inflating = false;
    z_stream zs{};
    uint32_t crc = 0;
    uint32_t length = 0;  // inflated bytes, modulo 2^32
    std::array<unsigned char, gzip_in_size> in_buf{};
    std::array<unsigned char, gzip_out_size> out_buf{};
    unsigned char* out_read = nullptr;  // next byte to deliver; ready up to zs.next_out

    gzip_stream() = default;
    gzip_stream(const gzip_stream&) = delete;
    gzip_stream& operator=(const gzip_stream&) = delete;
    ~gzip_stream()
    {
        if (inflating)
            inflateEnd(&zs);
    }
};

// Sets the stream up on the open file at its current position, with
// `compressed_size` bytes of input. 0 when the header is not a gzip
// member header or the inflater cannot start.
int gzip_open(data_file* f, int64_t compressed_size);

// Up to `count` inflated bytes; fewer only at the end of the stream.
int gzip_read(data_file* f, unsigned char* out, int count);
