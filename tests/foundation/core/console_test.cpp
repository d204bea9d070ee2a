/*
 * Checks that console_printf expands its format once, printing conversions inside arguments as
 * plain text, and that the newest line keeps at most 127 characters.
 */
#include "foundation/core/console.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Console, PrintfFormatsThenPrintsAsData)
{
    console_printf("Warning: %s: %d", "50%s%n", 7);
    EXPECT_STREQ(console_line_back(0), "Warning: 50%s%n: 7");
    std::string long_text(300, 'x');
    console_printf("%s", long_text.c_str());
    EXPECT_EQ(std::string(console_line_back(0)), long_text.substr(0, 127));
    console_printf("%s", "");
    EXPECT_STREQ(console_line_back(0), "");
}

}  // namespace
