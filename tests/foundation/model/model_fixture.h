#pragma once
// For the model tests: a temporary folder for fixture files and the
// console lines printed since the last console_clear().
#include "foundation/files/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct model_test_folder {
    std::string path;
    std::vector<std::string> files;
    model_test_folder()
    {
        std::string templ = testing::TempDir() + "rv_model_XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back(0);
        path = mkdtemp(buf.data()) ? buf.data() : "";
    }
    ~model_test_folder()
    {
        for (const std::string& f : files)
            std::remove(f.c_str());
        rmdir(path.c_str());
    }
    std::string write(const std::string& name, const std::string& bytes)
    {
        std::string p = path + "/" + name;
        std::ofstream(p, std::ios::binary) << bytes;
        files.push_back(p);
        return p;
    }
    std::string read(const std::string& p) const
    {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

inline std::vector<std::string> model_console_lines()
{
    std::vector<std::string> lines;
    for (int k = 0; k < console_lines && console_line_back(k)[0]; ++k)
        lines.insert(lines.begin(), console_line_back(k));
    return lines;
}
