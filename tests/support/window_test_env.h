#pragma once
// For window and input tests: a log file of the test's own, fresh platform
// settings, and no message box ever shown.
#include "platform/log/options.h"
#include "support/test_support.h"

struct window_test_env : test_log {
    window_test_env()
    {
        setenv("RV_NO_MESSAGE_BOX", "1", 1);
        opt_test_reset();
    }
};
