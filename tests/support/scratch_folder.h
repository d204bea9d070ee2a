#pragma once
// A temporary folder of the test's own, removed with everything in it when
// the test ends, also when it fails.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct scratch_folder {
    std::string path;  // "" when it could not be made

    explicit scratch_folder(const char* prefix = "rv_test")
    {
        std::string templ = testing::TempDir() + prefix + "_XXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back(0);
        path = mkdtemp(buf.data()) ? buf.data() : "";
    }
    ~scratch_folder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    // Writes the file into the folder; its full path.
    std::string write(const std::string& name, const std::string& bytes) const
    {
        std::string p = path + "/" + name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
};
