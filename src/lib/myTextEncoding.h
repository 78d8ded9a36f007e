#pragma once
// The text side of the wide string list: reading a whole text file with its
// encoding detected, writing text back in a chosen encoding, the line-break
// texts, and the lossless 8-bit form in which lists keep their items.
// Every conversion goes through the system's code-page services (myCodePage); only
// ISO-2022-JP has a small layer of its own over EUC-JP for systems that lack
// code page 50220. Reading and writing files live in myTextFile.h.

#include <windows.h>

#include <cstdint>
#include <string>

#include "lib/myCodePage.h"

// The byte code of a file's encoding. Values above tkHexDump read as tkAuto.
using TTextKind = unsigned char;
// Writing tkAuto: tkAnsi, else tkUtf8, else (for a lone surrogate) tkUtf16LE.
constexpr TTextKind tkAuto = 0;    // reading: detect
constexpr TTextKind tkAnsi = 1;    // the system code page
constexpr TTextKind tkUtf16LE = 2; // FF FE
constexpr TTextKind tkUtf16LENoBom = 3;
constexpr TTextKind tkUtf16BE = 4; // FE FF
constexpr TTextKind tkUtf16BENoBom = 5;
constexpr TTextKind tkUtf8 = 6; // EF BB BF
constexpr TTextKind tkUtf8NoBom = 7;
constexpr TTextKind tkUtf7 = 8;     // code page 65000
constexpr TTextKind tkJis = 9;      // ISO-2022-JP, code page 50220
constexpr TTextKind tkEuc = 10;     // EUC-JP, code page 20932
constexpr TTextKind tkHexDump = 11; // reading only: a hexadecimal listing

// Line-break kinds that join list items; any other value is CR LF.
constexpr unsigned char lbCrLf = 0;
constexpr unsigned char lbCr = 1;
constexpr unsigned char lbLf = 2;

TTextKind DetectTextKind(const void* Buffer, int Length);
TTextKind CodePageToTextKind(UINT CodePage);
// The system's language detection; 1252 when it is not available.
UINT DetectCodePage(const void* Buffer, int Length);
// The byte heuristic: tkAnsi, tkUtf16LENoBom or tkUtf16BENoBom. Bytes
// without a zero that decode strictly in the system code page are tkAnsi
// (a last character cut off by the end of the buffer is allowed); for the
// others, lead bytes are those of the system code page's own table.
TTextKind GuessTextKind(const void* Buffer, int Length);
bool NeedsUnicode(const std::wstring& Text);
std::wstring LineBreakText(unsigned char Kind);

// The escaped 8-bit form: the system code page, with "$" and four hex digits
// for "$" itself and for every character that the code page cannot hold.
// Lossless for any UTF-16 text under every system code page: a surrogate,
// paired or not, is escaped unit by unit, and so is a character that would
// come out as a lone lead byte. U+0000 stays a zero byte inside the string.
// When decoding, a "$" without four hex digits after it stays a "$".
std::string WideToStored(const std::wstring& Text);
std::wstring StoredToWide(const std::string& Data);

// Plain conversions; decoding stops at the first zero byte, encoding ends
// the result at its first zero byte. Where code page 50220 is missing,
// WideToJis writes half-width katakana full-width (as 50220 does, one for
// one), and JisToWide reads ASCII, JIS-Roman (as ASCII), JIS X 0208 and the
// kana set (ESC ( I, or shift out / shift in).
std::string WideToUtf7(const std::wstring& Text);
std::wstring Utf7ToWide(const std::string& Data);
std::string WideToUtf8(const std::wstring& Text);
std::wstring Utf8ToWide(const std::string& Data);
std::string WideToJis(const std::wstring& Text);
std::wstring JisToWide(const std::string& Data);
std::string WideToEuc(const std::wstring& Text);
std::wstring EucToWide(const std::string& Data);
std::string WideToAnsi(const std::wstring& Text);
std::wstring AnsiToWide(const std::string& Data);

// Kind tkHexDump: 16 bytes a line, hexadecimal part, tab, text part, CR.
std::wstring HexDumpText(const void* Buffer, size_t Length);
