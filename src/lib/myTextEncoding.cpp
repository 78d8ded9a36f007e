#include "lib/myTextEncoding.h"

#include <mlang.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "lib/myApp.h"
#include "lib/myErrors.h"
#include "lib/myHandle.h"
#include "lib/myInteger.h"

namespace {

constexpr UINT cpUtf7 = 65000;
constexpr UINT cpUtf8 = 65001;
constexpr UINT cpJis = 50220;
constexpr UINT cpEuc = 20932;
// The language detection is given the start of a file only.
constexpr int kLanguageSample = 1024;

// The system API counts in int; a longer text cannot be handed over whole.
int ApiLength(size_t Length) {
    if (Length > static_cast<size_t>(INT_MAX)) throw ERangeError("text too long to convert");
    return static_cast<int>(Length);
}

// The bytes up to the first zero byte, as a zero-terminated buffer would end them.
std::string_view UpToZero(const std::string& Data) {
    return std::string_view(Data.data(), std::min(Data.find('\0'), Data.size()));
}

void CutAtZero(std::string& Bytes) {
    size_t zero = Bytes.find('\0');
    if (zero != std::string::npos) Bytes.resize(zero);
}

bool IsLeadByte(unsigned char Byte) {
    return IsDBCSLeadByteEx(CP_ACP, Byte) != FALSE;
}

// ---- ISO-2022-JP where the system has no code page 50220 ----
// JIS X 0208 inside ESC $ B ... ESC ( B is EUC-JP with the high bits cleared,
// and the system has code page 20932, so we go through EUC-JP both ways.

constexpr char escAscii[] = "\x1b(B";
constexpr char escKanji[] = "\x1b$B";

// Code page 50220 writes half-width katakana as their full-width forms, one
// for one (a voiced mark stays a separate character); so do we.
constexpr wchar_t FullWidthKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C};
constexpr wchar_t FirstHalfWidthKana = 0xFF61;

std::string EncodeJisThroughEuc(const std::wstring& Text) {
    std::wstring full = Text;
    for (wchar_t& c : full)
        if (c >= FirstHalfWidthKana && c < FirstHalfWidthKana + std::size(FullWidthKana))
            c = FullWidthKana[c - FirstHalfWidthKana];
    std::string euc = WideToCodePage(cpEuc, 0, full);
    std::string jis;
    jis.reserve(euc.size() + 16);
    bool kanji = false;
    auto shift = [&](bool ToKanji) {
        if (kanji == ToKanji) return;
        jis += ToKanji ? escKanji : escAscii;
        kanji = ToKanji;
    };
    for (size_t i = 0; i < euc.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(euc[i]);
        unsigned char next = i + 1 < euc.size() ? static_cast<unsigned char>(euc[i + 1]) : 0;
        if (b >= 0xA1 && b <= 0xFE && next >= 0xA1 && next <= 0xFE) {
            shift(true);
            jis += static_cast<char>(b & 0x7F);
            jis += static_cast<char>(next & 0x7F);
            ++i;
        } else if (b < 0x80) {
            shift(false);
            jis += static_cast<char>(b);
        } else {
            // JIS X 0212 (8F xx xx) has no place in ISO-2022-JP.
            shift(false);
            jis += '?';
            if (b == 0x8F) i += 2;
        }
    }
    shift(false);
    return jis;
}

std::wstring DecodeJisThroughEuc(std::string_view Jis) {
    enum class TSet { Ascii, Kanji, Kana };
    TSet set = TSet::Ascii;
    TSet beforeShiftOut = TSet::Ascii;
    std::string euc;
    euc.reserve(Jis.size());
    for (size_t i = 0; i < Jis.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(Jis[i]);
        std::string_view rest = Jis.substr(i);
        if (b == 0x1B) {
            // JIS-Roman (ESC ( J) differs from ASCII in two symbols only; read as ASCII.
            if (rest.starts_with("\x1b(B") || rest.starts_with("\x1b(J")) {
                set = TSet::Ascii;
                i += 2;
                continue;
            }
            if (rest.starts_with("\x1b$B") || rest.starts_with("\x1b$@")) {
                set = TSet::Kanji;
                i += 2;
                continue;
            }
            if (rest.starts_with("\x1b(I")) {
                set = TSet::Kana;
                i += 2;
                continue;
            }
        } else if (b == 0x0E) {
            beforeShiftOut = set;
            set = TSet::Kana;
            continue;
        } else if (b == 0x0F) {
            set = beforeShiftOut;
            continue;
        }
        if (set == TSet::Kanji && b >= 0x21 && b <= 0x7E && i + 1 < Jis.size()) {
            euc += static_cast<char>(b | 0x80);
            euc += static_cast<char>(Jis[++i] | 0x80);
        } else if (set == TSet::Kana && b >= 0x21 && b <= 0x5F) {
            euc += '\x8E';
            euc += static_cast<char>(b | 0x80);
        } else {
            euc += static_cast<char>(b);
        }
    }
    return CodePageToWide(cpEuc, euc);
}

// ---- the system's language detection ----

const CLSID MultiLanguageClass = {
    0x275C23E2, 0x3747, 0x11D0, {0x9F, 0xEA, 0x00, 0xAA, 0x00, 0x3F, 0x86, 0x46}};
const IID MultiLanguage2Interface = {
    0xDCCFC164, 0x2B38, 0x11D2, {0xB7, 0xEC, 0x00, 0xC0, 0x4F, 0x8F, 0x5D, 0x9A}};


// ---- the escaped 8-bit form ----

void AppendEscape(std::string& Stored, wchar_t c) {
    Stored += '$';
    for (wchar_t digit : HexText(static_cast<unsigned>(c), 4))
        Stored += static_cast<char>(digit);
}

bool IsHexDigit(wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

unsigned HexValue(wchar_t c) {
    if (c <= L'9') return static_cast<unsigned>(c - L'0');
    if (c >= L'a') return static_cast<unsigned>(c - L'a' + 10);
    return static_cast<unsigned>(c - L'A' + 10);
}

// The bytes of one code unit in the system code page, or empty when only an
// escape keeps it: not in the code page, a surrogate half, or a single byte
// that the decoder would join with whatever follows it.
std::string StoredBytesOf(wchar_t c) {
    if (c == L'$' || c == 0x01 || (c >= 0xD800 && c <= 0xDFFF)) return {};
    // ASCII is itself in every system code page.
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    BOOL usedDefault = FALSE;
    std::string bytes =
        WideToCodePage(CP_ACP, WC_NO_BEST_FIT_CHARS, std::wstring_view(&c, 1), &usedDefault);
    if (usedDefault || bytes.empty()) return {};
    if (bytes.size() == 1 && IsLeadByte(static_cast<unsigned char>(bytes[0]))) return {};
    std::wstring back = CodePageToWide(CP_ACP, bytes);
    if (back.size() != 1 || back[0] != c) return {};
    return bytes;
}

// How many bytes at the end of Bytes begin a UTF-8 sequence that the
// buffer cut off: a read of the first bytes of a file may end inside one.
size_t CutUtf8Character(std::string_view Bytes) {
    for (size_t n = 1; n <= 3 && n <= Bytes.size(); ++n) {
        const unsigned char b = static_cast<unsigned char>(Bytes[Bytes.size() - n]);
        if (b < 0x80) return 0;
        if (b >= 0xC0) {
            const size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            return n < length ? n : 0;
        }
    }
    return 0;
}

// Bytes beyond ASCII that decode as UTF-8 without a single invalid
// sequence: what editors write without a mark. Code-page text almost never
// passes (a lead byte of UTF-8 wants continuation bytes after it), and what
// tkAuto writes in the code page is checked to read back as such.
bool IsUtf8Text(const unsigned char* Bytes, int Length) {
    if (Length <= 0) return false;
    std::string_view bytes(reinterpret_cast<const char*>(Bytes), static_cast<size_t>(Length));
    bytes.remove_suffix(CutUtf8Character(bytes));
    // Something beyond ASCII must have decoded, not only the cut character.
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; }) &&
           DecodesStrictly(cpUtf8, bytes);
}

// UTF-16 without a mark shows itself by its zero bytes: the high byte of
// every ASCII character, all on one side of the code units. A stray zero, a
// run of zeros (whole zero units say nothing) or zeros on both sides, as in
// random bytes, are no such pattern.
TTextKind Utf16ByZeros(const unsigned char* Bytes, int Length) {
    if (Length < 4 || Length % 2 != 0) return tkAnsi;
    size_t units = 0;
    size_t zeroHigh = 0; // little-endian: zero at the odd position
    size_t zeroLow = 0;  // big-endian: zero at the even position
    for (int i = 0; i + 1 < Length; i += 2) {
        const bool evenZero = Bytes[i] == 0;
        const bool oddZero = Bytes[i + 1] == 0;
        if (evenZero && oddZero) continue;
        ++units;
        if (oddZero) ++zeroHigh;
        if (evenZero) ++zeroLow;
    }
    // Japanese text has few ASCII characters, and a few of its own with a
    // zero low byte (U+3000, U+4E00): most, not all, on the one side.
    auto pattern = [units](size_t Side, size_t Other) {
        return Side >= 2 && Side * 8 >= units && Other * 4 <= Side;
    };
    if (pattern(zeroHigh, zeroLow)) return tkUtf16LENoBom;
    if (pattern(zeroLow, zeroHigh)) return tkUtf16BENoBom;
    return tkAnsi;
}

} // namespace

// ---- plain conversions ----

std::string WideToUtf7(const std::wstring& Text) {
    std::string bytes = WideToCodePage(cpUtf7, 0, Text);
    CutAtZero(bytes);
    return bytes;
}

std::wstring Utf7ToWide(const std::string& Data) {
    return CodePageToWide(cpUtf7, UpToZero(Data));
}

std::string WideToUtf8(const std::wstring& Text) {
    std::string bytes = WideToCodePage(cpUtf8, 0, Text);
    CutAtZero(bytes);
    return bytes;
}

std::wstring Utf8ToWide(const std::string& Data) {
    return CodePageToWide(cpUtf8, UpToZero(Data));
}

std::string WideToJis(const std::wstring& Text) {
    if (Text.empty()) return {};
    int length = ApiLength(Text.size());
    // Room for an escape before every other character and one at the end.
    int size = ApiLength(5 * Text.size() - Text.size() / 2 + 4 + 1);
    std::string bytes(static_cast<size_t>(size), '\0');
    int count = CodePageSystem().WideToMultiByte(cpJis, 0, Text.data(), length, bytes.data(), size,
                                                 nullptr, nullptr);
    if (count <= 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        bytes = WideToCodePage(cpJis, 0, Text);
        count = static_cast<int>(bytes.size());
    }
    if (count <= 0) {
        // Code page 50220 is missing (Wine has none).
        bytes = EncodeJisThroughEuc(Text);
    } else {
        bytes.resize(static_cast<size_t>(count));
    }
    CutAtZero(bytes);
    return bytes;
}

std::wstring JisToWide(const std::string& Data) {
    std::string_view bytes = UpToZero(Data);
    if (bytes.empty()) return {};
    std::wstring text = CodePageToWide(cpJis, bytes);
    if (text.empty()) text = DecodeJisThroughEuc(bytes);
    return text;
}

std::string WideToEuc(const std::wstring& Text) {
    std::string bytes = WideToCodePage(cpEuc, WC_COMPOSITECHECK, Text);
    CutAtZero(bytes);
    return bytes;
}

std::wstring EucToWide(const std::string& Data) {
    return CodePageToWide(cpEuc, UpToZero(Data));
}

std::string WideToAnsi(const std::wstring& Text) {
    std::string bytes = WideToCodePage(CP_ACP, WC_COMPOSITECHECK, Text);
    CutAtZero(bytes);
    return bytes;
}

std::wstring AnsiToWide(const std::string& Data) {
    return CodePageToWide(CP_ACP, UpToZero(Data));
}

bool NeedsUnicode(const std::wstring& Text) {
    BOOL usedDefault = FALSE;
    WideToCodePage(CP_ACP, WC_NO_BEST_FIT_CHARS, Text, &usedDefault);
    return usedDefault != FALSE;
}

std::wstring LineBreakText(unsigned char Kind) {
    switch (Kind) {
    case lbCr:
        return L"\r";
    case lbLf:
        return L"\n";
    default:
        return L"\r\n";
    }
}

// ---- the escaped 8-bit form ----

std::string WideToStored(const std::wstring& Text) {
    if (Text.empty()) return {};
    BOOL usedDefault = FALSE;
    std::string plain = WideToCodePage(CP_ACP, WC_NO_BEST_FIT_CHARS, Text, &usedDefault);
    // The plain conversion only when it gives the text back unchanged: that
    // also catches a best-fit mapping that the flag did not prevent.
    if (!usedDefault && Text.find(L'$') == std::wstring::npos &&
        CodePageToWide(CP_ACP, plain) == Text)
        return plain;

    // One code unit at a time, so that a character of unusual width (a
    // surrogate pair, a byte the code page reads as a lead byte) can never
    // shift the escapes onto the wrong characters.
    std::string stored;
    stored.reserve(plain.size() + 16);
    for (wchar_t c : Text) {
        std::string bytes = StoredBytesOf(c);
        if (bytes.empty())
            AppendEscape(stored, c);
        else
            stored += bytes;
    }
    return stored;
}

std::wstring StoredToWide(const std::string& Data) {
    std::wstring text = CodePageToWide(CP_ACP, Data);
    size_t from = text.find(L'$');
    if (from == std::wstring::npos) return text;
    size_t out = from;
    for (size_t in = from; in < text.size();) {
        if (text[in] == L'$' && in + 4 < text.size() && IsHexDigit(text[in + 1]) &&
            IsHexDigit(text[in + 2]) && IsHexDigit(text[in + 3]) && IsHexDigit(text[in + 4])) {
            unsigned value = 0;
            for (size_t k = 1; k <= 4; ++k)
                value = value * 16 + HexValue(text[in + k]);
            text[out++] = static_cast<wchar_t>(value);
            in += 5;
        } else {
            text[out++] = text[in++];
        }
    }
    text.resize(out);
    return text;
}

// ---- detection ----

TTextKind CodePageToTextKind(UINT CodePage) {
    switch (CodePage) {
    case 1200:
        return tkUtf16LENoBom;
    case 1201:
        return tkUtf16BENoBom;
    case 20932:
    case 51932:
    case 51936:
    case 51949:
        return tkEuc;
    case 50220:
    case 50221:
    case 50222:
    case 50225:
    case 50227:
        return tkJis;
    case cpUtf7:
        return tkUtf7;
    case cpUtf8:
        return tkUtf8NoBom;
    default:
        return tkAnsi;
    }
}

UINT DetectCodePage(const void* Buffer, int Length) {
    constexpr UINT unknown = 1252;
    if (!Buffer || Length <= 0) return unknown;
    // Not initialising COM here is deliberate: the caller owns the thread's
    // apartment, and without one we simply fall back.
    IMultiLanguage2* raw = nullptr;
    if (FAILED(CoCreateInstance(MultiLanguageClass, nullptr, CLSCTX_INPROC_SERVER,
                                MultiLanguage2Interface, reinterpret_cast<void**>(&raw))) ||
        !raw)
        return unknown;
    TMyComPtr<IMultiLanguage2> multiLanguage(raw);
    // https://learn.microsoft.com/en-us/previous-versions/windows/internet-explorer/ie-developer/platform-apis/aa741036(v=vs.85)
    std::vector<char> source(static_cast<const char*>(Buffer),
                             static_cast<const char*>(Buffer) + Length);
    INT size = Length;
    DetectEncodingInfo found{};
    INT scores = 1;
    if (FAILED(multiLanguage->DetectInputCodepage(0, 0, source.data(), &size, &found, &scores)) ||
        scores < 1)
        return unknown;
    return found.nCodePage;
}

TTextKind GuessTextKind(const void* Buffer, int Length) {
    const unsigned char* bytes = static_cast<const unsigned char*>(Buffer);
    if (!bytes || Length < 0) Length = 0;
    // Bytes that do not decode in the code page are still read in it: one
    // damaged character costs that character, not the whole file.
    return Utf16ByZeros(bytes, Length);
}

TTextKind DetectTextKind(const void* Buffer, int Length) {
    const unsigned char* bytes = static_cast<const unsigned char*>(Buffer);
    if (!bytes || Length < 0) Length = 0;
    if (Length >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return tkUtf8;
    if (Length >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return tkUtf16LE;
    if (Length >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return tkUtf16BE;
    // Where UTF-8 is the system code page, it is read as that.
    if (IsUtf8Text(bytes, Length)) return GetACP() == cpUtf8 ? tkAnsi : tkUtf8NoBom;
    TTextKind kind = CodePageToTextKind(DetectCodePage(Buffer, std::min(Length, kLanguageSample)));
    // The language detection's word on UTF-16 needs the zeros to agree.
    if (kind == tkUtf16LENoBom || kind == tkUtf16BENoBom) kind = tkAnsi;
    if (kind != tkAnsi) return kind;
    return GuessTextKind(Buffer, Length);
}

// ---- the hexadecimal listing ----

std::wstring HexDumpText(const void* Buffer, size_t Length) {
    const unsigned char* bytes = static_cast<const unsigned char*>(Buffer);
    if (!bytes) Length = 0;
    constexpr size_t perLine = 16;
    constexpr size_t hexWidth = 50;
    std::wstring dump;
    dump.reserve((Length + perLine - 1) / perLine * (hexWidth + 1 + perLine + 1));
    for (size_t start = 0; start < Length; start += perLine) {
        size_t count = std::min(perLine, Length - start);
        const unsigned char* line = bytes + start;

        std::wstring hex;
        for (size_t i = 0; i < count; ++i) {
            if (i == 8) hex += L"- ";
            hex += HexText(line[i], 2) + L" ";
        }
        hex.resize(hexWidth, L' ');

        std::string shown(perLine, ' ');
        for (size_t i = 0; i < count; ++i) {
            unsigned char b = line[i];
            bool hidden = b < 0x20 || b == 0x7F || b > 0xFC ||
                          (i == perLine - 1 && IsLeadByte(b)) ||
                          (b == 0xA0 && i > 0 && !IsLeadByte(line[i - 1]));
            shown[i] = hidden ? '.' : static_cast<char>(b);
        }

        dump += hex;
        dump += L'\t';
        dump += CodePageToWide(CP_ACP, shown);
        dump += L'\r';
        ProcessMessages();
    }
    return dump;
}
