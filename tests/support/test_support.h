#pragma once
// Helpers every test suite shares: reading a file back, a log file of the
// current test's own, and the console lines printed since console_clear().
#include "foundation/core/console.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

inline std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Points BRAM_LOGFILE at a file named after the running test, for its
// lifetime.
struct test_log {
    std::string path;
    test_log()
    {
        const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
        path = testing::TempDir() + "rv_" + t->test_suite_name() + "_" + t->name() + "_" +
               std::to_string(getpid()) + ".log";
        setenv("BRAM_LOGFILE", path.c_str(), 1);
        log_test_reset();
    }
    ~test_log()
    {
        log_test_reset();
        unsetenv("BRAM_LOGFILE");
        std::remove(path.c_str());
    }
    test_log(const test_log&) = delete;
    test_log& operator=(const test_log&) = delete;
    std::string text() const { return read_text(path); }
};

// Oldest first.
inline std::vector<std::string> console_lines_since_clear()
{
    std::vector<std::string> lines;
    for (int k = 0; k < console_lines && console_line_back(k)[0]; ++k)
        lines.insert(lines.begin(), console_line_back(k));
    return lines;
}
