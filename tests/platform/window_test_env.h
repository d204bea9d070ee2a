/*
 * Names a log file after the running test's suite and name plus the process id, so parallel runs
 * don't share one, points BRAM_LOGFILE at it while the object lives, and deletes the file in the
 * destructor.
 */
#pragma once
// For window and input tests: a log file of the test's own, and no message
// box ever shown.
#include "platform/log/log.h"
#include "platform/log/options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

struct window_test_env {
    std::string log_path;

    window_test_env()
    {
        setenv("RV_NO_MESSAGE_BOX", "1", 1);
        // Null outside a running test, so construct this only in a test body or its fixture.
        const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
        log_path = testing::TempDir() + "rv_" + t->test_suite_name() + "_" + t->name() + "_" +
                   std::to_string(getpid()) + ".log";
        setenv("BRAM_LOGFILE", log_path.c_str(), 1);
        log_test_reset();
        opt_test_reset();
    }

    ~window_test_env()
    {
        log_test_reset();
        unsetenv("BRAM_LOGFILE");
        std::remove(log_path.c_str());
    }

    std::string log_text() const
    {
        std::ifstream in(log_path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};
