// Stands in for a first pelk in the tests of the hand-over: it holds pelk's
// instance mutex and, when asked, shows pelk's main window with a message
// panel late, answers late, or ends without ever showing a window.
//
// pelk_first_standin RECORD SHOW_AFTER_MS BUSY_MS [END_AFTER_MS]
//   RECORD        every text handed to the panel is appended to this file
//                 (UTF-8, one line each) once it has been dealt with
//   SHOW_AFTER_MS the windows appear this long after the mutex; -1: never
//   BUSY_MS       after they appear, no message is answered for this long
//   END_AFTER_MS  without windows: ends this long after the mutex, and lets
//                 it go with that

#include <windows.h>
#include <shellapi.h>

#include <string>

namespace {

std::wstring FRecord;

std::string Utf8(const std::wstring& Text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, Text.c_str(), static_cast<int>(Text.size()),
                                      nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, Text.c_str(), static_cast<int>(Text.size()), bytes.data(), n,
                        nullptr, nullptr);
    return bytes;
}

void Record(const std::wstring& Text) {
    HANDLE file = CreateFileW(FRecord.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const std::string line = Utf8(Text) + "\n";
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
}

// The panel as pelk's: the text comes as UTF-7 through the ANSI window text.
LRESULT CALLBACK PanelProc(HWND Window, UINT Msg, WPARAM WParam, LPARAM LParam) {
    if (Msg != WM_SETTEXT) return DefWindowProcA(Window, Msg, WParam, LParam);
    const LRESULT result = DefWindowProcA(Window, Msg, WParam, LParam);
    const char* text = reinterpret_cast<const char*>(LParam);
    const int n = MultiByteToWideChar(65000, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(65000, 0, text, -1, wide.data(), n);
    wide.resize(wcslen(wide.c_str()));
    Record(wide);
    return result;
}

void RegisterClassNamed(const char* Name, WNDPROC Proc) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = Name;
    RegisterClassA(&wc);
}

int Number(int Argc, wchar_t** Argv, int Index, int Default) {
    return Index < Argc ? _wtoi(Argv[Index]) : Default;
}

} // namespace

int WINAPI wWinMain(HINSTANCE Instance, HINSTANCE, LPWSTR, int) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 4) return 2;
    FRecord = argv[1];
    const int showAfter = Number(argc, argv, 2, 0);
    const int busy = Number(argc, argv, 3, 0);
    const int endAfter = Number(argc, argv, 4, -1);

    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"yWO[nZlr83_");
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return 3;
    if (endAfter >= 0) {
        Sleep(static_cast<DWORD>(endAfter));
        return 0;
    }
    if (showAfter < 0) {
        // Until the test ends us.
        Sleep(INFINITE);
        return 0;
    }
    Sleep(static_cast<DWORD>(showAfter));

    RegisterClassNamed("StandInApplication", &DefWindowProcA);
    RegisterClassNamed("TRev_ERIREzeVuzirIr", &DefWindowProcA);
    RegisterClassNamed("TMyMessagePanel", &PanelProc);
    // As pelk's: the main form is owned by a hidden application window.
    HWND application = CreateWindowExA(0, "StandInApplication", "pelk", WS_POPUP, 0, 0, 0, 0,
                                       nullptr, nullptr, Instance, nullptr);
    HWND main = CreateWindowExA(0, "TRev_ERIREzeVuzirIr", "pelk", WS_OVERLAPPED, 0, 0, 100, 100,
                                application, nullptr, Instance, nullptr);
    CreateWindowExA(0, "TMyMessagePanel", "", WS_CHILD, 0, 0, 0, 0, main, nullptr, Instance,
                    nullptr);
    if (busy > 0) Sleep(static_cast<DWORD>(busy));

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
