#pragma once
// The text side of the wide string list: reading a whole text file with its
// encoding detected, writing text back in a chosen encoding, the line-break
// texts, and the lossless 8-bit form in which lists keep their items.
// Every conversion goes through the system's code-page services (myCodePage); only
// ISO-2022-JP has a small layer of its own over EUC-JP for systems that lack
// code page 50220. Reading and writing files live in myTextFile.cpp.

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

// What came of reading a file: it was not there (an empty text, and no
// fault), it was read (an empty file too), or it is there but could not be
// read (held without sharing by another program, access denied): Error is
// then the system's error code.
enum class TFileReadState { Absent, Read, Unreadable };
struct TFileRead {
    TFileReadState State = TFileReadState::Absent;
    DWORD Error = ERROR_SUCCESS;
    uint64_t Size = 0; // the bytes read
};

// Reads the whole file; its size comes from FindFirstFileW. A file of 4 GiB
// or more raises ERangeError. A missing file leaves Text empty and Kind as
// it was; so does one that cannot be read, and a folder (Unreadable).
TFileRead LoadTextFile(const std::wstring& Path, TTextKind& Kind, std::wstring& Text);
// Reads the first Size bytes; Kind is in/out. A file that is there but
// cannot be opened or read is tried again for about a second, letting the
// user interface process its messages in between, then a beep sounds. A
// mark at the start overrides Kind, except for tkHexDump, which lists every
// byte. Only the bytes actually read count when the file is shorter than
// Size. Zero bytes (zero code units in UTF-16) are left out of the text:
// they end no line and hide nothing after them.
TFileRead ReadTextFile(const std::wstring& Path, TTextKind& Kind, DWORD Size, std::wstring& Text);
// The system's message for an error code (FormatMessageW), without the
// final line break; the number itself when the system has no text for it.
std::wstring SystemErrorText(DWORD Error);
// Writes the whole file; false when it cannot be created, when the text
// does not convert to Kind (the file is then left as it was), or when any
// byte could not be written (a full disk included).
bool SaveTextFile(const std::wstring& Path, const std::wstring& Text, TTextKind Kind);
// Writes the whole file so that a crash leaves the old text or the new one,
// never a part: into a temporary file beside it, flushed, that ReplaceFileW
// puts in its place (the file keeps its attributes, access rights and
// creation time; a hard link to it keeps the old text). Where no temporary
// file can be made or put in place, the file is written in place and
// flushed. False when that fails too, or when the text does not convert, or
// the file is read-only: the old file is then as it was. A file that holds
// the same bytes already is left untouched, and that is a success.
bool ReplaceTextFile(const std::wstring& Path, const std::wstring& Text, TTextKind Kind);
// The same, with the reason of a failure: ERROR_SUCCESS when the file holds
// the text, else the system's error code (ERROR_ACCESS_DENIED for a
// read-only file, ERROR_NO_UNICODE_TRANSLATION for a text that does not convert).
DWORD ReplaceTextFileError(const std::wstring& Path, const std::wstring& Text, TTextKind Kind);
// The file's whole content in Kind (tkAuto chosen as on writing), mark
// included; false when the system cannot convert the text.
bool TextFileBytes(const std::wstring& Text, TTextKind Kind, std::string& Bytes);

// Marks first; then bytes beyond ASCII that decode strictly as UTF-8 are
// tkUtf8NoBom (tkAnsi where UTF-8 is the system code page); then the
// system's language detection over the first 1024 bytes, whose answer of
// UTF-16 is left to the zeros; then GuessTextKind. Give it the whole file:
// the zeros of UTF-16 are counted over all of it.
TTextKind DetectTextKind(const void* Buffer, int Length);
TTextKind CodePageToTextKind(UINT CodePage);
// The system's language detection; 1252 when it is not available.
UINT DetectCodePage(const void* Buffer, int Length);
// The byte heuristic: tkUtf16LENoBom or tkUtf16BENoBom only for an even
// length whose zero bytes (leaving out whole zero code units) lie mostly on
// one side of the code units: at least two, one unit in eight, and four
// times as many as on the other side. Anything else is tkAnsi, whatever the
// bytes: never UTF-16 from a single zero, from a block of zeros, or from
// none.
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
