/*
 * Checks that str_intern gives equal texts one shared address, independent of the caller's buffer.
 */
#include "foundation/files/name_pool.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(StrIntern, EqualTextsShareOneCopy)
{
    char buf[16] = "pooled";
    const char* a = str_intern(buf);
    // Overwriting the buffer would change a too if only its address were kept.
    strcpy(buf, "other");
    const char* b = str_intern(buf);
    EXPECT_STREQ(a, "pooled");
    EXPECT_STREQ(b, "other");
    EXPECT_EQ(str_intern("pooled"), a);
    EXPECT_NE(str_intern("Pooled"), a);
    EXPECT_EQ(str_intern(""), str_intern(""));
}

}  // namespace
