#pragma once
// Integers as a person types them into a settings file: full-width digits,
// thousands separators, trailing units and hexadecimal are all understood.

#include <cstdint>
#include <string>

// The integer in Text; 0 when nothing usable is found or it does not fit.
// A whole text in the usual syntax ("-12", "$1F", "0x1f") is read as it
// stands. Otherwise the leading run of digits is taken, skipping "," and
// stopping at the first other character ("1,000 px" gives 1000); a letter A
// to F turns the number hexadecimal ("12AB" gives 0x12AB). With AsHex, a
// number read that way is hexadecimal throughout ("10kg" gives 16).
int64_t ParseInt64(const std::wstring& Text, bool AsHex);

// Min when Value is below it, else Max when Value is above that, else Value.
int64_t ClampInt64(int64_t Value, int64_t Min, int64_t Max);

// Value in decimal, as std::to_wstring writes it, and in lower-case
// hexadecimal with at least MinDigits digits. Written here rather than
// through the C library's printf, whose wide formatting engine would be the
// only reason to link it.
std::wstring DecimalText(int64_t Value);
std::wstring HexText(uint64_t Value, int MinDigits = 1);
