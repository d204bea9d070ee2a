#pragma once
// A small real window with its own log file and fresh platform settings,
// for the tests that feed it input and read its key names.
#include "platform/window/window.h"
#include "support/window_test_env.h"

struct test_window_fixture : testing::Test {
    window_test_env env;
    bram_window* win = nullptr;

    void SetUp() override
    {
        win = gl_open("Rutvale input test", 160, 120, 24, 0, 16, 0, 0);
        ASSERT_TRUE(win);
    }
    void TearDown() override { gl_close(win); }
};
