// The scanf subset on the formats the game's text files use, each read
// repeatedly over the whole input.
#include "foundation/files/scan.h"
#include "foundation/files/stream.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = fuzz_write("text", data, size);
    for (int form = 0; form < 6; ++form) {
        data_file* f = file_open(path.c_str(), "rb");
        if (!f)
            return 0;
        char word[1024], name[64];
        float x, y, z, h, a;
        int n, m;
        for (int i = 0; i < 10000; ++i) {
            int got = 0;
            switch (form) {
            case 0: got = file_scanf(f, " [ %f %f %f ] %f %f ", &x, &y, &z, &h, &a); break;
            case 1: got = file_scanf(f, " %1023s ", word); break;
            case 2: got = file_scanf(f, "%d", &n); break;
            case 3: got = file_scanf(f, "%63s axis %d", name, &n); break;
            case 4: got = file_scanf(f, "%63[^.].key[%d]", name, &n); break;
            case 5: got = file_scanf(f, " %d %d %f %1023[^\n]", &n, &m, &x, word); break;
            }
            if (got <= 0)
                break;
        }
        file_close(f);
    }
    return 0;
}
