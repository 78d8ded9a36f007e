#include "lib/myTextFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "lib/myApp.h"
#include "lib/myErrors.h"
#include "lib/myHandle.h"
#include "lib/myInteger.h"

namespace {

using TFileHandle = TMyHandle;

TFileHandle OwnFile(HANDLE Handle) {
    return TFileHandle(Handle == INVALID_HANDLE_VALUE ? nullptr : Handle);
}

// Editors and virus scanners hold a file for some milliseconds: about a
// second in small steps lets them go.
constexpr int readAttempts = 20;
constexpr DWORD retryPauseMs = 50;

bool IsMissing(DWORD Error) {
    return Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND ||
           Error == ERROR_INVALID_NAME || Error == ERROR_BAD_NETPATH;
}

// ERROR_SUCCESS, or why the file could not be opened or read.
DWORD ReadOnce(const std::wstring& Path, unsigned char* Buffer, DWORD Size, DWORD& Read) {
    Read = 0;
    // Sharing deletion too: a program that renames or replaces the file
    // while we read must not make us fail.
    TFileHandle file = OwnFile(CreateFileW(Path.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return GetLastError();
    if (!ReadFile(file.get(), Buffer, Size, &Read, nullptr)) return GetLastError();
    return ERROR_SUCCESS;
}

bool StartsWith(const unsigned char* Bytes, DWORD Count, std::string_view Mark) {
    return Count >= Mark.size() &&
           std::equal(Mark.begin(), Mark.end(), Bytes,
                      [](char m, unsigned char b) { return static_cast<unsigned char>(m) == b; });
}

// The code units without the zero ones. An odd last byte pairs with the
// zero that follows the bytes read.
std::wstring Utf16ToWide(const unsigned char* Bytes, size_t Count, bool BigEndian) {
    std::wstring text;
    text.reserve(Count / 2 + 1);
    for (size_t i = 0; i < Count; i += 2) {
        unsigned first = Bytes[i];
        unsigned second = Bytes[i + 1];
        wchar_t unit =
            static_cast<wchar_t>(BigEndian ? (first << 8 | second) : (second << 8 | first));
        if (unit != 0) text += unit;
    }
    return text;
}

std::string WideToUtf16(std::wstring_view Text, bool BigEndian) {
    std::string bytes;
    bytes.reserve(Text.size() * 2);
    for (wchar_t c : Text) {
        char low = static_cast<char>(c & 0xFF);
        char high = static_cast<char>((c >> 8) & 0xFF);
        bytes += BigEndian ? high : low;
        bytes += BigEndian ? low : high;
    }
    return bytes;
}

bool HasLoneSurrogate(std::wstring_view Text) {
    for (size_t i = 0; i < Text.size(); ++i) {
        const wchar_t c = Text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 &&
            Text[i + 1] <= 0xDFFF)
            ++i;
        else if (c >= 0xD800 && c <= 0xDFFF)
            return true;
    }
    return false;
}

bool StartsWithMark(const std::string& Bytes) {
    return Bytes.starts_with("\xEF\xBB\xBF") || Bytes.starts_with("\xFF\xFE") ||
           Bytes.starts_with("\xFE\xFF");
}

// Every byte or false: a full disk must not pass for a saved file.
bool WriteAll(HANDLE File, const std::string& Bytes) {
    constexpr size_t chunk = 1u << 30;
    for (size_t done = 0; done < Bytes.size();) {
        DWORD size = static_cast<DWORD>(std::min(chunk, Bytes.size() - done));
        DWORD written = 0;
        if (!WriteFile(File, Bytes.data() + done, size, &written, nullptr) || written != size)
            return false;
        done += written;
    }
    return true;
}

// A new empty file beside Path, named after it, open for writing; empty
// when none can be made (a folder that refuses new files, a name too long).
std::wstring CreateTempBeside(const std::wstring& Path, TFileHandle& File) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring temp =
            Path + L"." + HexText(GetCurrentProcessId()) + L"-" + HexText(++counter) + L".tmp";
        File = OwnFile(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
        if (File) return temp;
        if (GetLastError() != ERROR_FILE_EXISTS) return {};
    }
    return {};
}

// The error of the last failed call, never ERROR_SUCCESS: some calls fail
// without setting one.
DWORD LastError() {
    const DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : error;
}

// The new text in a temporary file, flushed to the disk, then put in the
// place of Path in one step; the reason, with nothing left behind, when any
// step fails.
DWORD ReplaceThroughTemp(const std::wstring& Path, const std::string& Bytes, DWORD OldAttributes) {
    // The old file must be moved away: held by a program that does not let
    // others delete it, it cannot be (and Wine's ReplaceFileW would leave a
    // file of its own behind trying).
    if (OldAttributes != INVALID_FILE_ATTRIBUTES &&
        !OwnFile(CreateFileW(Path.c_str(), DELETE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)))
        return LastError();
    TFileHandle file;
    const std::wstring temp = CreateTempBeside(Path, file);
    if (temp.empty()) return LastError();
    DWORD error = WriteAll(file.get(), Bytes) && FlushFileBuffers(file.get())
                      ? ERROR_SUCCESS
                      : LastError();
    file.reset();
    if (error == ERROR_SUCCESS && OldAttributes == INVALID_FILE_ATTRIBUTES) {
        if (!MoveFileExW(temp.c_str(), Path.c_str(), MOVEFILE_WRITE_THROUGH)) error = LastError();
    } else if (error == ERROR_SUCCESS) {
        // ReplaceFileW keeps these itself on Windows; Wine's does not.
        const DWORD keep = OldAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
        if (keep) SetFileAttributesW(temp.c_str(), keep);
        // Without REPLACEFILE_IGNORE_MERGE_ERRORS: a file whose access rights
        // cannot be carried over is written in place instead.
        // https://learn.microsoft.com/windows/win32/api/winbase/nf-winbase-replacefilew
        if (!ReplaceFileW(Path.c_str(), temp.c_str(), nullptr, 0, nullptr, nullptr))
            error = LastError();
    }
    if (error != ERROR_SUCCESS) {
        SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(temp.c_str());
    }
    return error;
}

// Over the file's own bytes: it stays the same file in every respect, but a
// crash in the middle would leave part of each text.
DWORD WriteInPlace(const std::wstring& Path, const std::string& Bytes) {
    TFileHandle file = OwnFile(CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return LastError();
    if (!WriteAll(file.get(), Bytes) || !SetEndOfFile(file.get()) ||
        !FlushFileBuffers(file.get()))
        return LastError();
    return ERROR_SUCCESS;
}

} // namespace

// True when the file holds exactly these bytes already.
bool HoldsBytes(const std::wstring& Path, const std::string& Bytes) {
    TFileHandle file =
        OwnFile(CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    if (!file || !GetFileSizeEx(file.get(), &size) ||
        static_cast<unsigned long long>(size.QuadPart) != Bytes.size())
        return false;
    std::string held(Bytes.size(), '\0');
    DWORD read = 0;
    if (!held.empty() &&
        !ReadFile(file.get(), held.data(), static_cast<DWORD>(held.size()), &read, nullptr))
        return false;
    return read == held.size() && held == Bytes;
}

namespace {

// Whether the code page's bytes of Text, read with detection, give Text
// back: bytes that pass for a mark, for UTF-16 or for another encoding, or
// that the code page does not decode strictly, make tkAuto write UTF-8.
bool ReadsBackAsCodePage(const std::wstring& Text) {
    const std::string bytes = WideToAnsi(Text);
    if (StartsWithMark(bytes)) return false;
    if (bytes.size() > static_cast<size_t>(INT_MAX) ||
        DetectTextKind(bytes.data(), static_cast<int>(bytes.size())) != tkAnsi)
        return false;
    return AnsiToWide(bytes.substr(0, bytes.find('\0'))) ==
           Text.substr(0, Text.find(L'\0'));
}

} // namespace

bool TextFileBytes(const std::wstring& Text, TTextKind Kind, std::string& Bytes) {
    // tkAuto must read back what it wrote: code-page bytes that begin like a
    // byte-order mark (U+00EF U+00BB U+00BF in code page 1252) would be read
    // as the mark, and UTF-8 has no form for a lone surrogate (a file name may
    // hold one), which UTF-16 keeps.
    if (Kind == tkAuto) {
        if (HasLoneSurrogate(Text))
            Kind = tkUtf16LE;
        else if (NeedsUnicode(Text) || !ReadsBackAsCodePage(Text))
            Kind = tkUtf8;
        else
            Kind = tkAnsi;
    }
    std::wstring_view text = Text;
    std::string mark;
    std::string body;
    switch (Kind) {
    case tkUtf8:
    case tkUtf8NoBom:
        // A text that begins with U+FEFF brings its own mark: never two.
        if (text.starts_with(L'\xFEFF')) text.remove_prefix(1);
        body = WideToUtf8(std::wstring(text));
        if (Kind == tkUtf8) mark = "\xEF\xBB\xBF";
        break;
    case tkUtf16LE:
    case tkUtf16LENoBom:
    case tkUtf16BE:
    case tkUtf16BENoBom: {
        if (text.starts_with(L'\xFEFF')) text.remove_prefix(1);
        const bool bigEndian = Kind == tkUtf16BE || Kind == tkUtf16BENoBom;
        mark = Kind == tkUtf16LE ? "\xFF\xFE" : Kind == tkUtf16BE ? "\xFE\xFF" : "";
        Bytes = mark + WideToUtf16(text, bigEndian);
        return true;
    }
    case tkUtf7:
        body = WideToUtf7(Text);
        break;
    case tkJis:
        body = WideToJis(Text);
        break;
    case tkEuc:
        body = WideToEuc(Text);
        break;
    default:
        body = WideToAnsi(Text);
        break;
    }
    // Nothing for a text that has something to give (it does not begin with
    // U+0000, where every encoding would end it) is a conversion the system
    // refused: written, it would empty the file.
    if (body.empty() && !text.empty() && text[0] != L'\0') return false;
    Bytes = mark + body;
    return true;
}

TFileRead LoadTextFile(const std::wstring& Path, TTextKind& Kind, std::wstring& Text) {
    uint64_t size = 0;
    bool file = false;
    bool folder = false;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Path.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        TMyFindHandle closeSearch(search);
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                folder = true;
                continue;
            }
            size = static_cast<uint64_t>(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
            file = true;
            break;
        } while (FindNextFileW(search, &found));
    } else {
        // A folder that may not be listed can still hold a file we may read.
        const DWORD error = GetLastError();
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!GetFileAttributesExW(Path.c_str(), GetFileExInfoStandard, &data)) {
            Text.clear();
            const DWORD why = GetLastError();
            if (IsMissing(error) || IsMissing(why)) return {};
            return {TFileReadState::Unreadable, why, 0};
        }
        folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        file = !folder;
        size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    }
    if (!file) {
        Text.clear();
        // Opening a folder as a file is refused with this error.
        if (folder) return {TFileReadState::Unreadable, ERROR_ACCESS_DENIED, 0};
        return {};
    }
    if (size > MAXDWORD) throw ERangeError("text file of 4 GiB or more");
    return ReadTextFile(Path, Kind, static_cast<DWORD>(size), Text);
}

TFileRead ReadTextFile(const std::wstring& Path, TTextKind& Kind, DWORD Size, std::wstring& Text) {
    Text.clear();
    if (Size == 0) return {TFileReadState::Read, ERROR_SUCCESS, 0};
    // Two zero bytes past the end close the text for 8-bit and 16-bit decoding alike.
    std::vector<unsigned char> buffer(static_cast<size_t>(Size) + 2, 0);
    DWORD read = 0;
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 1; attempt <= readAttempts; ++attempt) {
        error = ReadOnce(Path, buffer.data(), Size, read);
        // Gone is gone: only a file that is there but held is worth waiting for.
        if (error == ERROR_SUCCESS || IsMissing(error)) break;
        Sleep(retryPauseMs);
        if (attempt < readAttempts) ProcessMessages();
    }
    if (IsMissing(error)) return {};
    if (error != ERROR_SUCCESS) {
        MessageBeep(0);
        return {TFileReadState::Unreadable, error, 0};
    }
    const TFileRead outcome{TFileReadState::Read, ERROR_SUCCESS, read};
    if (read == 0) return outcome;
    // A failed attempt may have left bytes beyond what the last one read.
    std::fill(buffer.begin() + read, buffer.end(), 0);

    const unsigned char* bytes = buffer.data();
    DWORD skip = 0;
    // A hexadecimal listing shows the mark like any other bytes.
    if (Kind != tkHexDump) {
        if (StartsWith(bytes, read, "\xEF\xBB\xBF")) {
            Kind = tkUtf8;
            skip = 3;
        } else if (StartsWith(bytes, read, "\xFF\xFE")) {
            Kind = tkUtf16LE;
            skip = 2;
        } else if (StartsWith(bytes, read, "\xFE\xFF")) {
            Kind = tkUtf16BE;
            skip = 2;
        }
    }
    if (Kind > tkHexDump) Kind = tkAuto;
    if (Kind == tkAuto)
        Kind = DetectTextKind(bytes, static_cast<int>(std::min<DWORD>(read, INT_MAX)));

    // Zero bytes left out: damage in the middle of a file, or a block of
    // zeros that a crash left in front of it, costs no line after it.
    auto eightBit = [&](DWORD From) {
        const char* start = reinterpret_cast<const char*>(bytes) + From;
        std::string kept;
        kept.reserve(read - From);
        std::copy_if(start, start + (read - From), std::back_inserter(kept),
                     [](char c) { return c != '\0'; });
        return kept;
    };
    switch (Kind) {
    case tkHexDump:
        Text = HexDumpText(bytes, read);
        break;
    case tkUtf8:
    case tkUtf8NoBom:
        Text = Utf8ToWide(eightBit(skip));
        break;
    case tkUtf16LE:
    case tkUtf16LENoBom:
    case tkUtf16BE:
    case tkUtf16BENoBom:
        Text = Utf16ToWide(bytes + skip, read - skip, Kind == tkUtf16BE || Kind == tkUtf16BENoBom);
        break;
    case tkUtf7:
        Text = Utf7ToWide(eightBit(0));
        break;
    case tkJis:
        Text = JisToWide(eightBit(0));
        break;
    case tkEuc:
        Text = EucToWide(eightBit(0));
        break;
    default:
        Kind = tkAnsi;
        Text = AnsiToWide(eightBit(0));
        break;
    }
    return outcome;
}

bool SaveTextFile(const std::wstring& Path, const std::wstring& Text, TTextKind Kind) {
    TMyErrorModeScope errorMode(SEM_FAILCRITICALERRORS);
    try {
        // Converted first: a text that does not convert must not empty the file.
        std::string bytes;
        if (!TextFileBytes(Text, Kind, bytes)) return false;
        TFileHandle file = OwnFile(CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        return file && WriteAll(file.get(), bytes);
    } catch (...) {
        return false;
    }
}

bool ReplaceTextFile(const std::wstring& Path, const std::wstring& Text, TTextKind Kind) {
    return ReplaceTextFileError(Path, Text, Kind) == ERROR_SUCCESS;
}

DWORD ReplaceTextFileError(const std::wstring& Path, const std::wstring& Text, TTextKind Kind) {
    TMyErrorModeScope errorMode(SEM_FAILCRITICALERRORS);
    try {
        std::string bytes;
        if (!TextFileBytes(Text, Kind, bytes)) return ERROR_NO_UNICODE_TRANSLATION;
        const DWORD old = GetFileAttributesW(Path.c_str());
        // Unchanged text leaves the file untouched: the save at the session's
        // end query and the shutdown's save after it write once, and a file
        // that cannot be written is no failure when nothing changed.
        if (old != INVALID_FILE_ATTRIBUTES && HoldsBytes(Path, bytes)) return ERROR_SUCCESS;
        // A read-only file is one the user protected: not even a replacement
        // may change it (some systems would let it).
        if (old != INVALID_FILE_ATTRIBUTES &&
            (old & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
            return ERROR_ACCESS_DENIED;
        const DWORD replaced = ReplaceThroughTemp(Path, bytes, old);
        if (replaced == ERROR_SUCCESS) return ERROR_SUCCESS;
        const DWORD inPlace = WriteInPlace(Path, bytes);
        // The first reason tells more: a folder without write access says so
        // there, and a missing folder too.
        return inPlace == ERROR_SUCCESS ? ERROR_SUCCESS : replaced;
    } catch (...) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

std::wstring SystemErrorText(DWORD Error) {
    wchar_t* buffer = nullptr;
    // https://learn.microsoft.com/windows/win32/api/winbase/nf-winbase-formatmessagew
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, Error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    if (text.empty()) text = L"error " + DecimalText(Error);
    return text;
}
