// The ring write shared by the mixer and the OpenAL driver's sample copy.
#include "platform/audio/pcm.h"

#include <algorithm>

int pcm_ring_write(std::span<uint8_t> ring, int length, const uint8_t* data, int position)
{
    const int64_t size = int64_t(ring.size());
    if (length < 0 || size == 0 || (length > 0 && !data))
        return 0;
    int64_t n = length;
    int64_t start = position;
    if (n > size) {
        data += n - size;
        start += n - size;
        n = size;
    }
    start %= size;
    if (start < 0)
        start += size;
    const int64_t first = std::min(n, size - start);
    std::copy_n(data, first, ring.begin() + start);
    std::copy_n(data + first, n - first, ring.begin());
    return 1;
}
