/*
 * Tests ParseInt64, which reads a 64-bit integer leniently from text as people type it, together
 * with ClampInt64 and the text helpers DecimalText and HexText. A table of named cases pins down
 * each parsing rule. Two randomized tests with fixed seeds go further: one writes values in
 * several human forms and reads them back, and the other feeds random text. FullWidth,
 * WithThousands and Hex build those forms, and MayHoldANumber decides when a parse must give 0.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <ostream>
#include <string>

#include "lib/myInteger.h"

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// AsHex is passed to ParseInt64 as its second argument.
struct TParseCase {
    const char* Name;
    const wchar_t* Text;
    bool AsHex;
    int64_t Expected;
};

// Test names show the case's name rather than its bytes.
void PrintTo(const TParseCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ParseInt64Test : public testing::TestWithParam<TParseCase> {};

TEST_P(ParseInt64Test, ReadsWhatAPersonTyped) {
    const TParseCase& c = GetParam();
    EXPECT_EQ(ParseInt64(c.Text, c.AsHex), c.Expected);
}

// Out-of-range text gives 0 rather than a clamped value. Letters from A to F start hex reading, as
// in "12AB" giving 4779, and any other text ends the number. A second sign, or a sign before hex
// letters, gives 0. With AsHex, whole decimal text still reads as decimal, but "10kg" reads as hex
// 16 and "-5kg" gives 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseInt64Test,
    testing::Values(
        TParseCase{"Decimal", L"42", false, 42}, TParseCase{"Negative", L"-42", false, -42},
        TParseCase{"Plus", L"+7", false, 7}, TParseCase{"FullWidth", L"１２３", false, 123},
        TParseCase{"FullWidthSignAndUnit", L"－１２ｋｇ", false, -12},
        TParseCase{"FullWidthHex", L"＄ＦＦ", false, 255},
        TParseCase{"IdeographicSpaceFirst", L"\u3000１２", false, 12},
        TParseCase{"WidthMappingChangesTheLength", L"１２ガ", false, 12},
        TParseCase{"Thousands", L"1,000", false, 1000},
        TParseCase{"ThousandsAndUnit", L"1,000,000 円", false, 1000000},
        TParseCase{"TrailingUnit", L"  -5kg", false, -5},
        TParseCase{"SpaceEndsTheNumber", L"12 34", false, 12},
        TParseCase{"LeadingCommaAndSpace", L", 5", false, 5},
        TParseCase{"ZeroXPrefix", L"0x1f", false, 31},
        TParseCase{"DollarPrefix", L"$1F", false, 31}, TParseCase{"SignedHex", L"-$10", false, -16},
        TParseCase{"LowerCaseHex", L"ff", false, 255},
        TParseCase{"HexFromTheFirstLetter", L"ABC", false, 2748},
        TParseCase{"DigitsThenLetters", L"12AB", false, 4779},
        TParseCase{"XPrefix", L"X10", false, 16}, TParseCase{"CommaInHex", L"$1,F", false, 31},
        TParseCase{"ZeroXAlone", L"0x", false, 0}, TParseCase{"Empty", L"", false, 0},
        TParseCase{"Blank", L" \t\r\n ", false, 0}, TParseCase{"LoneDollar", L"$", false, 0},
        TParseCase{"LoneSign", L"-", false, 0}, TParseCase{"Kanji", L"漢字", false, 0},
        TParseCase{"KanjiFirst", L"漢12", false, 0}, TParseCase{"KanjiAfter", L"12漢", false, 12},
        TParseCase{"SignInTheMiddle", L"1-2", false, 1}, TParseCase{"TwoSigns", L"--5", false, 0},
        TParseCase{"PlusMinus", L"+-5", false, 0}, TParseCase{"SignAfter", L"5-", false, 5},
        TParseCase{"SignInAHexNumber", L"-AB", false, 0},
        TParseCase{"SignAfterDollar", L"$-5", false, 0},
        TParseCase{"Largest", L"9223372036854775807", false, kMax},
        TParseCase{"Smallest", L"-9223372036854775808", false, kMin},
        TParseCase{"OneAboveTheLargest", L"9223372036854775808", false, 0},
        TParseCase{"OneBelowTheSmallest", L"-9223372036854775809", false, 0},
        TParseCase{"FarTooLarge", L"99999999999999999999999", false, 0},
        TParseCase{"FarTooLargeWithUnit", L"99999999999999999999999kg", false, 0},
        TParseCase{"LargestHex", L"$7FFFFFFFFFFFFFFF", false, kMax},
        TParseCase{"AllBitsHex", L"$FFFFFFFFFFFFFFFF", false, -1},
        TParseCase{"HexTooLarge", L"$10000000000000000", false, 0},
        TParseCase{"AsHexWholeDecimal", L"10", true, 10},
        TParseCase{"AsHexWithUnit", L"10kg", true, 16},
        TParseCase{"AsHexNegativeWhole", L"-5", true, -5},
        TParseCase{"AsHexNegativeWithUnit", L"-5kg", true, 0},
        TParseCase{"AsHexLetters", L"ff", true, 255}),
    [](const testing::TestParamInfo<TParseCase>& Info) { return std::string(Info.param.Name); });

// Shifts each printable ASCII character by a fixed offset onto the full-width block, e.g. '1'
// (0x31) becomes 0xFF11. Other characters are kept, space included.
std::wstring FullWidth(const std::wstring& Text) {
    std::wstring s;
    for (wchar_t c : Text)
        s += (c >= L'!' && c <= L'~') ? static_cast<wchar_t>(c - L'!' + 0xFF01) : c;
    return s;
}

// The digit count leaves out the sign, so no comma follows "-". Trace "-1234": size 5 and digits
// 4; at i=2, left is 3, below 4 and divisible by 3, so the result is "-1,234".
std::wstring WithThousands(const std::wstring& Decimal) {
    size_t digits = Decimal.size() - (Decimal[0] == L'-' ? 1 : 0);
    std::wstring s;
    for (size_t i = 0; i < Decimal.size(); ++i) {
        size_t left = Decimal.size() - i; // digits from here to the end
        if (i > 0 && left < digits && left % 3 == 0) s += L',';
        s += Decimal[i];
    }
    return s;
}

// Builds digits from the lowest nibble up. The do-while still emits "0" for zero.
std::wstring Hex(uint64_t Value, bool Lower) {
    const wchar_t* digits = Lower ? L"0123456789abcdef" : L"0123456789ABCDEF";
    std::wstring s;
    do {
        s.insert(s.begin(), digits[Value & 15]);
        Value >>= 4;
    } while (Value);
    return s;
}

// Picks one of four kinds equally often: any 64-bit value, a value in -1000..1000, a value within
// 15 of either end, or a random value shifted right by 0 to 62 bits to vary its size.
int64_t RandomValue(std::mt19937_64& Random) {
    switch (Random() % 4) {
    case 0:
        return static_cast<int64_t>(Random());
    case 1:
        return static_cast<int64_t>(Random() % 2001) - 1000;
    case 2:
        return (Random() % 2) ? kMax - static_cast<int64_t>(Random() % 16)
                              : kMin + static_cast<int64_t>(Random() % 16);
    default:
        return static_cast<int64_t>(Random()) >> (Random() % 63);
    }
}

// Each value is written in one of five forms chosen by i % 5. It is also written as hex of its
// two's-complement bits, uppercase with "$" and lowercase with "0x" and AsHex, so negative values
// come back through the all-bits reading.
TEST(ParseInt64Randomized, ReadsBackEveryValueInTheFormsAPersonWrites) {
    // A fixed seed makes any failure repeat on every run.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 4000; ++i) {
        int64_t value = RandomValue(random);
        std::wstring decimal = std::to_wstring(value);
        std::wstring text;
        switch (i % 5) {
        case 0:
            text = decimal;
            break;
        case 1:
            text = FullWidth(decimal);
            break;
        case 2:
            text = L" \t" + decimal + L"\r\n";
            break;
        case 3:
            text = WithThousands(decimal) + L" 円";
            break;
        default:
            text = decimal + L"px";
            break;
        }
        SCOPED_TRACE(std::to_string(value));
        ASSERT_EQ(ParseInt64(text, false), value);
        uint64_t bits = static_cast<uint64_t>(value);
        ASSERT_EQ(ParseInt64(L"$" + Hex(bits, false), false), value);
        ASSERT_EQ(ParseInt64(L"0x" + Hex(bits, true), true), value);
    }
}

// Folds full-width characters back to ASCII and looks for a decimal or hex digit. Text without one
// must parse to 0.
bool MayHoldANumber(const std::wstring& Text) {
    for (wchar_t c : Text) {
        wchar_t h = (c >= 0xFF01 && c <= 0xFF5E) ? static_cast<wchar_t>(c - 0xFF01 + L'!') : c;
        if ((h >= L'0' && h <= L'9') || (h >= L'A' && h <= L'F') || (h >= L'a' && h <= L'f'))
            return true;
    }
    return false;
}

// The alphabet mixes signs, prefixes, full-width forms, surrogates and 0xFFFF. Whatever text
// results, the parse must return a value, and without any digit that value must be 0.
TEST(ParseInt64Randomized, SurvivesAnyTextAndFindsNothingWhereNoDigitIs) {
    const std::wstring alphabet = L"$Xx-+, 0123456789ABCDEFabcdefgkz.\t\r\n\x01\x7F"
                                  L"０９ＡＦｆ＄－＋，\u3000漢字円ガｶﾞ\xD800\xDC00\xFFFF";
    std::mt19937_64 random(7);
    for (int i = 0; i < 4000; ++i) {
        std::wstring text;
        size_t length = random() % 24;
        for (size_t k = 0; k < length; ++k)
            text += alphabet[random() % alphabet.size()];
        for (bool asHex : {false, true}) {
            int64_t value = ParseInt64(text, asHex);
            if (!MayHoldANumber(text)) {
                ASSERT_EQ(value, 0) << "case " << i;
            }
            // Each result must read back unchanged from its own decimal text, kMin included.
            ASSERT_EQ(ParseInt64(std::to_wstring(value), false), value);
        }
    }
}

// With a reversed range the minimum is tested first, so a value below it gives Min and any other
// value above Max gives Max.
TEST(ClampInt64, KeepsTheValueWithinTheRange) {
    struct TCase {
        int64_t Value, Min, Max, Expected;
    } cases[] = {
        {5, 1, 10, 5},
        {0, 1, 10, 1},
        {11, 1, 10, 10},
        {kMin, kMin, kMax, kMin},
        {kMax, 0, kMax, kMax},
        {7, 3, 3, 3},
        {-7, 3, 3, 3},
        // A range given the wrong way round: the minimum is looked at first.
        {5, 10, 1, 10},
        {20, 10, 1, 1},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ClampInt64(c.Value, c.Min, c.Max), c.Expected)
            << c.Value << " in " << c.Min << ".." << c.Max;
}

// The settings file, the temporary names and the key names write numbers
// this way; the values at the ends of the range are where a hand-written
// conversion goes wrong.
TEST(NumberText, WritesWhatToWstringAndPrintfWould) {
    const struct {
        int64_t Value;
        const wchar_t* Text;
    } decimals[] = {{0, L"0"},
                    {7, L"7"},
                    {-1, L"-1"},
                    {1000000, L"1000000"},
                    {std::numeric_limits<int64_t>::max(), L"9223372036854775807"},
                    {std::numeric_limits<int64_t>::min(), L"-9223372036854775808"}};
    for (const auto& c : decimals)
        EXPECT_EQ(DecimalText(c.Value), c.Text) << c.Value;

    // HexText writes lowercase digits and pads with zeros to MinDigits, but never cuts a longer
    // value short.
    const struct {
        uint64_t Value;
        int MinDigits;
        const wchar_t* Text;
    } hexes[] = {{0, 1, L"0"},         {0, 2, L"00"},      {0xAB, 2, L"ab"},
                 {0x411, 4, L"0411"}, {0x12345, 4, L"12345"}, {~0ull, 1, L"ffffffffffffffff"}};
    for (const auto& c : hexes)
        EXPECT_EQ(HexText(c.Value, c.MinDigits), c.Text) << c.Value << " " << c.MinDigits;
}

} // namespace
