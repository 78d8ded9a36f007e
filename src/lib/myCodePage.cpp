/*
 * Converts between UTF-16 text and code-page bytes through a replaceable TMyCodePageSystem, which
 * by default forwards to the Windows calls. Each conversion resolves CP_ACP to a number, cuts the
 * caller's flags down to what that code page takes, then calls the system twice: once without a
 * buffer to learn the size, once to fill it. SetCodePageSystem swaps the system for a test.
 * Lengths beyond INT_MAX raise ERangeError before any call is made.
 */
#include "lib/myCodePage.h"

#include <climits>
#include <utility>

#include "lib/myErrors.h"

namespace {

constexpr UINT cpUtf7 = 65000;
constexpr UINT cpUtf8 = 65001;

// The system API counts in int; a longer text cannot be handed over whole.
int ApiLength(size_t Length) {
    // A string of 3 GiB raises here instead of wrapping into a negative int.
    if (Length > static_cast<size_t>(INT_MAX)) throw ERangeError("text too long to convert");
    return static_cast<int>(Length);
}

class TSystemCodePages : public TMyCodePageSystem {
  public:
    int WideToMultiByte(UINT CodePage, DWORD Flags, const wchar_t* Text, int Length, char* Bytes,
                        int Size, const char* DefaultChar, BOOL* UsedDefault) override {
        return ::WideCharToMultiByte(CodePage, Flags, Text, Length, Bytes, Size, DefaultChar,
                                     UsedDefault);
    }
    int MultiByteToWide(UINT CodePage, DWORD Flags, const char* Bytes, int Length, wchar_t* Text,
                        int Size) override {
        return ::MultiByteToWideChar(CodePage, Flags, Bytes, Length, Text, Size);
    }
};

// Not owned; null means the built-in system. A replacement must outlive its use, until the
// previous one is put back.
TMyCodePageSystem* GCodePageSystem = nullptr;

TMyCodePageSystem& SystemCodePages() {
    // Built on first use and shared by every conversion that has no replacement set.
    static TSystemCodePages system;
    return system;
}

UINT CodePageNumber(UINT CodePage) {
    // Resolved before the flag rules below, since they compare numbers: CP_ACP is 0 and would
    // match none of them even when the system code page is UTF-8.
    return CodePage == CP_ACP ? GetACP() : CodePage;
}

// https://learn.microsoft.com/windows/win32/api/stringapiset/nf-stringapiset-widechartomultibyte
// These code pages fail a conversion given any flag at all.
bool RefusesFlags(UINT CodePage) {
    return (CodePage >= 50220 && CodePage <= 50229) || (CodePage >= 57002 && CodePage <= 57011) ||
           CodePage == cpUtf7 || CodePage == 42;
}

// These take only the flag that makes an invalid sequence an error, and no
// default character.
bool TakesOnlyErrorFlag(UINT CodePage) {
    return CodePage == cpUtf8 || CodePage == 54936;
}

DWORD FlagsFor(UINT CodePage, DWORD Flags, DWORD ErrorFlag) {
    if (RefusesFlags(CodePage)) return 0;
    // Only the error flag survives: WC_ERR_INVALID_CHARS | WC_NO_BEST_FIT_CHARS given for code
    // page 65001 passes just WC_ERR_INVALID_CHARS.
    if (TakesOnlyErrorFlag(CodePage)) return Flags & ErrorFlag;
    return Flags;
}

bool TakesDefaultChar(UINT CodePage) {
    return !RefusesFlags(CodePage) && !TakesOnlyErrorFlag(CodePage);
}

} // namespace

TMyCodePageSystem& CodePageSystem() {
    return GCodePageSystem ? *GCodePageSystem : SystemCodePages();
}

TMyCodePageSystem* SetCodePageSystem(TMyCodePageSystem* System) {
    return std::exchange(GCodePageSystem, System);
}

std::wstring CodePageToWide(UINT CodePage, std::string_view Bytes) {
    if (Bytes.empty()) return {};
    const UINT codePage = CodePageNumber(CodePage);
    TMyCodePageSystem& system = CodePageSystem();
    int length = ApiLength(Bytes.size());
    int count = system.MultiByteToWide(codePage, 0, Bytes.data(), length, nullptr, 0);
    // A size of 0 is a failed conversion, so nothing is allocated.
    if (count <= 0) return {};
    std::wstring text(static_cast<size_t>(count), L'\0');
    count = system.MultiByteToWide(codePage, 0, Bytes.data(), length, text.data(), count);
    // The filling call may still fail; the text then becomes empty rather than a string of zeros.
    text.resize(static_cast<size_t>(count > 0 ? count : 0));
    return text;
}

bool DecodesStrictly(UINT CodePage, std::string_view Bytes) {
    const UINT codePage = CodePageNumber(CodePage);
    // Code pages that refuse every flag cannot be asked with MB_ERR_INVALID_CHARS, so they answer
    // false.
    if (Bytes.empty() || RefusesFlags(codePage)) return false;
    // Only the size query is made: a count above zero means no invalid sequence was met.
    return CodePageSystem().MultiByteToWide(codePage, MB_ERR_INVALID_CHARS, Bytes.data(),
                                            ApiLength(Bytes.size()), nullptr, 0) > 0;
}

std::string WideToCodePage(UINT CodePage, DWORD Flags, std::wstring_view Text, BOOL* UsedDefault) {
    if (UsedDefault) *UsedDefault = FALSE;
    if (Text.empty()) return {};
    const UINT codePage = CodePageNumber(CodePage);
    const DWORD flags = FlagsFor(codePage, Flags, WC_ERR_INVALID_CHARS);
    // The default character is asked for only when the caller wants UsedDefault and the code page
    // takes one.
    const bool askDefault = UsedDefault && TakesDefaultChar(codePage);
    const char* defaultChar = askDefault ? "\x01" : nullptr;
    BOOL* used = askDefault ? UsedDefault : nullptr;
    TMyCodePageSystem& system = CodePageSystem();
    int length = ApiLength(Text.size());
    std::string bytes;
    int count =
        system.WideToMultiByte(codePage, flags, Text.data(), length, nullptr, 0, defaultChar, used);
    if (count > 0) {
        bytes.assign(static_cast<size_t>(count), '\0');
        count = system.WideToMultiByte(codePage, flags, Text.data(), length, bytes.data(), count,
                                       defaultChar, used);
        bytes.resize(static_cast<size_t>(count > 0 ? count : 0));
    }
    // Without a default character, the bytes are converted back and compared with Text. Empty
    // bytes from a failed conversion differ from a nonempty text, so a failure also reports
    // UsedDefault.
    if (UsedDefault && !askDefault) *UsedDefault = CodePageToWide(codePage, bytes) != Text;
    return bytes;
}
