/*
 * Checks the text that win_message_box writes to standard error when no box may be shown: the
 * title, a colon, the formatted message and a newline.
 */
#include "platform/window/message_box.h"
#include "support/window_test_env.h"

#include <string>

namespace {

TEST(MessageBox, WithoutABoxTheTextGoesToStandardError)
{
    window_test_env env; // sets RV_NO_MESSAGE_BOX=1
    struct row {
        const char* title;
        std::string text;
        std::string want;
    };
    const std::string long_text(2000, 'x');
    // A message that already ends in a newline does not get a second one, and a long message is
    // cut to 1023 characters before the newline is added.
    const row rows[] = {
        {"Problem starting Rutvale", "Can't find game data\n",
         "Problem starting Rutvale: Can't find game data\n"},
        {"Error", "Out of virtual memory", "Error: Out of virtual memory\n"},
        {"T", long_text, "T: " + std::string(1023, 'x') + "\n"},
        {"T", "%d%%", "T: %d%%\n"}, // passed as an argument, never a format
    };
    for (const row& r : rows) {
        testing::internal::CaptureStderr();
        win_message_box(r.title, "%s", r.text.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.want);
    }
    testing::internal::CaptureStderr();
    win_message_box("Error", "Out of %s", "virtual memory");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Out of virtual memory\n");
}

} // namespace
