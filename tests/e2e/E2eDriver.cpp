/*
 * Implements the driver's helpers with plain Win32 calls. TPelkRun copies pelk.exe into its
 * temporary folder when it is made, starts it there, and when it goes ends a run that is still
 * going and closes the handle. WaitForWindow polls every 20 ms, enumerating top-level windows
 * through MatchWindow until one matches or the limit passes; the message-box helpers then read a
 * dialog's children by class. Copying and starting go through TryFor, which retries for up to five
 * seconds. Presses and closes are posted, so they return before the target handles them.
 */
#include "E2eDriver.h"

#include <cstdio>

namespace e2e {

namespace {

// Class names longer than 255 characters come back cut short; a failed call leaves the empty
// string.
std::wstring ClassOf(HWND Window) {
    wchar_t name[256] = {};
    GetClassNameW(Window, name, 256);
    return name;
}

// Sized from the reported length plus the terminator, then cut to the count GetWindowTextW
// actually copied, so a caption that shrank between the two calls leaves no trailing zeros.
std::wstring TextOf(HWND Window) {
    int length = GetWindowTextLengthW(Window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(GetWindowTextW(Window, text.data(), length + 1));
    return text;
}

// Carries the criteria into MatchWindow through EnumWindows' LPARAM and brings the first match
// back in Found; an empty Caption or a zero ProcessId matches any.
struct TSearch {
    const std::wstring* ClassName;
    const std::wstring* Caption;
    DWORD ProcessId;
    HWND Found;
};

// Returning FALSE stops EnumWindows at the first match; TRUE lets it go on to the next window.
BOOL CALLBACK MatchWindow(HWND Window, LPARAM Param) {
    auto* s = reinterpret_cast<TSearch*>(Param);
    if (ClassOf(Window) != *s->ClassName) return TRUE;
    if (!s->Caption->empty() && TextOf(Window) != *s->Caption) return TRUE;
    if (s->ProcessId) {
        DWORD pid = 0;
        GetWindowThreadProcessId(Window, &pid);
        if (pid != s->ProcessId) return TRUE;
    }
    s->Found = Window;
    return FALSE;
}

} // namespace

// Everything before the last backslash or slash of the running module's path: a\b\test.exe gives
// a\b.
std::wstring ExeFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p = path;
    return p.substr(0, p.find_last_of(L"\\/"));
}

// Wine on a loaded machine now and then fails to copy or start a program
// at once (see cmake/wine-run.sh); a second try a moment later succeeds.
// The failure is written to the test's output, so that it stays visible.
namespace {
// Calls Try until it succeeds, logging GetLastError after each failure, with 200 ms between tries;
// once 5000 ms have passed since the first try, a failure ends it with false. The unsigned
// difference of tick counts stays right across a GetTickCount wrap.
template <class TTry> bool TryFor(const char* What, TTry Try) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (Try()) return true;
        const DWORD error = GetLastError();
        std::fprintf(stderr, "%s failed with error %lu\n", What, error);
        if (GetTickCount() - start >= 5000) return false;
        Sleep(200);
    }
}
} // namespace

// A failed copy is only logged here; Start then fails after its own retries and returns false.
TPelkRun::TPelkRun() {
    TryFor("copying pelk.exe", [&] {
        return CopyFileW((ExeFolder() + L"\\pelk.exe").c_str(), ExePath().c_str(), FALSE) != FALSE;
    });
}

// A run still going is ended with exit code 99 and given up to 5 s to go before the handle is
// closed and the folder holding its copy is removed.
TPelkRun::~TPelkRun() {
    if (FProcess) {
        if (WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(FProcess, 99);
            WaitForSingleObject(FProcess, 5000);
        }
        CloseHandle(FProcess);
    }
}

bool TPelkRun::Start(const std::wstring& Arguments, int ShowCommand,
                     const std::wstring& CurrentFolder) {
    // The program path is quoted so that a folder with spaces stays one argument.
    std::wstring commandLine = L"\"" + ExePath() + L"\"";
    if (!Arguments.empty()) commandLine += L" " + Arguments;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    // With -1 the show command is left to the default.
    if (ShowCommand != -1) {
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = static_cast<WORD>(ShowCommand);
    }
    PROCESS_INFORMATION pi = {};
    // CreateProcessW may write into its command-line buffer, so it gets the string's own writable
    // data, not a literal.
    const bool started = TryFor("starting pelk.exe", [&] {
        return CreateProcessW(ExePath().c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                              nullptr,
                              CurrentFolder.empty() ? FDir.Path().c_str() : CurrentFolder.c_str(),
                              &si, &pi) != FALSE;
    });
    if (!started) return false;
    // Only the process handle is kept, for waiting and ending; the thread handle is not needed.
    CloseHandle(pi.hThread);
    // Started again in the same folder: the run before is over.
    if (FProcess) CloseHandle(FProcess);
    FProcess = pi.hProcess;
    FProcessId = pi.dwProcessId;
    return true;
}

// A zero limit only checks, without waiting.
DWORD TPelkRun::WaitForExit(DWORD TimeoutMs) {
    if (!FProcess || WaitForSingleObject(FProcess, TimeoutMs) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(FProcess, &code);
    return code;
}

// Searches afresh every 20 ms, since a window made after one enumeration is seen only by the next;
// with a zero limit it searches once.
HWND WaitForWindow(const std::wstring& ClassName, const std::wstring& Caption, DWORD TimeoutMs,
                   DWORD ProcessId) {
    DWORD start = GetTickCount();
    for (;;) {
        TSearch s{&ClassName, &Caption, ProcessId, nullptr};
        EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&s));
        if (s.Found) return s.Found;
        if (GetTickCount() - start >= TimeoutMs) return nullptr;
        Sleep(20);
    }
}

// Gives up at once if the window is destroyed while waiting, instead of using up the limit.
bool WaitForVisible(HWND Window, DWORD TimeoutMs) {
    DWORD start = GetTickCount();
    while (!IsWindowVisible(Window)) {
        if (!IsWindow(Window) || GetTickCount() - start >= TimeoutMs) return false;
        Sleep(20);
    }
    return true;
}

HWND WaitForMessageBox(const std::wstring& Caption, DWORD TimeoutMs, DWORD ProcessId) {
    HWND box = WaitForWindow(L"#32770", Caption, TimeoutMs, ProcessId);
    // Found as soon as it is made; its text and buttons are there once it shows.
    if (box && TimeoutMs > 0) WaitForVisible(box, TimeoutMs);
    return box;
}

std::wstring MessageBoxText(HWND Box) {
    // The text is the static control that is not the icon.
    for (HWND child = GetWindow(Box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) != L"Static") continue;
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) continue;
        std::wstring text = TextOf(child);
        if (!text.empty()) return text;
    }
    return {};
}

std::vector<std::wstring> MessageBoxButtons(HWND Box) {
    std::vector<std::wstring> buttons;
    for (HWND child = GetWindow(Box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) == L"Button" && IsWindowVisible(child)) buttons.push_back(TextOf(child));
    return buttons;
}

// Posts the click as the button itself would notify its dialog, so the call returns before the box
// closes; false when the box has no control with that id or the post fails.
bool PressButton(HWND Box, int Id) {
    HWND button = GetDlgItem(Box, Id);
    if (!button) return false;
    return PostMessageW(Box, WM_COMMAND, MAKEWPARAM(Id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(button)) != 0;
}

// Posted, not sent: the test does not wait for the window to handle it.
void CloseWindow(HWND Window) {
    PostMessageW(Window, WM_CLOSE, 0, 0);
}

} // namespace e2e
