#include "lib/myInteger.h"
#include "lib/myString.h"

#include <windows.h>

#include <charconv>
#include <climits>
#include <iterator>

namespace {

// Full-width digits, signs and letters (as an IME gives them) become ASCII.
// The mapping may change the length of the text.
std::wstring HalfWidth(const std::wstring& Text) {
    if (Text.empty() || Text.size() > static_cast<size_t>(INT_MAX)) return Text;
    LCID locale = GetUserDefaultLCID();
    int length = static_cast<int>(Text.size());
    int needed = LCMapStringW(locale, LCMAP_HALFWIDTH, Text.data(), length, nullptr, 0);
    if (needed <= 0) return Text;
    std::wstring mapped(static_cast<size_t>(needed), L'\0');
    int written = LCMapStringW(locale, LCMAP_HALFWIDTH, Text.data(), length, mapped.data(), needed);
    if (written <= 0) return Text;
    mapped.resize(static_cast<size_t>(written));
    return mapped;
}

// Value of an upper-case digit in the given base, or -1.
int DigitValue(wchar_t c, unsigned Base) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (Base == 16 && c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// The usual integer syntax of the whole text: leading spaces, an optional
// sign, then decimal digits, or "$" or "0X" and hexadecimal digits. A
// decimal number must lie within the signed range; hexadecimal digits are
// the 64 bits of the value, so "$FFFFFFFFFFFFFFFF" is -1.
bool TryReadInteger(const std::wstring& S, int64_t& Value) {
    size_t i = 0;
    const size_t n = S.size();
    while (i < n && S[i] == L' ')
        ++i;
    bool negative = false;
    if (i < n && (S[i] == L'+' || S[i] == L'-')) negative = S[i++] == L'-';
    unsigned base = 10;
    if (i < n && S[i] == L'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && S[i] == L'0' && S[i + 1] == L'X') {
        base = 16;
        i += 2;
    }
    if (i == n) return false;
    // Unsigned arithmetic throughout: an overflow is found, never undefined.
    uint64_t magnitude = 0;
    for (; i < n; ++i) {
        int d = DigitValue(S[i], base);
        if (d < 0) return false;
        if (magnitude > (UINT64_MAX - static_cast<unsigned>(d)) / base) return false;
        magnitude = magnitude * base + static_cast<unsigned>(d);
    }
    constexpr uint64_t kLargest = static_cast<uint64_t>(INT64_MAX);
    if (base == 10 && magnitude > kLargest + (negative ? 1 : 0)) return false;
    Value = static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
    return true;
}

// The leading number of a text that is not one as a whole, in the syntax
// that TryReadInteger reads; empty when there is none.
std::wstring LeadingNumber(const std::wstring& S) {
    std::wstring a;
    for (wchar_t c : S) {
        if (c >= L'A' && c <= L'F') {
            // From the first letter on the number is hexadecimal.
            if (a.empty() || a[0] != L'$') a.insert(0, 1, L'$');
            a += c;
        } else if (c >= L'0' && c <= L'9') {
            a += c;
        } else if ((c == L'$' || c == L'X') && a.empty()) {
            a = L"$";
        } else if ((c == L'+' || c == L'-') && a.empty()) {
            a = c;
        } else if (c == L',' || (c == L' ' && a.empty())) {
            continue;
        } else {
            break;
        }
    }
    return a;
}

} // namespace

int64_t ParseInt64(const std::wstring& Text, bool AsHex) {
    std::wstring s = UpperCaseText(HalfWidth(TrimText(Text)));
    int64_t value = 0;
    if (TryReadInteger(s, value)) return value;

    std::wstring a = LeadingNumber(s);
    if (a.empty()) return 0;
    if (AsHex && a[0] != L'$') a.insert(0, 1, L'$');
    return TryReadInteger(a, value) ? value : 0;
}

int64_t ClampInt64(int64_t Value, int64_t Min, int64_t Max) {
    if (Value < Min) return Min;
    if (Value > Max) return Max;
    return Value;
}

namespace {

std::wstring DigitsOf(uint64_t Value, int Base, int MinDigits) {
    char digits[24];
    const auto end = std::to_chars(digits, std::end(digits), Value, Base).ptr;
    const int count = static_cast<int>(end - digits);
    std::wstring text(count < MinDigits ? MinDigits - count : 0, L'0');
    text.append(digits, end);
    return text;
}

} // namespace

std::wstring DecimalText(int64_t Value) {
    // The magnitude as unsigned, so that the lowest value has one too.
    const uint64_t magnitude =
        Value < 0 ? 0 - static_cast<uint64_t>(Value) : static_cast<uint64_t>(Value);
    return (Value < 0 ? L"-" : L"") + DigitsOf(magnitude, 10, 1);
}

std::wstring HexText(uint64_t Value, int MinDigits) {
    return DigitsOf(Value, 16, MinDigits);
}
