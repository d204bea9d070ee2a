#pragma once
// For the model tests: the shared fixture folder, reading a file back, and
// the console lines printed since the last console_clear().
#include "foundation/files/console.h"
#include "foundation/test_folder.h"

#include <sstream>

inline std::string model_test_read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> model_console_lines()
{
    std::vector<std::string> lines;
    for (int k = 0; k < console_lines && console_line_back(k)[0]; ++k)
        lines.insert(lines.begin(), console_line_back(k));
    return lines;
}
