/*
 * Generates random UTF-16 texts and byte strings that lean toward characters and byte patterns
 * which stress encoding detection and settings parsing, and wraps the Windows conversion,
 * comparison and file calls that the properties use. RandomChar draws one pool per call and draws
 * again when an option rules that pool out. RandomText strings such pieces together, sometimes
 * repeated hundreds of times, up to a length of a randomly chosen shape. RandomBytes mixes raw
 * bytes with encoded pieces taken from RandomChar, RandomText, SystemEncode and Utf16Bytes.
 * AutoWriteCause uses SystemEncode, SystemDecode and HasLoneSurrogate to name why a text did not
 * read back.
 */
#include "PropsGen.h"

#include <climits>
#include <fstream>
#include <iterator>

namespace {

// Draws a value with Between over Low..High and narrows it to one UTF-16 unit; every caller passes
// bounds at or below 0xFFFF, so a value within the bounds fits.
wchar_t Unit(TPropRandom& Random, unsigned Low, unsigned High) {
    return static_cast<wchar_t>(Random.Between(Low, High));
}

// Splits a code point above 0xFFFF into a high and a low surrogate: subtract 0x10000, add the top
// 10 bits to 0xD800 and the low 10 bits to 0xDC00. 0x10000 gives D800 DC00 and 0x10FFFF gives DBFF
// DFFF; every caller draws at 0x10000 or above.
std::wstring Pair(unsigned CodePoint) {
    CodePoint -= 0x10000;
    return {static_cast<wchar_t>(0xD800 + (CodePoint >> 10)),
            static_cast<wchar_t>(0xDC00 + (CodePoint & 0x3FF))};
}

// Punctuation for cases 2 and 3 of RandomChar, indexed with Below(size) so that any entry can come
// up.
const std::wstring DangerousAscii = L"$=[]\"' +-,\\/:;.%<>|&#@_~^`{}()!";

// Shift-JIS's own troubles: the IBM and NEC extensions (lead bytes 0xED,
// 0xEE, 0xFA-0xFC), circled and Roman numerals (0x87), the user-defined area
// (0xF0-0xF9), and the characters that best fit would bend into ASCII.
const std::wstring ShiftJisTraps = L"\x9AD9\xFA11\x7E8A\x2460\x2473\x2170\x2179\x2160\x3231"
                                   L"\x2252\x2235\xFFE2\xFFE4\xFF07\xFF02\x00A5\x203E\x301C"
                                   L"\xFF5E\x2016\x2225\x2212\xFF0D\x00A2\x00A3\x00AC\x2014"
                                   L"\x2015\x9ED1\x9DD7\x5F45\x6F8D\xF929\xFA0E";

// Western troubles: what code page 1252 puts at 0x80-0x9F, and the letters
// whose upper or lower case is not one unit for one.
const std::wstring WesternTraps = L"\x20AC\x201A\x0192\x201E\x2026\x2020\x2021\x02C6\x2030"
                                  L"\x0160\x2039\x0152\x017D\x2018\x2019\x201C\x201D\x2022"
                                  L"\x2013\x2014\x02DC\x2122\x0161\x203A\x0153\x017E\x0178"
                                  L"\x00DF\x0130\x0131\x00B5\x00FF\x00C5\x212B\x1E9E\xFB00";

// The pool that case 13 of RandomChar picks from when Chance(20) does not hold; otherwise that
// case takes a unit in 0x80-0x9F.
const std::wstring Specials = L"\xFEFF\xFFFE\xFFFF\x00AD\x200B\x2028\x3000\x00A0\x0085";

// Multi-unit pieces that the default case of RandomChar returns whole; the ones holding CR, LF or
// ESC are drawn again when LineBreaks or Controls is off.
const wchar_t* const Chunks[] = {
    L"\x00EF\x00BB\x00BF", // the UTF-8 mark read as code page 1252
    L"\x00FF\x00FE",
    L"\x00FE\x00FF",
    L"$0024",
    L"$00",
    L"$FFFF",
    L"$d800",
    L"$$",
    L"[]",
    L"[ ]",
    L"==",
    L"\r\n",
    L"\n\r",
    L"\"\"",
    L"+-",
    L"+AGEA-",
    L"\x1B$B",
    L"\x1B(B",
    L"0x",
    L"1,000",
    L"\\\\",
    L"C:\\",
};

} // namespace

// Loops until a case returns. Below(19) gives nineteen outcomes: cases 0-1 and 2-3 each take two
// shares, the others one each, and the chunk list is the nineteenth. A case whose option is off
// uses continue to draw again, which moves its share onto the others instead of returning an empty
// piece.
std::wstring RandomChar(TPropRandom& Random, const TTextOptions& Options) {
    for (;;) {
        switch (Random.Below(19)) {
        case 0:
        case 1:
            // Chance(30) picks a digit; otherwise a unit from 'A' to 'z' is drawn, which also
            // covers the six punctuation marks between 'Z' and 'a'.
            return std::wstring(1, Random.Chance(30) ? Unit(Random, L'0', L'9')
                                                     : Unit(Random, L'A', L'z'));
        case 2:
        case 3:
            return std::wstring(1, DangerousAscii[Random.Below(DangerousAscii.size())]);
        case 4:
            if (!Options.LineBreaks) continue;
            return std::wstring(1, Random.Chance(50) ? L'\r' : L'\n');
        case 5:
            if (!Options.Controls) continue;
            // Controls covers 1-31 and DEL; zero is governed only by Zero, so with Controls off
            // U+0000 can still appear when Zero is on.
            return std::wstring(1, Random.Chance(10) ? L'\x7F' : Unit(Random, 1, 31));
        case 6:
            if (!Options.Zero) continue;
            return std::wstring(1, L'\0');
        case 7:
            return std::wstring(1, Random.Chance(50)
                                       ? Unit(Random, 0xA0, 0xFF)
                                       : WesternTraps[Random.Below(WesternTraps.size())]);
        case 8:
            switch (Random.Below(3)) {
            case 0:
                return std::wstring(1, Unit(Random, 0x3041, 0x3093));
            case 1:
                return std::wstring(1, Unit(Random, 0x30A1, 0x30F6));
            default:
                return std::wstring(1, Unit(Random, 0x4E00, 0x9FA0));
            }
        case 9:
            return std::wstring(1, Random.Chance(70)
                                       ? ShiftJisTraps[Random.Below(ShiftJisTraps.size())]
                                       : Unit(Random, 0xE000, 0xE757));
        case 10:
            return std::wstring(1, Random.Chance(50) ? Unit(Random, 0xFF61, 0xFF9F)
                                                     : Unit(Random, 0xFF01, 0xFF5E));
        case 11:
            switch (Random.Below(5)) {
            case 0:
                return std::wstring(1, Unit(Random, 0x0400, 0x04FF));
            case 1:
                return std::wstring(1, Unit(Random, 0x0370, 0x03FF));
            case 2:
                return std::wstring(1, Unit(Random, 0xAC00, 0xD7A3));
            case 3:
                return std::wstring(1, Unit(Random, 0x05D0, 0x05EA));
            default:
                return std::wstring(1, Unit(Random, 0x3400, 0x4DB5));
            }
        case 12:
            return std::wstring(1, Random.Chance(80) ? Unit(Random, 0x0300, 0x036F)
                                                     : Unit(Random, 0x3099, 0x309A));
        case 13:
            return std::wstring(1, Random.Chance(20) ? Unit(Random, 0x80, 0x9F)
                                                     : Specials[Random.Below(Specials.size())]);
        case 14:
            switch (Random.Below(3)) {
            case 0:
                return Pair(static_cast<unsigned>(Random.Between(0x1F600, 0x1F64F)));
            case 1:
                return Pair(static_cast<unsigned>(Random.Between(0x20000, 0x2A6D6)));
            default:
                return Pair(static_cast<unsigned>(Random.Between(0x10000, 0x10FFFF)));
            }
        case 15:
            // Even with LoneSurrogates on, Chance(70) holding sends the draw back to the loop, so
            // lone surrogates come up more rarely than the share of this case.
            if (!Options.LoneSurrogates || Random.Chance(70)) continue;
            return std::wstring(1, Unit(Random, 0xD800, 0xDFFF));
        case 16: {
            // A unit anywhere from 0x20 up; when it lands in 0xD800-0xDFFF and LoneSurrogates is
            // off, the whole choice is drawn again rather than shifted, so the other units keep
            // even weights.
            wchar_t c = Unit(Random, 0x20, 0xFFFF);
            if (c >= 0xD800 && c <= 0xDFFF && !Options.LoneSurrogates) continue;
            return std::wstring(1, c);
        }
        case 17:
            // The literal holds 23 characters, matching Below(23), so the index never reaches the
            // terminating zero.
            return std::wstring(1, L"0123456789abcdefABCDEF$"[Random.Below(23)]);
        default: {
            // Filtering happens after the pick: with LineBreaks off, "\r\n" and "\n\r" are
            // refused, and with Controls off the two ESC chunks are; each refusal restarts the
            // outer loop.
            std::wstring chunk = Chunks[Random.Below(std::size(Chunks))];
            if (!Options.LineBreaks && chunk.find_first_of(L"\r\n") != std::wstring::npos) continue;
            if (!Options.Controls && chunk.find(L'\x1B') != std::wstring::npos) continue;
            return chunk;
        }
        }
    }
}

// Picks a target length in three bands from shape: 75 of 100 draws go up to MaxLength, 20 up to
// four times it, and 5 up to forty times it, so with the default 24 the caps are 24, 96 and 960
// units. Pieces are appended whole until the size reaches the target, so the result can overshoot
// it by a pair, a chunk or a run; a target of zero gives an empty text.
std::wstring RandomText(TPropRandom& Random, const TTextOptions& Options) {
    size_t length = 0;
    const unsigned shape = static_cast<unsigned>(Random.Below(100));
    if (shape < 75)
        length = Random.Below(Options.MaxLength + 1);
    else if (shape < 95)
        length = Random.Below(4 * Options.MaxLength + 1);
    else
        length = Random.Below(40 * Options.MaxLength + 1);
    std::wstring text;
    while (text.size() < length) {
        std::wstring piece = RandomChar(Random, Options);
        // Long runs of one character or one chunk.
        if (Random.Chance(3)) {
            // A run repeats the same piece 8 to 400 times, so a surrogate pair can grow to 800
            // units and the three-unit chunk "C:\\" to 1200.
            const size_t times = static_cast<size_t>(Random.Between(8, 400));
            std::wstring run;
            for (size_t i = 0; i < times; ++i)
                run += piece;
            piece = run;
        }
        text += piece;
    }
    return text;
}

// The length is usually up to MaxLength, but is sometimes drawn again below 3000 whatever
// MaxLength is. A mark may come first and can already pass a short target. Each loop turn appends
// a whole piece, so the result can run past the target.
std::string RandomBytes(TPropRandom& Random, size_t MaxLength) {
    size_t length = Random.Below(MaxLength + 1);
    if (Random.Chance(10)) length = Random.Below(3000);
    std::string bytes;
    if (Random.Chance(15)) {
        // Three byte-order marks and two cut-short starts of them.
        const char* const marks[] = {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF", "\xEF\xBB", "\xFF"};
        bytes = marks[Random.Below(std::size(marks))];
    }
    // Appends one byte drawn from Low..High.
    auto byte = [&](unsigned Low, unsigned High) {
        bytes += static_cast<char>(Random.Between(Low, High));
    };
    while (bytes.size() < length) {
        switch (Random.Below(15)) {
        case 0:
        case 1:
            byte(0x20, 0x7E);
            break;
        case 2:
            bytes += "$=[]\"\r\n "[Random.Below(8)];
            break;
        case 3:
            bytes += '\0';
            break;
        case 4: // a double-byte character, or a lead byte with any trail
            byte(Random.Chance(50) ? 0x81 : 0xE0, Random.Chance(50) ? 0x9F : 0xFC);
            byte(Random.Chance(80) ? 0x40 : 0x00, 0xFC);
            break;
        case 5:
            byte(0x81, 0x9F);
            break;
        case 6:
            byte(0x80, 0xFF);
            break;
        case 7: {
            std::string utf8;
            // One pool character as UTF-8. LoneSurrogates is off because a lone surrogate has no
            // UTF-8 form, and the result of SystemEncode is ignored because the bytes are appended
            // either way.
            SystemEncode(CP_UTF8, RandomChar(Random, {.LoneSurrogates = false}), utf8);
            bytes += utf8;
            break;
        }
        case 8:
            // A short text as UTF-16 in a random byte order with no mark, placed at whatever
            // offset the bytes have reached, so its units can start at odd offsets.
            bytes += Utf16Bytes(RandomText(Random, {.MaxLength = 8}), Random.Chance(50));
            break;
        case 9: {
            const char* const escapes[] = {"\x1B$B", "\x1B(B", "\x1B(I", "\x1B(J",
                                           "\x1B$@", "\x0E",   "\x0F",   "\x1B"};
            // Each escape is followed by two printable bytes in 0x21-0x7E.
            bytes += escapes[Random.Below(std::size(escapes))];
            byte(0x21, 0x7E);
            byte(0x21, 0x7E);
            break;
        }
        case 10: // UTF-7
            bytes += '+';
            // Zero to seven base64 characters follow the '+', and the closing '-' appears only
            // some of the time, so a run left open reaches into whatever comes next.
            for (size_t i = Random.Below(8); i > 0; --i)
                bytes +=
                    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[Random.Below(
                        64)];
            if (Random.Chance(70)) bytes += '-';
            break;
        case 11: // EUC-JP
            // Sometimes one of the two prefix bytes comes first, then two bytes in 0xA1-0xFE.
            if (Random.Chance(30)) bytes += Random.Chance(50) ? '\x8E' : '\x8F';
            byte(0xA1, 0xFE);
            byte(0xA1, 0xFE);
            break;
        case 12: {
            const size_t times = static_cast<size_t>(Random.Between(16, 1100));
            // One byte repeated 16 to 1100 times: either any byte value, or one of the five
            // characters of the literal, its embedded zero included.
            bytes.append(times,
                         static_cast<char>(Random.Chance(50) ? Random.Between(0, 255)
                                                             : "\x81\x00 $\xFC"[Random.Below(5)]));
            break;
        }
        case 13: {
            const char* const lines[] = {"[Option]\r\n", "[AppList]\r\n", "Always=1\r\n", "[ A ]\n",
                                         "key=value\r",  "[]\r\n",        "=x\r\n"};
            bytes += lines[Random.Below(std::size(lines))];
            break;
        }
        default:
            // The last of the fifteen outcomes: one byte from 0xF0 to 0xFF.
            byte(0xF0, 0xFF);
            break;
        }
    }
    return bytes;
}

// Writes each unit as two bytes with no mark: L"A" gives 41 00 little-endian and 00 41 big-endian,
// and a surrogate pair stays two units, each written in the chosen order.
std::string Utf16Bytes(const std::wstring& Text, bool BigEndian) {
    std::string bytes;
    bytes.reserve(Text.size() * 2);
    for (wchar_t c : Text) {
        const char low = static_cast<char>(c & 0xFF);
        const char high = static_cast<char>((c >> 8) & 0xFF);
        bytes += BigEndian ? high : low;
        bytes += BigEndian ? low : high;
    }
    return bytes;
}

// First asks for the size with a null buffer, then converts into a buffer of that size. Empty text
// gives empty bytes and true, and a failed size query gives false with Bytes cleared. For other
// code pages, usedDefault reports a character with no exact match, which makes the result false;
// for the UTF code pages it stays FALSE, so the result is true once the size query succeeds.
bool SystemEncode(UINT CodePage, const std::wstring& Text, std::string& Bytes) {
    Bytes.clear();
    if (Text.empty()) return true;
    const int length = static_cast<int>(Text.size());
    // Code pages 65000 and 65001 refuse the default-character arguments.
    const bool utf = CodePage == CP_UTF7 || CodePage == CP_UTF8;
    const DWORD flags = utf ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* used = utf ? nullptr : &usedDefault;
    const int count =
        WideCharToMultiByte(CodePage, flags, Text.data(), length, nullptr, 0, nullptr, used);
    if (count <= 0) return false;
    Bytes.assign(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(CodePage, flags, Text.data(), length, Bytes.data(), count, nullptr, used);
    return !usedDefault;
}

// Uses the same two-call pattern with flags 0, so input that does not fit the code page is
// converted rather than refused. Empty input and a failed size query both give an empty text, and
// callers cannot tell them apart.
std::wstring SystemDecode(UINT CodePage, const std::string& Bytes) {
    if (Bytes.empty()) return {};
    const int length = static_cast<int>(Bytes.size());
    const int count = MultiByteToWideChar(CodePage, 0, Bytes.data(), length, nullptr, 0);
    if (count <= 0) return {};
    std::wstring text(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CodePage, 0, Bytes.data(), length, text.data(), count);
    return text;
}

// A high surrogate followed by a low one is skipped as a pair; any other unit in 0xD800-0xDFFF is
// lone. D800 DC00 gives false, DC00 D800 gives true at the first unit, and D800 as the last unit
// gives true.
bool HasLoneSurrogate(const std::wstring& Text) {
    for (size_t i = 0; i < Text.size(); ++i) {
        const wchar_t c = Text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 &&
            Text[i + 1] <= 0xDFFF) {
            ++i;
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) return true;
    }
    return false;
}

// Every unit at or below the space counts as blank, including zero, tab and CR: "\t a\r" becomes
// "a", and an all-blank text becomes empty because first meets last.
std::wstring Trimmed(const std::wstring& Text) {
    size_t first = 0;
    size_t last = Text.size();
    while (first < last && Text[first] <= L' ')
        ++first;
    while (last > first && Text[last - 1] <= L' ')
        --last;
    return Text.substr(first, last - first);
}

// Passes explicit lengths, so embedded zeros take part in the comparison; the match follows the
// user's default locale, so case rules can differ from one system to another.
bool SameIgnoringCase(const std::wstring& A, const std::wstring& B) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, A.data(),
                          static_cast<int>(A.size()), B.data(),
                          static_cast<int>(B.size())) == CSTR_EQUAL;
}

// CREATE_ALWAYS replaces any old content, and share mode 0 keeps other openers out while writing.
// Empty bytes skip WriteFile and pass because written and size are both zero; otherwise a single
// WriteFile must report every byte.
bool PutFile(const std::wstring& Path, const std::string& Bytes) {
    HANDLE file = CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = Bytes.empty() || WriteFile(file, Bytes.data(), static_cast<DWORD>(Bytes.size()),
                                               &written, nullptr);
    CloseHandle(file);
    return ok && written == Bytes.size();
}

// Reads in 64 KiB blocks until ReadFile fails or returns zero bytes. A file that cannot be opened
// and an empty file both give an empty string.
std::string GetFile(const std::wstring& Path) {
    HANDLE file = CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

// Tries the causes in order and returns the first that fits. A text that does not survive a round
// trip through the ANSI code page is named by whether it holds a lone surrogate. One that survives
// but whose bytes begin like a byte-order mark gets its own name. On a multi-byte code page the
// bytes are then walked character by character for lead bytes from 0xF0 and for single bytes 0x7F,
// 0x80, 0xA0 or 0xFD-0xFF. Anything else gets the general misread name.
std::string AutoWriteCause(const std::wstring& Text) {
    std::string ansi;
    if (!SystemEncode(CP_ACP, Text, ansi) || SystemDecode(CP_ACP, ansi) != Text)
        return HasLoneSurrogate(Text) ? "tkAuto: lone surrogate" : "tkAuto: as UTF-8";
    if (ansi.starts_with("\xEF\xBB\xBF") || ansi.starts_with("\xFF\xFE") ||
        ansi.starts_with("\xFE\xFF"))
        return "tkAuto: code-page bytes that begin with a mark";
    CPINFO info{};
    if (GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1) {
        bool highLead = false;
        bool oddSingle = false;
        for (size_t i = 0; i < ansi.size(); ++i) {
            const auto b = static_cast<unsigned char>(ansi[i]);
            if (IsDBCSLeadByteEx(CP_ACP, b)) {
                highLead = highLead || b >= 0xF0;
                // Skips the trail byte so it is never judged as a single byte.
                ++i;
            } else {
                oddSingle = oddSingle || b == 0x7F || b == 0x80 || b == 0xA0 || b >= 0xFD;
            }
        }
        // The byte rule takes these for UTF-16; issue 8 judges by the code page.
        if (highLead) return "issue 8: lead byte 0xF0-0xFC read as UTF-16";
        if (oddSingle) return "issue 8: byte 0x7F, 0x80, 0xA0 or 0xFD-0xFF read as UTF-16";
    }
    return "tkAuto: code-page text misread";
}
