#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

// The code-page tests are only worth something if they really ran under the
// code page that their name promises.
TEST(CodePage, IsTheOneTheRunAskedFor) {
    const char* locale = std::getenv("LC_ALL");
    if (!locale) GTEST_SKIP() << "started without LC_ALL";
    std::string l = locale;
    if (l.rfind("ja_JP", 0) == 0)
        EXPECT_EQ(GetACP(), 932u);
    else if (l.rfind("en_US", 0) == 0)
        EXPECT_EQ(GetACP(), 1252u);
    else if (l.rfind("zh_CN", 0) == 0)
        EXPECT_EQ(GetACP(), 936u);
    // Wine gives a locale without a code page of its own the UTF-8 one.
    else if (l.rfind("hi_IN", 0) == 0)
        EXPECT_EQ(GetACP(), 65001u);
    else
        GTEST_SKIP() << "no expectation for " << l;
}

} // namespace
