#pragma once
// Shared by the audio driver tests: a private log file, platform options
// and environment settings restored after the test.
#include "platform/log/log.h"
#include "platform/log/options.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <chrono>
#include <fstream>
#include <thread>
#include <sstream>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

struct audio_env_rig : testing::Test {
    std::string log_path;
    std::vector<std::pair<std::string, std::string>> saved;

    void SetUp() override
    {
        ASSERT_FALSE(scratch.path.empty());
        folder = scratch.path;
        log_path = folder + "/log.txt";
        set_env("BRAM_LOGFILE", log_path.c_str());
        log_test_reset();
        options("");
    }
    void TearDown() override
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->second == "\x01")
                unsetenv(it->first.c_str());
            else
                setenv(it->first.c_str(), it->second.c_str(), 1);
        }
        log_test_reset();
        opt_test_reset();
    }
    void set_env(const char* name, const char* value)
    {
        const char* old = getenv(name);
        saved.emplace_back(name, old ? old : "\x01");
        setenv(name, value, 1);
    }
    void options(const char* text)
    {
        set_env("BRAM_OPTIONS", text);
        opt_test_reset();
    }
    std::string path(const char* name) const
    {
        return folder + "/" + name;
    }
    // The log's messages without their stamps.
    std::vector<std::string> log_lines() const
    {
        std::ifstream f(log_path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(f, line);) {
            const size_t cut = line.find("] ");
            lines.push_back(cut == std::string::npos ? line : line.substr(cut + 2));
        }
        return lines;
    }
    bool logged(const std::string& line) const
    {
        for (const std::string& l : log_lines())
            if (l == line)
                return true;
        return false;
    }
    // Waits (up to half a minute, for loaded machines) until a line that
    // starts with the text is logged by another thread.
    bool wait_logged(const std::string& start) const
    {
        for (int i = 0; i < 3000; ++i) {
            for (const std::string& l : log_lines())
                if (l.rfind(start, 0) == 0)
                    return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Whether the lines come in this order in the log (others between).
    bool logged_in_order(const std::vector<std::string>& want) const
    {
        size_t k = 0;
        for (const std::string& l : log_lines())
            if (k < want.size() && l == want[k])
                k++;
        return k == want.size();
    }

private:
    scratch_folder scratch{"rv_audio"};
    std::string folder;
};
