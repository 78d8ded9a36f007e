#pragma once
// Random texts and bytes that favour what breaks parsers: the lead bytes of
// Shift-JIS (0x81-0x9F, 0xE0-0xFC) and the characters behind them, "$", "=",
// "[", "]", quotes, CR, LF, zero, surrogates paired and alone, byte-order
// marks and their look-alikes, and long runs of one thing.

#include <string>

#include "PropsCore.h"

struct TTextOptions {
    size_t MaxLength = 24; // most texts are shorter; a few runs are far longer
    bool Zero = false;     // U+0000
    bool LoneSurrogates = true;
    bool LineBreaks = true; // CR and LF
    bool Controls = true;   // the other characters below U+0020, and U+007F
};

std::wstring RandomText(TPropRandom& Random, const TTextOptions& Options = {});
// One character (or a surrogate pair) of the pools above.
std::wstring RandomChar(TPropRandom& Random, const TTextOptions& Options = {});
// Any bytes, with marks, lead bytes, escape sequences and the zero among them.
std::string RandomBytes(TPropRandom& Random, size_t MaxLength = 64);

// Text in UTF-16 code units as bytes, little- or big-endian.
std::string Utf16Bytes(const std::wstring& Text, bool BigEndian);
// The system's own conversions, for generating inputs and for references:
// no best fit, and false when a character is not in the code page.
bool SystemEncode(UINT CodePage, const std::wstring& Text, std::string& Bytes);
std::wstring SystemDecode(UINT CodePage, const std::string& Bytes);

bool HasLoneSurrogate(const std::wstring& Text);
// Removes the characters at or below the space at both ends.
std::wstring Trimmed(const std::wstring& Text);
bool SameIgnoringCase(const std::wstring& A, const std::wstring& B);

// Why a text that tkAuto wrote did not read back: a short name of the cause.
std::string AutoWriteCause(const std::wstring& Text);

// A whole file written at once; false when it cannot be.
bool PutFile(const std::wstring& Path, const std::string& Bytes);
std::string GetFile(const std::wstring& Path);
