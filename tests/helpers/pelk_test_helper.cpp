// A small program that the unit tests start: it owns windows that the window
// queries look at from another process, and leaves a marker file to show
// that the shell started it with the arguments it was given.

#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>
#include <vector>

#include "HelperNames.h"

namespace {

std::vector<std::wstring> Arguments() {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> result;
    if (!args) return result;
    for (int i = 0; i < count; ++i)
        result.emplace_back(args[i]);
    LocalFree(args);
    return result;
}

std::string Utf8(const std::wstring& Text) {
    if (Text.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), bytes.data(), n,
                        nullptr, nullptr);
    return bytes;
}

// Written beside the target and renamed, so that a test waiting for the
// file never reads half of it.
int WriteMarker(const std::wstring& Path, const std::vector<std::wstring>& Words) {
    std::string bytes;
    for (const std::wstring& w : Words)
        bytes += Utf8(w) + "\n";
    std::wstring partial = Path + L".partial";
    HANDLE h = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 2;
    DWORD written = 0;
    BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    if (!ok || !MoveFileExW(partial.c_str(), Path.c_str(), MOVEFILE_REPLACE_EXISTING)) return 3;
    return 0;
}

LRESULT CALLBACK HiddenProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    if (Message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(Window, Message, WParam, LParam);
}

HWND MakeWindow(const wchar_t* ClassName, HINSTANCE Instance) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &HiddenProc;
    wc.hInstance = Instance;
    wc.lpszClassName = ClassName;
    RegisterClassW(&wc);
    return CreateWindowExW(0, ClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                           Instance, nullptr);
}

HWND MakeControl(const wchar_t* ClassName, const wchar_t* Text, DWORD Style, HWND Parent, int Id,
                 int Left, int Top, int Width, int Height) {
    return CreateWindowExW(0, ClassName, Text, WS_CHILD | Style, Left, Top, Width, Height, Parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(Id)), nullptr, nullptr);
}

INT_PTR CALLBACK DialogProc(HWND Dialog, UINT Message, WPARAM, LPARAM) {
    if (Message != WM_INITDIALOG) return FALSE;
    using namespace helper;
    SetWindowPos(Dialog, HWND_TOPMOST, kDialogLeft, kDialogTop, 420, 260, SWP_SHOWWINDOW);
    HWND group = MakeControl(L"BUTTON", L"enabled", WS_VISIBLE | BS_GROUPBOX, Dialog, kEnabledGroup,
                             10, 10, 190, 80);
    // Created empty and filled afterwards, so that only the control itself
    // knows its text: the system keeps no copy that another process could read.
    HWND edit =
        MakeControl(L"EDIT", L"", WS_VISIBLE | WS_BORDER, group, kEnabledEdit, 10, 25, 170, 24);
    SetWindowTextW(edit, kEditText);
    group = MakeControl(L"BUTTON", L"disabled", WS_VISIBLE | BS_GROUPBOX, Dialog, kDisabledGroup,
                        10, 100, 190, 80);
    MakeControl(L"EDIT", L"", WS_VISIBLE | WS_BORDER | WS_DISABLED, group, kDisabledEdit, 10, 25,
                170, 24);
    MakeControl(L"EDIT", L"", WS_BORDER, Dialog, kHiddenEdit, 220, 10, 180, 24);
    MakeControl(L"EDIT", L"", WS_VISIBLE | WS_BORDER | WS_DISABLED, Dialog, kUpperEdit, 220, 60,
                180, 40);
    MakeControl(L"EDIT", L"", WS_VISIBLE | WS_BORDER | WS_DISABLED, Dialog, kLowerEdit, 240, 80,
                160, 40);
    // Tests find the dialog by its caption: only once it is complete.
    SetWindowTextW(Dialog, kDialogCaption);
    return TRUE;
}

// An empty dialog template; the dialog places and fills itself.
struct TDialogTemplate {
    DLGTEMPLATE Header;
    WORD Menu;
    WORD ClassName;
    WORD Title;
};

int RunWindows(HINSTANCE Instance) {
    TDialogTemplate dialog = {};
    dialog.Header.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    dialog.Header.dwExtendedStyle = WS_EX_TOPMOST;
    if (!CreateDialogIndirectParamW(Instance, &dialog.Header, nullptr, &DialogProc, 0)) return 4;
    // Made last: once tests see it, everything is in place.
    if (!MakeWindow(helper::kHiddenClass, Instance)) return 4;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

int RunHiddenWindows(HINSTANCE Instance, const std::wstring& CountText) {
    const long count = std::wcstol(CountText.c_str(), nullptr, 10);
    if (count < 1 || count > 10000) return 1;
    WNDCLASSW wc = {};
    wc.lpfnWndProc = &HiddenProc;
    wc.hInstance = Instance;
    wc.lpszClassName = helper::kHiddenOnlyClass;
    if (!RegisterClassW(&wc)) return 4;
    for (long i = 1; i <= count; ++i) {
        const wchar_t* caption = i == count ? helper::kLastHiddenCaption : L"";
        if (!CreateWindowExW(0, helper::kHiddenOnlyClass, caption, WS_OVERLAPPEDWINDOW, 0, 0, 100,
                             100, nullptr, nullptr, Instance, nullptr))
            return 4;
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

int RunHold(HINSTANCE Instance, const std::wstring& Path) {
    HANDLE file = CreateFileW(Path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    // Made once the file is held: a test that sees it may count on that.
    if (!MakeWindow(helper::kHoldClass, Instance)) return 4;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    CloseHandle(file);
    return 0;
}

int RunHung(HINSTANCE Instance) {
    if (!MakeWindow(helper::kHungClass, Instance)) return 4;
    for (;;)
        Sleep(INFINITE);
}

} // namespace

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE, LPSTR, int) {
    std::vector<std::wstring> args = Arguments();
    if (args.size() >= 3 && args[1] == helper::kMarkerSwitch)
        return WriteMarker(args[2], std::vector<std::wstring>(args.begin() + 3, args.end()));
    if (args.size() == 2 && args[1] == helper::kWindowsSwitch) return RunWindows(Instance);
    if (args.size() == 2 && args[1] == helper::kHangSwitch) return RunHung(Instance);
    if (args.size() == 3 && args[1] == helper::kHoldSwitch) return RunHold(Instance, args[2]);
    if (args.size() == 3 && args[1] == helper::kHiddenWindowsSwitch)
        return RunHiddenWindows(Instance, args[2]);
    return 1;
}
