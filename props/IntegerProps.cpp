// Integers as people type them: the lenient reader agrees with a plain
// reader written here on every text that this one accepts (a decimal number,
// with separators and a unit or without; a hexadecimal number with its
// prefix), and never fails on any text.

#include <windows.h>

#include <iterator>
#include <cstdint>
#include <string>
#include <vector>

#include "PropsCore.h"
#include "PropsGen.h"
#include "lib/myInteger.h"

namespace {

// Full-width forms count as their ASCII selves.
wchar_t Narrowed(wchar_t c) {
    return c >= 0xFF01 && c <= 0xFF5E ? static_cast<wchar_t>(c - 0xFF01 + 0x21) : c;
}

int DigitOf(wchar_t c, bool Hex) {
    c = Narrowed(c);
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (Hex && c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (Hex && c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// The magnitude of a run of digits; false when it does not fit 64 bits.
bool Accumulate(const std::vector<int>& Digits, unsigned Base, uint64_t& Magnitude) {
    Magnitude = 0;
    for (int d : Digits) {
        const auto digit = static_cast<uint64_t>(d);
        if (Magnitude > (UINT64_MAX - digit) / Base) return false;
        Magnitude = Magnitude * Base + digit;
    }
    return true;
}

// The plain reader. Accepts
//   blanks, a sign, "$" or "0x" and hexadecimal digits, blanks;
//   blanks, "x" and hexadecimal digits, blanks;
//   blanks, a sign, decimal digits and commas, then nothing or a unit that
//   begins with anything but a digit, a letter A to F or a comma.
// A number outside 64 bits reads as 0; hexadecimal digits are the 64 bits.
bool ReferenceRead(const std::wstring& Text, bool AsHex, int64_t& Value) {
    size_t i = 0;
    const size_t n = Text.size();
    auto blank = [&](size_t k) { return Text[k] <= L' '; };
    auto restBlank = [&](size_t k) {
        for (; k < n; ++k)
            if (!blank(k)) return false;
        return true;
    };
    // Blanks at the ends are trimmed; an ideographic space becomes a space,
    // and spaces (no other blank) may stand before the number.
    while (i < n && blank(i))
        ++i;
    while (i < n && (Text[i] == L' ' || Text[i] == 0x3000))
        ++i;
    bool negative = false;
    bool signed_ = false;
    if (i < n && (Narrowed(Text[i]) == L'+' || Narrowed(Text[i]) == L'-')) {
        negative = Narrowed(Text[i++]) == L'-';
        signed_ = true;
    }
    auto at = [&](size_t k) { return k < n ? Narrowed(Text[k]) : L'\0'; };
    const bool dollar = at(i) == L'$';
    const bool zeroX = at(i) == L'0' && (at(i + 1) == L'x' || at(i + 1) == L'X');
    const bool bareX = !signed_ && (at(i) == L'x' || at(i) == L'X');
    if (dollar || zeroX || bareX) {
        i += zeroX ? 2 : 1;
        std::vector<int> digits;
        while (i < n && DigitOf(Text[i], true) >= 0)
            digits.push_back(DigitOf(Text[i++], true));
        if (digits.empty() || !restBlank(i)) return false;
        uint64_t magnitude = 0;
        if (!Accumulate(digits, 16, magnitude)) {
            Value = 0;
            return true;
        }
        Value = static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
        return true;
    }

    std::vector<int> digits;
    bool comma = false;
    for (; i < n; ++i) {
        if (Narrowed(Text[i]) == L',') {
            comma = true;
            continue;
        }
        const int d = DigitOf(Text[i], false);
        if (d < 0) break;
        digits.push_back(d);
    }
    if (digits.empty()) return false;
    const bool unit = !restBlank(i);
    if (unit) {
        const wchar_t c = Text[i];
        if (DigitOf(c, true) >= 0 || Narrowed(c) == L',' || (c >= 0xFF00 && c <= 0xFFEF))
            return false;
    }
    uint64_t magnitude = 0;
    if (AsHex && (unit || comma)) {
        // Read hexadecimal from the start; a sign cannot stand inside "$-12".
        Value = !signed_ && Accumulate(digits, 16, magnitude) ? static_cast<int64_t>(magnitude) : 0;
        return true;
    }
    const uint64_t largest = static_cast<uint64_t>(INT64_MAX) + (negative ? 1 : 0);
    if (!Accumulate(digits, 10, magnitude) || magnitude > largest) {
        Value = 0;
        return true;
    }
    Value = static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
    return true;
}

wchar_t Widened(TPropRandom& Random, wchar_t c) {
    return Random.Chance(15) && c >= 0x21 && c <= 0x7E ? static_cast<wchar_t>(c - 0x21 + 0xFF01)
                                                       : c;
}

std::wstring Digits(TPropRandom& Random, bool Hex, bool Commas) {
    std::wstring digits;
    const size_t count = Random.Chance(10) ? 15 + Random.Below(10) : 1 + Random.Below(8);
    for (size_t k = 0; k < count; ++k) {
        if (Commas && Random.Chance(15)) digits += Widened(Random, L',');
        const wchar_t c =
            Hex ? L"0123456789abcdefABCDEF"[Random.Below(22)] : L"0123456789"[Random.Below(10)];
        digits += Widened(Random, c);
    }
    return digits;
}

TPropInput AnyInteger(TPropRandom& Random) {
    std::wstring text;
    auto blanks = [&] {
        std::wstring b;
        for (size_t k = Random.Below(3); k > 0; --k)
            b += L" \t\r\n\x3000"[Random.Below(5)];
        return b;
    };
    auto sign = [&] {
        return Random.Chance(60)
                   ? L""
                   : std::wstring(1, Widened(Random, Random.Chance(50) ? L'-' : L'+'));
    };
    switch (Random.Below(4)) {
    case 0: { // decimal, with separators and a unit or without
        const wchar_t* const units[] = {L"",  L"",  L" px", L"kg", L"個",     L"%",      L" 34",
                                        L"x", L"$", L"-1",  L".5", L"\x00B2", L" \x3000"};
        text = blanks() + sign() + Digits(Random, false, Random.Chance(30)) +
               units[Random.Below(std::size(units))] + blanks();
        break;
    }
    case 1: { // hexadecimal with its prefix
        const wchar_t* const prefixes[] = {L"$", L"0x", L"0X", L"x", L"X"};
        text = blanks() + sign() + prefixes[Random.Below(std::size(prefixes))] +
               Digits(Random, true, false) + blanks();
        for (wchar_t& c : text)
            c = Widened(Random, c);
        break;
    }
    case 2: // numbers among other things
        text = RandomText(Random, {.MaxLength = 6, .Zero = true}) +
               Digits(Random, Random.Chance(50), true) +
               RandomText(Random, {.MaxLength = 6, .Zero = true});
        break;
    default:
        text = RandomText(Random, {.MaxLength = 16, .Zero = true});
        break;
    }
    TPropInput input;
    input.Texts.push_back(text);
    input.Numbers.push_back(Random.Chance(25) ? 1 : 0);
    return input;
}

TPropVerdict CheckInteger(const TPropInput& Input) {
    const std::wstring& text = Input.Texts.at(0);
    const bool asHex = Input.Numbers.at(0) != 0;
    const int64_t value = ParseInt64(text, asHex);
    int64_t expected = 0;
    if (ReferenceRead(text, asHex, expected) && value != expected)
        return Fail(asHex ? "hexadecimal switch on" : "value",
                    Show(text) + (asHex ? " (as hex)" : "") + " read as " + std::to_string(value) +
                        ", the plain reader gives " + std::to_string(expected));
    return Pass();
}

} // namespace

void AddIntegerProperties(std::vector<TProperty>& List) {
    List.push_back({"integer.reference",
                    "the lenient reader agrees with a plain reader on every text that one "
                    "accepts, and never fails on any text",
                    AnyInteger, CheckInteger});
}
