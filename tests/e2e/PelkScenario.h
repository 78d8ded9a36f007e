#pragma once
// What the scenarios against pelk.exe share: its windows, the messages the
// shell sends it, and its settings file read back.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "E2eDriver.h"
#include "RealInput.h"
#include "TempDir.h"
#include "TestHelpers.h"
#include "lib/myIniFile.h"
#include "lib/myTextEncoding.h"
#include "lib/myWindow.h"

namespace e2e {

inline constexpr wchar_t kMainClass[] = L"TRev_ERIREzeVuzirIr";
// The tray icon's id and the message its mouse events come as.
inline constexpr WPARAM kTrayIconId = 13;
inline constexpr UINT kTrayMessage = 0x464;
// Generous: a loaded machine starts Wine processes slowly.
inline constexpr DWORD kWait = 20000;

// pelk's main form, once visible (or once made, when Visible is false).
inline HWND MainWindow(const TPelkRun& Run, bool Visible = true) {
    HWND main = WaitForWindow(kMainClass, L"", kWait, Run.ProcessId());
    if (main && Visible && !WaitForVisible(main, kWait)) return nullptr;
    return main;
}

// The hidden application window that owns the main form.
inline HWND ApplicationOf(HWND Main) {
    return GetWindow(Main, GW_OWNER);
}

inline std::wstring Quoted(const std::wstring& Text) {
    return L"\"" + Text + L"\"";
}

// A message as another process sends it, answered within the limit; the
// answer, or -1 when none came.
inline LRESULT SendWithin(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(Window, Msg, WParam, LParam, SMTO_NORMAL, kWait, &result)) return -1;
    return static_cast<LRESULT>(result);
}

// A settings file with these registered files, as UTF-8 with its mark.
inline void WriteSettings(const std::wstring& Path, const std::vector<std::wstring>& Files) {
    std::wstring text = L"[AppList]\r\n";
    for (const std::wstring& f : Files)
        text += f + L"\r\n";
    WriteBytes(Path, "\xEF\xBB\xBF" + WideToUtf8(text));
}

inline std::vector<std::wstring> SavedList(const std::wstring& Path) {
    TMyIniFile ini(Path, tkAuto);
    TMyWStrings lines;
    ini.ReadSectionLines(L"AppList", lines);
    return Items(lines);
}

// Whether Upper comes before Lower in the order of the top-level windows.
inline bool IsAbove(HWND Upper, HWND Lower) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == Upper) return true;
        if (w == Lower) return false;
    }
    return false;
}

// A visible window of the test over pelk's, to see pelk come above it.
class TCover {
  public:
    TCover() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"PelkTestCover";
        RegisterClassW(&wc);
        // Never active: the test's process takes no focus that pelk's
        // windows would have to win back.
        Window = CreateWindowExW(WS_EX_NOACTIVATE, wc.lpszClassName, L"cover", WS_POPUP, 0, 0, 800,
                                 600, nullptr, nullptr, wc.hInstance, nullptr);
        ShowWindow(Window, SW_SHOWNOACTIVATE);
    }
    TCover(const TCover&) = delete;
    TCover& operator=(const TCover&) = delete;
    ~TCover() { DestroyWindow(Window); }
    HWND Window;
};

// Every descendant of Parent, in the order EnumChildWindows gives them.
inline std::vector<HWND> Children(HWND Parent) {
    std::vector<HWND> found;
    EnumChildWindows(
        Parent,
        [](HWND Window, LPARAM Data) {
            reinterpret_cast<std::vector<HWND>*>(Data)->push_back(Window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The form's two list boxes: the running list on the left, the registered
// list on the right.
struct TLists {
    HWND Window = nullptr;
    HWND AppList = nullptr;
};

inline TLists ListsOf(HWND Main) {
    std::vector<std::pair<LONG, HWND>> boxes;
    for (HWND w : Children(Main)) {
        if (GetWindowClassName(w) != L"ListBox") continue;
        RECT r;
        GetWindowRect(w, &r);
        boxes.push_back({r.left, w});
    }
    TLists lists;
    if (boxes.size() != 2) return lists;
    const bool firstLeft = boxes[0].first < boxes[1].first;
    lists.Window = firstLeft ? boxes[0].second : boxes[1].second;
    lists.AppList = firstLeft ? boxes[1].second : boxes[0].second;
    return lists;
}

// Paths compare without regard to case, as the file system does.
inline std::wstring Upper(std::wstring Text) {
    if (!Text.empty()) CharUpperBuffW(Text.data(), static_cast<DWORD>(Text.size()));
    return Text;
}

// The items of a list box of pelk's, in order.
inline std::vector<std::wstring> ListTexts(HWND List) {
    std::vector<std::wstring> texts;
    const LRESULT count = SendWithin(List, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendWithin(List, LB_GETTEXTLEN, i, 0);
        if (length < 0) continue;
        // pelk may rebuild the list between the two messages: room for the
        // longest path, not only for the item that was there.
        std::wstring text(std::max<size_t>(static_cast<size_t>(length) + 1, 32768), L'\0');
        SendWithin(List, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(wcslen(text.c_str()));
        texts.push_back(text);
    }
    return texts;
}

// Waits until what was posted to the list's thread (to any of its windows)
// before now has been handled: a sent message would overtake it. The mark is
// a horizontal extent, which a list without a horizontal scroll bar keeps but
// never shows.
inline bool WaitForPosted(HWND List) {
    const LRESULT old = SendWithin(List, LB_GETHORIZONTALEXTENT, 0, 0);
    const WPARAM mark = old == 4321 ? 4322 : 4321;
    PostMessageW(List, LB_SETHORIZONTALEXTENT, mark, 0);
    const bool handled = WaitUntil(
        [&] { return SendWithin(List, LB_GETHORIZONTALEXTENT, 0, 0) == LRESULT(mark); }, kWait);
    SendWithin(List, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(old), 0);
    return handled;
}

// A click on an item as the mouse gives it, Ctrl held or not: the list takes
// the focus. The messages are posted, so they are handled in order with
// whatever is posted after them.
inline void ClickListItem(HWND List, int Index, bool Control = false) {
    RECT r = {};
    SendWithin(List, LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&r));
    const LPARAM at = MAKELPARAM(r.left + 4, r.top + 3);
    const WPARAM keys = Control ? MK_CONTROL : 0;
    PostMessageW(List, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
    PostMessageW(List, WM_LBUTTONUP, keys, at);
}

// A point over item Index of a list box, on the screen.
inline POINT ItemPoint(HWND List, int Index) {
    RECT r = {};
    SendWithin(List, LB_GETITEMRECT, Index, reinterpret_cast<LPARAM>(&r));
    POINT p = {r.left + 20, (r.top + r.bottom) / 2};
    ClientToScreen(List, &p);
    return p;
}

} // namespace e2e
