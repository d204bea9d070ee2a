// gzip reading. The last inflated byte of every batch is held back until
// more output follows or the stream's end is confirmed: so a stream whose
// trailer does not match, or that breaks off, never delivers its final
// byte, and a reader that wants all of the data sees a short read. The
// damage is then flagged on the stream and reported once, naming the file.
#include "foundation/files/gzip.h"

#include "foundation/core/console.h"
#include "foundation/files/stream_record.h"

#include <algorithm>
#include <array>
#include <cstring>

static int gzip_fill_input(data_file* f)
{
    gzip_stream& g = *f->gz;
    int64_t want = std::min<int64_t>(gzip_in_size, g.compressed_size - g.compressed_read);
    size_t got = want > 0 ? fread(g.in_buf.data(), 1, size_t(want), f->file) : 0;
    g.compressed_read += int64_t(got);
    g.zs.next_in = g.in_buf.data();
    g.zs.avail_in = uInt(got);
    return int(got);
}

// Length of the member header at the start of the block, or 0 when it is
// not a valid header that ends inside the block.
static size_t gzip_header_length(const unsigned char* b, size_t n)
{
    constexpr int ftext_hcrc = 2, fextra = 4, fname = 8, fcomment = 16;
    if (n < 10 || b[0] != 0x1f || b[1] != 0x8b || b[2] != 8 || b[3] >= 32)
        return 0;
    int flags = b[3];
    size_t pos = 10;  // magic, method, flags, time, extra flags, system
    if (flags & fextra) {
        if (n - pos < 2)
            return 0;
        size_t extra = size_t(b[pos]) | size_t(b[pos + 1]) << 8;
        pos += 2;
        if (n - pos < extra)
            return 0;
        pos += extra;
    }
    for (int field : {fname, fcomment}) {
        if (!(flags & field))
            continue;
        const void* nul = memchr(b + pos, 0, n - pos);
        if (!nul)
            return 0;
        pos = size_t(static_cast<const unsigned char*>(nul) - b) + 1;
    }
    if (flags & ftext_hcrc) {
        if (n - pos < 2)
            return 0;
        pos += 2;
    }
    return pos;
}

int gzip_open(data_file* f, int64_t compressed_size)
{
    f->gz = std::make_unique<gzip_stream>();
    gzip_stream& g = *f->gz;
    g.compressed_size = compressed_size;
    f->gzip = 1;
    f->size_limit = INT_MAX;

    size_t n = size_t(gzip_fill_input(f));
    size_t header = gzip_header_length(g.in_buf.data(), n);
    if (!header)
        return 0;
    g.zs.next_in = g.in_buf.data() + header;
    g.zs.avail_in = uInt(n - header);
    g.zs.next_out = g.out_buf.data();
    g.zs.avail_out = gzip_out_size;
    g.out_read = g.out_buf.data();
    if (inflateInit2(&g.zs, -MAX_WBITS) != Z_OK)
        return 0;
    g.inflating = true;
    return 1;
}

static void gzip_damaged(data_file* f, const char* what)
{
    gzip_stream& g = *f->gz;
    g.stream_end = 1;
    g.out_read = g.zs.next_out;  // what is held back is not delivered
    f->error = 1;
    console_printf("Warning: %s: %s gzip data\n", f->name.c_str(), what);
}

static uint32_t le32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The eight bytes after the compressed data: CRC-32, then the length.
static void gzip_check_trailer(data_file* f)
{
    gzip_stream& g = *f->gz;
    std::array<unsigned char, gzip_trailer_size> trailer;
    size_t have = 0;
    while (have < trailer.size()) {
        if (g.zs.avail_in == 0 && gzip_fill_input(f) == 0)
            return gzip_damaged(f, "truncated");
        size_t take = std::min<size_t>(trailer.size() - have, g.zs.avail_in);
        memcpy(trailer.data() + have, g.zs.next_in, take);
        have += take;
        g.zs.next_in += take;
        g.zs.avail_in -= uInt(take);
    }
    if (le32(trailer.data()) != g.crc)
        return gzip_damaged(f, "CRC mismatch in");
    if (le32(trailer.data() + 4) != g.length)
        return gzip_damaged(f, "length mismatch in");
    g.stream_end = 1;
}

// One inflate call into fresh output space, keeping the undelivered bytes.
static void gzip_inflate_more(data_file* f)
{
    gzip_stream& g = *f->gz;
    size_t pending = size_t(g.zs.next_out - g.out_read);
    memmove(g.out_buf.data(), g.out_read, pending);
    g.out_read = g.out_buf.data();
    g.zs.next_out = g.out_buf.data() + pending;
    g.zs.avail_out = uInt(gzip_out_size - pending);

    bool exhausted = g.zs.avail_in == 0 && gzip_fill_input(f) == 0;
    unsigned char* before = g.zs.next_out;
    int r = inflate(&g.zs, Z_NO_FLUSH);
    uInt made = uInt(g.zs.next_out - before);
    g.crc = uint32_t(crc32(g.crc, before, made));
    g.length += made;

    if (r == Z_STREAM_END)
        gzip_check_trailer(f);
    else if (r == Z_BUF_ERROR && exhausted)
        gzip_damaged(f, "truncated");
    else if (r != Z_OK)
        gzip_damaged(f, "corrupt");
}

int gzip_read(data_file* f, unsigned char* out, int count)
{
    gzip_stream& g = *f->gz;
    int delivered = 0;
    while (delivered < count) {
        int pending = int(g.zs.next_out - g.out_read);
        int ready = g.stream_end ? pending : std::max(pending - 1, 0);
        int give = std::min(count - delivered, ready);
        memcpy(out + delivered, g.out_read, size_t(give));
        g.out_read += give;
        delivered += give;
        if (delivered == count || g.stream_end)
            break;
        gzip_inflate_more(f);
    }
    return delivered;
}
