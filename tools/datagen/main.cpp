// rv_datagen: writes the game's own sample data into a data folder.
//   rv_datagen --out DIR [--font FILE] [--fixtures DIR] [--digest FILE]
// --digest writes the RIPEMD-160 (40 hex digits and a newline) of the first
// mebibyte of the written "zzzz.saf".
// Output is the same to the byte on every run.
#include "datagen.h"
#include "digest.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const char* out = nullptr;
    const char* fixtures = nullptr;
    const char* digest = nullptr;
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--out") == 0)
            out = argv[i + 1];
        else if (std::strcmp(argv[i], "--font") == 0)
            font = argv[i + 1];
        else if (std::strcmp(argv[i], "--fixtures") == 0)
            fixtures = argv[i + 1];
        else if (std::strcmp(argv[i], "--digest") == 0)
            digest = argv[i + 1];
    }
    if (!out) {
        std::fprintf(stderr, "usage: rv_datagen --out DIR [--font FILE] [--fixtures DIR] [--digest FILE]\n");
        return 2;
    }
    if (fixtures && !datagen_write(fixtures, test_fixtures()))
        return 1;
    if (!datagen_run(out, font))
        return 1;
    if (digest) {
        std::ifstream in(std::filesystem::path(out) / "zzzz.saf", std::ios::binary);
        std::vector<uint8_t> saf((std::istreambuf_iterator<char>(in)), {});
        std::ofstream d(digest, std::ios::trunc);
        d << digest_rmd160_hex(saf) << "\n";
        if (!d) {
            std::fprintf(stderr, "datagen: can't write '%s'\n", digest);
            return 1;
        }
    }
    return 0;
}
