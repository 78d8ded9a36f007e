// Text files: any bytes read without a crash, with a kind from the list, and
// as that kind says; any text written in a kind reads back equal where the
// kind can hold it.

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "PropsCore.h"
#include "PropsGen.h"
#include "lib/myTextEncoding.h"
#include "lib/myTextFile.h"

namespace {

// The code page that the tkEuc kind is encoded and decoded with here, and that the JIS check in
// CharHeld borrows.
constexpr UINT cpEuc = 20932;

std::wstring FilePath() {
    // Every property writes and reads this one file in the run's folder, so each input overwrites
    // the last one's file.
    return PropsFolder() + L"\\text.txt";
}

std::string KindName(TTextKind Kind) {
    static const char* const names[] = {
        "tkAuto", "tkAnsi",      "tkUtf16LE", "tkUtf16LENoBom", "tkUtf16BE", "tkUtf16BENoBom",
        "tkUtf8", "tkUtf8NoBom", "tkUtf7",    "tkJis",          "tkEuc",     "tkHexDump"};
    // The array follows the enum's order from tkAuto to tkHexDump, so kinds past it are shown by
    // number: 12 gives "kind 12".
    return Kind <= tkHexDump ? names[Kind] : "kind " + std::to_string(Kind);
}

bool StartsWithMark(const std::string& Bytes) {
    // The three byte-order marks, in this order: UTF-8, UTF-16 little-endian, UTF-16 big-endian.
    return Bytes.starts_with("\xEF\xBB\xBF") || Bytes.starts_with("\xFF\xFE") ||
           Bytes.starts_with("\xFE\xFF");
}

std::string UpToZero(const std::string& Bytes) {
    // With no zero byte, find gives npos and substr keeps the whole string.
    return Bytes.substr(0, Bytes.find('\0'));
}

std::wstring Utf16Reference(const std::string& Bytes, bool BigEndian) {
    std::wstring text;
    // The condition is i < size, so an odd last byte is paired with a zero: the little-endian
    // bytes "A\0B" give "AB".
    for (size_t i = 0; i + 1 < Bytes.size() + 1; i += 2) {
        const unsigned first = static_cast<unsigned char>(Bytes[i]);
        const unsigned second = i + 1 < Bytes.size() ? static_cast<unsigned char>(Bytes[i + 1]) : 0;
        const wchar_t unit =
            static_cast<wchar_t>(BigEndian ? (first << 8 | second) : (second << 8 | first));
        // A zero unit ends the text, as the "zero" rule in CheckAnyBytes asks of the reader.
        if (unit == 0) break;
        text += unit;
    }
    return text;
}

// ---- which characters a kind can hold, by the system's own converters ----

enum THolder { hAnsi, hEuc, hJis, hCount };

bool CharHeld(THolder Holder, wchar_t c) {
    // A surrogate half alone has no encoding in any of these code pages, so it is never held.
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    const std::wstring one(1, c);
    std::string bytes;
    const UINT codePage = Holder == hAnsi ? CP_ACP : cpEuc;
    // Held only if the character encodes and then decodes back to itself, so a converter that maps
    // it to some other character does not count.
    if (!SystemEncode(codePage, one, bytes) || SystemDecode(codePage, bytes) != one) return false;
    if (Holder != hJis) return true;
    // ISO-2022-JP holds ASCII (without its own shift codes) and JIS X 0208.
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    // The one-byte case is ASCII without ESC, SO and SI, which would read as shift sequences.
    if (bytes.size() == 1) return b0 < 0x80 && b0 != 0x1B && b0 != 0x0E && b0 != 0x0F;
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    // Two bytes both in A1..FE is the EUC form of a JIS X 0208 character; EUC sequences led by
    // 0x8E or 0x8F, and longer ones, are refused.
    return bytes.size() == 2 && b0 >= 0xA1 && b0 <= 0xFE && b1 >= 0xA1 && b1 <= 0xFE;
}

bool Held(THolder Holder, wchar_t c) {
    // -1 unknown, 0 no, 1 yes; the code page is the process's for its lifetime.
    static std::array<std::unique_ptr<signed char[]>, hCount> known;
    if (!known[Holder]) {
        known[Holder].reset(new signed char[0x10000]);
        std::fill(known[Holder].get(), known[Holder].get() + 0x10000, -1);
    }
    // The cast makes any wchar_t an index from 0 to 0xFFFF.
    signed char& k = known[Holder][static_cast<unsigned short>(c)];
    if (k < 0) k = CharHeld(Holder, c) ? 1 : 0;
    return k == 1;
}

std::wstring KeepHeld(THolder Holder, const std::wstring& Text) {
    std::wstring kept;
    for (wchar_t c : Text)
        if (Held(Holder, c)) kept += c;
    return kept;
}

// A text that Kind can hold, made from Text: characters the kind cannot
// hold are dropped, and an "a" goes in front where the written bytes would
// begin with a byte-order mark (a mark overrides the kind, as it should).
// A leading U+FEFF is the mark itself and is written as none: not held.
std::wstring HeldText(TTextKind Kind, std::wstring Text) {
    // First drop what the kind cannot hold; UTF-16 and tkAuto keep every character.
    switch (Kind) {
    case tkAnsi:
        Text = KeepHeld(hAnsi, Text);
        break;
    case tkEuc:
        Text = KeepHeld(hEuc, Text);
        break;
    case tkJis:
        Text = KeepHeld(hJis, Text);
        break;
    case tkUtf8:
    case tkUtf8NoBom: {
        // UTF-8 has no form for a lone surrogate.
        std::wstring kept;
        // A high half followed by a low half is kept as a pair; any other half is dropped, so
        // "\xD800x" keeps only "x".
        for (size_t i = 0; i < Text.size(); ++i) {
            const wchar_t c = Text[i];
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 &&
                Text[i + 1] <= 0xDFFF) {
                kept += c;
                kept += Text[++i];
            } else if (c < 0xD800 || c > 0xDFFF) {
                kept += c;
            }
        }
        Text = kept;
        break;
    }
    default:
        break;
    }
    // The reader would take a leading U+FEFF as the mark, so "a" goes ahead of it.
    if (Text.starts_with(L'\xFEFF')) Text.insert(0, 1, L'a');
    std::string bytes;
    // Encode as the kind would, to see whether the bytes begin with a mark even though the text
    // does not start with U+FEFF.
    switch (Kind) {
    case tkAnsi:
        SystemEncode(CP_ACP, Text, bytes);
        break;
    case tkEuc:
        SystemEncode(cpEuc, Text, bytes);
        break;
    case tkUtf16LENoBom:
        // Two units give four bytes, enough for the three-byte UTF-8 mark; StartsWithMark looks at
        // nothing further.
        bytes = Utf16Bytes(Text.substr(0, 2), false);
        break;
    case tkUtf16BENoBom:
        bytes = Utf16Bytes(Text.substr(0, 2), true);
        break;
    default:
        break;
    }
    // After the "a" the bytes begin with that letter, so no mark can start them.
    if (StartsWithMark(bytes)) Text.insert(0, 1, L'a');
    return Text;
}

// ---- any bytes ----

TPropInput AnyBytes(TPropRandom& Random) {
    TPropInput input;
    // Random bytes, zeros and marks included, at most in the measure RandomBytes gives 80.
    input.Bytes = RandomBytes(Random, 80);
    // Mostly detection; also every kind given, and kinds past the list.
    input.Numbers.push_back(Random.Chance(50) ? tkAuto : Random.Between(0, 13));
    return input;
}

// The hexadecimal part of a listing read back into bytes.
bool ListingBytes(const std::wstring& Listing, std::string& Bytes, std::string& Why) {
    Bytes.clear();
    size_t start = 0;
    while (start < Listing.size()) {
        const size_t end = Listing.find(L'\r', start);
        if (end == std::wstring::npos) {
            Why = "a line without its CR";
            return false;
        }
        const std::wstring line = Listing.substr(start, end - start);
        if (line.size() < 51 || line[50] != L'\t') {
            Why = "a line without its tab at column 50";
            return false;
        }
        for (size_t i = 0; i < 50;) {
            if (line[i] == L' ' || line[i] == L'-') {
                ++i;
                continue;
            }
            auto digit = [](wchar_t c) {
                return c >= L'0' && c <= L'9'   ? c - L'0'
                       : c >= L'a' && c <= L'f' ? c - L'a' + 10
                                                : -1;
            };
            const int high = digit(line[i]);
            // A digit in column 49 has no partner inside the hexadecimal part, so it counts as
            // stray.
            const int low = i + 1 < 50 ? digit(line[i + 1]) : -1;
            if (high < 0 || low < 0) {
                Why = "a stray character in the hexadecimal part";
                return false;
            }
            // Only lowercase digits count: "4f" gives 4 * 16 + 15 = 79.
            Bytes += static_cast<char>(high * 16 + low);
            i += 2;
        }
        start = end + 1;
    }
    return true;
}

TPropVerdict CheckAnyBytes(const TPropInput& Input) {
    const std::string& bytes = Input.Bytes;
    const auto given = static_cast<TTextKind>(Input.Numbers.at(0));
    if (!PutFile(FilePath(), bytes)) return Fail("set-up", "cannot write the file");
    TTextKind kind = given;
    std::wstring text;
    // The kind goes in as asked and comes back as the one the reader chose.
    LoadTextFile(FilePath(), kind, text);
    const std::string context = " (given " + KindName(given) + ", read " + KindName(kind) + ")";

    // An empty file must give no text and leave the kind as given, even tkAuto.
    if (bytes.empty()) {
        if (!text.empty() || kind != given)
            return Fail("empty file", "an empty file gave text or changed the kind" + context);
        return Pass();
    }
    // With a listing, every byte of the file must come back through ListingBytes.
    if (given == tkHexDump) {
        if (kind != tkHexDump) return Fail("listing", "the listing's kind changed" + context);
        std::string listed;
        std::string why;
        if (!ListingBytes(text, listed, why)) return Fail("listing", why + context);
        if (listed != bytes)
            return Fail("listing", "the listing shows other bytes: " + ShowBytes(listed) + context);
        return Pass();
    }
    // Any other kind read must be a real one: tkAuto and tkHexDump are not results.
    if (kind < tkAnsi || kind > tkEuc)
        return Fail("kind", "the kind read is not one of the list" + context);
    // A mark overrides what was given: given tkAnsi, the bytes FF FE 41 00 must read as tkUtf16LE.
    TTextKind expected = given > tkHexDump ? tkAuto : given;
    size_t skip = 0;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        expected = tkUtf8;
        skip = 3;
    } else if (bytes.starts_with("\xFF\xFE")) {
        expected = tkUtf16LE;
        skip = 2;
    } else if (bytes.starts_with("\xFE\xFF")) {
        expected = tkUtf16BE;
        skip = 2;
    }
    if (expected != tkAuto && kind != expected)
        return Fail("kind", "the kind read is not the one given or marked" + context);
    if (text.find(L'\0') != std::wstring::npos)
        return Fail("zero", "the text holds a zero: reading must stop there" + context);

    // What the kind says the bytes are, by the system's converters.
    const std::string body = bytes.substr(skip);
    std::wstring reference;
    bool known = true;
    switch (kind) {
    case tkAnsi:
        // Decoding stops at the first zero byte, like the reader.
        reference = SystemDecode(CP_ACP, UpToZero(bytes));
        break;
    case tkUtf8:
    case tkUtf8NoBom:
        reference = SystemDecode(CP_UTF8, UpToZero(body));
        break;
    case tkUtf16LE:
    case tkUtf16LENoBom:
    case tkUtf16BE:
    case tkUtf16BENoBom:
        // UTF-16 stops at a zero unit instead, since zero bytes are common inside its units.
        reference = Utf16Reference(body, kind == tkUtf16BE || kind == tkUtf16BENoBom);
        break;
    case tkUtf7:
        reference = SystemDecode(CP_UTF7, UpToZero(bytes));
        break;
    case tkEuc:
        reference = SystemDecode(cpEuc, UpToZero(bytes));
        break;
    default:
        known = false; // ISO-2022-JP goes partly through a layer of our own
        break;
    }
    if (known && text != reference)
        return Fail("decoding", "read " + Show(text) + ", the kind's decoding gives " +
                                    Show(reference) + context);
    return Pass();
}

// ---- round trip ----

TPropInput RoundTrip(TPropRandom& Random) {
    TPropInput input;
    const TTextKind kind =
        Random.Chance(30) ? tkAuto : static_cast<TTextKind>(Random.Between(tkAnsi, tkEuc));
    const std::wstring text = RandomText(Random, {.MaxLength = 40});
    std::wstring noZero;
    for (wchar_t c : text)
        if (c != L'\0') noZero += c;
    input.Texts.push_back(HeldText(kind, noZero));
    input.Numbers.push_back(kind);
    return input;
}

TPropVerdict CheckRoundTrip(const TPropInput& Input) {
    const std::wstring& text = Input.Texts.at(0);
    const auto kind = static_cast<TTextKind>(Input.Numbers.at(0));
    if (!SaveTextFile(FilePath(), text, kind))
        return Fail("save", "SaveTextFile failed with " + KindName(kind));
    // Under tkAuto the failure is grouped by what AutoWriteCause says of the text, else by the
    // kind.
    const std::string cause = kind == tkAuto ? AutoWriteCause(text) : KindName(kind);
    std::vector<TTextKind> readers{kind};
    // Kinds written with a mark must also read back under detection.
    if (kind == tkUtf16LE || kind == tkUtf16BE || kind == tkUtf8) readers.push_back(tkAuto);
    for (TTextKind reader : readers) {
        TTextKind read = reader;
        std::wstring back;
        LoadTextFile(FilePath(), read, back);
        if (back != text)
            return Fail(cause, "written with " + KindName(kind) + ", read with " +
                                   KindName(reader) + " as " + KindName(read) + ": " + Show(text) +
                                   " came back as " + Show(back) + " from the bytes " +
                                   ShowBytes(GetFile(FilePath())));
        // Under tkAuto the kind read may be any; only the text must match.
        if (kind != tkAuto && read != kind)
            return Fail(cause, "written with " + KindName(kind) + ", read as " + KindName(read));
    }
    return Pass();
}

} // namespace

void AddTextFileProperties(std::vector<TProperty>& List) {
    // The names here are what --only matches and --list prints.
    List.push_back({"textfile.anybytes",
                    "any bytes read without a crash, with a kind from the list, decoded as that "
                    "kind says (a listing shows every byte)",
                    AnyBytes, CheckAnyBytes});
    List.push_back({"textfile.roundtrip",
                    "a text written in a kind that can hold it reads back equal (tkAuto: any "
                    "text without U+0000)",
                    RoundTrip, CheckRoundTrip});
}
