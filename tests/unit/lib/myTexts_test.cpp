// The texts in each language: every table complete, English plain ASCII, and
// the user-interface language picking the table.

#include <gtest/gtest.h>

#include <string>

#include "TestHelpers.h"
#include "lib/myTexts.h"

namespace {

using test_support::operator<<;

struct TLanguageCase {
    const char* Name;
    TMyLanguage Language;
};

class TextTable : public testing::TestWithParam<TLanguageCase> {};

// Walks every value below TMyText::Count, so a table missing a text or holding an empty one fails
// at that index.
TEST_P(TextTable, HasEveryTextAndNoneEmpty) {
    for (int i = 0; i < static_cast<int>(TMyText::Count); ++i) {
        const wchar_t* text = MyText(static_cast<TMyText>(i), GetParam().Language);
        ASSERT_NE(text, nullptr) << "text " << i;
        EXPECT_NE(std::wstring(text), L"") << "text " << i;
    }
}

// The generator turns each case's Name into the test name, giving names such as
// Languages/TextTable.HasEveryTextAndNoneEmpty/Japanese.
INSTANTIATE_TEST_SUITE_P(Languages, TextTable,
                         testing::Values(TLanguageCase{"Japanese", TMyLanguage::Japanese},
                                         TLanguageCase{"English", TMyLanguage::English}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Checks every character of every English text is below 0x80; the inner loop stops at the
// terminating zero, so each text must be terminated.
TEST(TextTable, EnglishNeedsNoFontBeyondAscii) {
    for (int i = 0; i < static_cast<int>(TMyText::Count); ++i)
        for (const wchar_t* c = MyText(static_cast<TMyText>(i), TMyLanguage::English); *c; ++c)
            EXPECT_LT(*c, 0x80) << "text " << i;
}

struct TLanguageIdCase {
    const char* Name;
    LANGID Id;
    TMyLanguage Language;
};

class UserInterfaceLanguage : public testing::TestWithParam<TLanguageIdCase> {};

TEST_P(UserInterfaceLanguage, PicksTheTable) {
    EXPECT_EQ(LanguageOf(GetParam().Id), GetParam().Language);
}

// Only the Japanese id maps to the Japanese table; every other id here, the neutral 0x0000
// included, falls back to English.
INSTANTIATE_TEST_SUITE_P(Ids, UserInterfaceLanguage,
                         testing::Values(TLanguageIdCase{"Japanese", 0x0411, TMyLanguage::Japanese},
                                         TLanguageIdCase{"EnglishUS", 0x0409, TMyLanguage::English},
                                         TLanguageIdCase{"German", 0x0407, TMyLanguage::English},
                                         TLanguageIdCase{"ChineseSimplified", 0x0804,
                                                         TMyLanguage::English},
                                         TLanguageIdCase{"Neutral", 0x0000, TMyLanguage::English}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
