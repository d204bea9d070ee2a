// rv_datagen: writes the game's own sample data into a data folder.
//   rv_datagen --out DIR [--font FILE] [--fixtures DIR]
// Output is the same to the byte on every run.
#include "datagen.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const char* out = nullptr;
    const char* fixtures = nullptr;
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--out") == 0)
            out = argv[i + 1];
        else if (std::strcmp(argv[i], "--font") == 0)
            font = argv[i + 1];
        else if (std::strcmp(argv[i], "--fixtures") == 0)
            fixtures = argv[i + 1];
    }
    if (!out) {
        std::fprintf(stderr, "usage: rv_datagen --out DIR [--font FILE] [--fixtures DIR]\n");
        return 2;
    }
    if (fixtures && !datagen_write(fixtures, test_fixtures()))
        return 1;
    return datagen_run(out, font) ? 0 : 1;
}
