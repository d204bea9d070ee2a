// The settings file reader on any bytes, then the writer: the written file
// has every line, and reading it back and writing again gives the same
// bytes.
#include "game/settings/config_file.h"
#include "game/settings/settings.h"
#include "game/settings/skin_choices.h"
#include "fuzz_scratch.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string take_written()
{
    std::string path = std::string(getenv("XDG_DATA_HOME")) + "/Rutvale/config";
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    in.close();
    std::remove(path.c_str());
    return s.str();
}

// Start-up's state before the settings file: the defaults and the skin lists.
void reset()
{
    settings_test_reset();
    settings_skin_choices_build();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_write_input("config", data, size);
    reset();
    config_read();
    config_write();
    std::string first = take_written();
    size_t lines = 0;
    for (char c : first)
        lines += c == '\n';
    if (lines != 157 || first.empty() || first.back() != '\n')
        abort();

    fuzz_write_input("config", reinterpret_cast<const uint8_t*>(first.data()), first.size());
    reset();
    config_read();
    config_write();
    if (take_written() != first)
        abort();
    return 0;
}
