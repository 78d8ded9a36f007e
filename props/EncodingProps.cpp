// The escaped 8-bit form in which lists keep their items, and the UTF-7 text
// that a second start hands over as a window text.

#include <windows.h>

#include <string>
#include <vector>

#include "PropsCore.h"
#include "PropsGen.h"
#include "lib/myTextEncoding.h"

namespace {

// ---- the escaped 8-bit form ----

TPropInput AnyText(TPropRandom& Random) {
    TPropInput input;
    input.Texts.push_back(RandomText(Random, {.MaxLength = 32, .Zero = true}));
    return input;
}

TPropVerdict CheckStored(const TPropInput& Input) {
    const std::wstring& text = Input.Texts.at(0);
    const std::string stored = WideToStored(text);
    const std::wstring back = StoredToWide(stored);
    if (back != text)
        return Fail(HasLoneSurrogate(text) ? "lone surrogate" : "round trip",
                    Show(text) + " stored as " + ShowBytes(stored) + " came back as " + Show(back));
    // A text that the code page holds, without "$", is stored as its plain conversion.
    std::string plain;
    if (text.find(L'$') == std::wstring::npos && SystemEncode(CP_ACP, text, plain) &&
        SystemDecode(CP_ACP, plain) == text && stored != plain)
        return Fail("plain form", Show(text) + " stored as " + ShowBytes(stored) +
                                      " instead of its code-page bytes " + ShowBytes(plain));
    return Pass();
}

// ---- the hand-over ----

// A hidden window of our own stands for the panel that receives the text:
// the text travels as an ANSI window text, as SendMessageA(WM_SETTEXT) sends it.
HWND Receiver() {
    static HWND window = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PelkPropsReceiver";
        RegisterClassW(&wc);
        return CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               wc.hInstance, nullptr);
    }();
    return window;
}

TPropInput HandOverText(TPropRandom& Random) {
    TPropInput input;
    // A command line cannot hold U+0000; anything else may come.
    input.Texts.push_back(RandomText(Random, {.MaxLength = 48}));
    return input;
}

TPropVerdict CheckHandOver(const TPropInput& Input) {
    const std::wstring& text = Input.Texts.at(0);
    const std::string sent = WideToUtf7(text);
    for (char c : sent)
        if (c <= 0)
            return Fail("not 7-bit",
                        Show(text) + " gives UTF-7 bytes outside ASCII: " + ShowBytes(sent));
    HWND window = Receiver();
    if (!window) return Fail("set-up", "no window to receive the text");
    SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(sent.c_str()));
    const int length = GetWindowTextLengthA(window);
    std::string received(static_cast<size_t>(length) + 1, '\0');
    received.resize(static_cast<size_t>(GetWindowTextA(window, received.data(), length + 1)));
    if (received != sent)
        return Fail("window text",
                    "sent " + ShowBytes(sent) + ", the window holds " + ShowBytes(received));
    const std::wstring arrived = Utf7ToWide(received);
    if (arrived != text)
        return Fail(HasLoneSurrogate(text) ? "lone surrogate" : "utf-7 round trip",
                    Show(text) + " sent as " + ShowBytes(sent) + " arrived as " + Show(arrived));
    return Pass();
}

} // namespace

void AddEncodingProperties(std::vector<TProperty>& List) {
    List.push_back({"stored.roundtrip",
                    "the escaped 8-bit form gives back any wide text, and is the plain "
                    "code-page text where that holds it",
                    AnyText, CheckStored});
    List.push_back({"handover.utf7",
                    "any text without U+0000 sent as UTF-7 through a window text arrives equal "
                    "(WideToUtf7, SendMessageA(WM_SETTEXT), Utf7ToWide)",
                    HandOverText, CheckHandOver});
}
