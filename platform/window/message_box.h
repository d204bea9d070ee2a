#pragma once
// A modal box with an OK button and no owner window.
#include "platform/log/log.h"

// Formats the text (cut to 1023 characters) and shows it. Without a
// display, or with the environment variable RV_NO_MESSAGE_BOX=1 (tests,
// headless runs), "title: text" goes to standard error instead.
void win_message_box(const char* title, const char* format, ...) RV_PRINTF(2, 3);
