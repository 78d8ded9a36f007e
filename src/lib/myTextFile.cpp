// Whole text files in and out: the reading and writing half of the text
// encodings, declared in myTextEncoding.h.

#include "lib/myTextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "lib/myApp.h"
#include "lib/myErrors.h"
#include "lib/myHandle.h"

namespace {

using TFileHandle = TMyHandle;

TFileHandle OwnFile(HANDLE Handle) {
    return TFileHandle(Handle == INVALID_HANDLE_VALUE ? nullptr : Handle);
}

constexpr int readAttempts = 4;
constexpr DWORD retryPauseMs = 200;
constexpr DWORD detectLimit = 1024;

bool ReadOnce(const std::wstring& Path, unsigned char* Buffer, DWORD Size, DWORD& Read) {
    Read = 0;
    TFileHandle file =
        OwnFile(CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    return ReadFile(file.get(), Buffer, Size, &Read, nullptr) != FALSE;
}

bool StartsWith(const unsigned char* Bytes, DWORD Count, std::string_view Mark) {
    return Count >= Mark.size() &&
           std::equal(Mark.begin(), Mark.end(), Bytes,
                      [](char m, unsigned char b) { return static_cast<unsigned char>(m) == b; });
}

// Code units up to the first zero unit. An odd last byte pairs with the zero
// that follows the bytes read.
std::wstring Utf16ToWide(const unsigned char* Bytes, size_t Count, bool BigEndian) {
    std::wstring text;
    text.reserve(Count / 2 + 1);
    for (size_t i = 0; i < Count; i += 2) {
        unsigned first = Bytes[i];
        unsigned second = Bytes[i + 1];
        wchar_t unit =
            static_cast<wchar_t>(BigEndian ? (first << 8 | second) : (second << 8 | first));
        if (unit == 0) break;
        text += unit;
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

// The file's whole content in Kind, mark included.
std::string FileBytes(const std::wstring& Text, TTextKind Kind) {
    // tkAuto must read back what it wrote: code-page bytes that begin like
    // a byte-order mark (a text that begins with U+00EF U+00BB U+00BF, in
    // code page 1252) would be read as the mark, and UTF-8 has no form for a
    // lone surrogate (a file name may hold one), which UTF-16 keeps.
    if (Kind == tkAuto) {
        if (HasLoneSurrogate(Text)) {
            Kind = tkUtf16LE;
        } else if (!NeedsUnicode(Text)) {
            std::string bytes = WideToAnsi(Text);
            if (!StartsWithMark(bytes)) return bytes;
            Kind = tkUtf8;
        } else {
            Kind = tkUtf8;
        }
    }
    switch (Kind) {
    case tkUtf8:
    case tkUtf8NoBom: {
        std::string bytes = WideToUtf8(Text);
        if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
        return Kind == tkUtf8 ? "\xEF\xBB\xBF" + bytes : bytes;
    }
    case tkUtf16LE:
    case tkUtf16LENoBom:
    case tkUtf16BE:
    case tkUtf16BENoBom: {
        std::wstring_view text = Text;
        if (text.starts_with(L'\xFEFF')) text.remove_prefix(1);
        bool bigEndian = Kind == tkUtf16BE || Kind == tkUtf16BENoBom;
        std::string mark = Kind == tkUtf16LE ? "\xFF\xFE" : Kind == tkUtf16BE ? "\xFE\xFF" : "";
        return mark + WideToUtf16(text, bigEndian);
    }
    case tkUtf7:
        return WideToUtf7(Text);
    case tkJis:
        return WideToJis(Text);
    case tkEuc:
        return WideToEuc(Text);
    default:
        return WideToAnsi(Text);
    }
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

} // namespace

void LoadTextFile(const std::wstring& Path, TTextKind& Kind, std::wstring& Text) {
    uint64_t size = 0;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Path.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        TMyFindHandle closeSearch(search);
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            size = static_cast<uint64_t>(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
            break;
        } while (FindNextFileW(search, &found));
    }
    if (size > MAXDWORD) throw ERangeError("text file of 4 GiB or more");
    ReadTextFile(Path, Kind, static_cast<DWORD>(size), Text);
}

void ReadTextFile(const std::wstring& Path, TTextKind& Kind, DWORD Size, std::wstring& Text) {
    Text.clear();
    if (Size == 0) return;
    // Two zero bytes past the end close the text for 8-bit and 16-bit decoding alike.
    std::vector<unsigned char> buffer(static_cast<size_t>(Size) + 2, 0);
    DWORD read = 0;
    bool done = false;
    for (int attempt = 1; attempt <= readAttempts && !done; ++attempt) {
        done = ReadOnce(Path, buffer.data(), Size, read);
        if (done) break;
        // Another program may hold the file for a moment (a virus scanner, an editor saving).
        Sleep(retryPauseMs);
        if (attempt < readAttempts) ProcessMessages();
    }
    if (!done) MessageBeep(0);
    if (read == 0) return;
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
    if (Kind == tkAuto) Kind = DetectTextKind(bytes, static_cast<int>(std::min(read, detectLimit)));

    auto eightBit = [&](DWORD From) {
        const char* start = reinterpret_cast<const char*>(bytes) + From;
        return std::string(start, std::find(start, start + (read - From), '\0'));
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
}

bool SaveTextFile(const std::wstring& Path, const std::wstring& Text, TTextKind Kind) {
    TMyErrorModeScope errorMode(SEM_FAILCRITICALERRORS);
    TFileHandle file = OwnFile(CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    try {
        return WriteAll(file.get(), FileBytes(Text, Kind));
    } catch (...) {
        return false;
    }
}
