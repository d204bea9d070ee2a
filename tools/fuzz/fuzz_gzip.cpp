// gzip members: header, raw inflate and trailer, read to the end.
#include "foundation/files/gzip.h"
#include "foundation/files/stream.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzz_write("member.gz", data, size);
    data_file* f = file_open(path.c_str(), "rb");
    if (!f)
        return 0;
    if (gzip_open(f, int64_t(size))) {
        unsigned char buf[1024];
        // A bomb inflates forever: stop after 64 MiB.
        for (int total = 0; total < (64 << 20);) {
            int n = gzip_read(f, buf, int(sizeof buf));
            if (n <= 0)
                break;
            total += n;
        }
    }
    file_close(f);
    return 0;
}
