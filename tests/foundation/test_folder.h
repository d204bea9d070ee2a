#pragma once
// A temporary folder for fixture files, removed with the files written
// into it (and those added to `files`).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

struct test_folder {
    std::string path;
    std::vector<std::string> files;
    test_folder()
    {
        std::string templ = testing::TempDir() + "rv_test_XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back(0);
        path = mkdtemp(buf.data()) ? buf.data() : "";
    }
    ~test_folder()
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
};

