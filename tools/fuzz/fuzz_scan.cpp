// file_scanf over the conversions the game's text formats use.
#include "foundation/files/scan.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const char* name = fuzz_write_input("s.txt", data + 1, size - 1);
    file_handle f(file_open(name, "rb"));
    if (!f)
        return 0;
    int d[3];
    float v[3];
    double g;
    char word[64], set[64];
    unsigned x;
    // The first byte picks the order of conversions, so that each can meet
    // what another left pushed back.
    for (int step = 0, pick = data[0]; step < 256; ++step, pick = pick * 5 + 1) {
        int got = 0;
        switch (pick % 8) {
        case 0: got = file_scanf(f.get(), "%d %d %d", &d[0], &d[1], &d[2]); break;
        case 1: got = file_scanf(f.get(), "%f %f %f", &v[0], &v[1], &v[2]); break;
        case 2: got = file_scanf(f.get(), "%63s", word); break;
        case 3: got = file_scanf(f.get(), " [%f,%f,%f]", &v[0], &v[1], &v[2]); break;
        case 4: got = file_scanf(f.get(), "QB%d", &d[0]); break;
        case 5: got = file_scanf(f.get(), "%63[^\n]", set); break;
        case 6: got = file_scanf(f.get(), "%x %i", &x, &d[0]); break;
        case 7: got = file_scanf(f.get(), "%lf%n", &g, &d[1]); break;
        }
        if (got < 0 && file_getc(f.get()) < 0)
            break;
    }
    return 0;
}
