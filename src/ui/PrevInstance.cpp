#include "ui/PrevInstance.h"

#include "controls/myMessagePanel.h"
#include "lib/myMessageBox.h"
#include "lib/myParam.h"
#include "lib/myTextEncoding.h"
#include "lib/myWindow.h"
#include "lib/myTexts.h"

namespace {

// How often the window search is repeated while the first instance starts.
constexpr DWORD kPollMs = 100;
// How long a receiver that let the hand-over wait must take to answer a
// plain message, to tell a person's dialog from a program that hangs.
constexpr DWORD kProbeMs = 2000;
constexpr wchar_t kGrabHandleClassName[] = L"TGrabHandle";

// The class name as the ANSI call gives it, so that the comparison is of
// the same bytes whoever registered the class.
std::string AnsiClassName(HWND Window) {
    char name[257] = {};
    GetClassNameA(Window, name, 256);
    return name;
}

const std::string& PanelClassNameA() {
    static const std::string name = WideToAnsi(kMessagePanelClassName);
    return name;
}

BOOL CALLBACK FindGrabHandle(HWND Child, LPARAM Param) {
    if (GetWindowClassName(Child) != kGrabHandleClassName) return TRUE;
    *reinterpret_cast<bool*>(Param) = true;
    return FALSE;
}

struct TMainWindowSearch {
    const std::wstring& ClassName;
    HWND Found;
};

BOOL CALLBACK FindMainWindow(HWND Window, LPARAM Param) {
    auto& search = *reinterpret_cast<TMainWindowSearch*>(Param);
    if (GetWindowClassName(Window) != search.ClassName) return TRUE;
    bool designed = false;
    EnumChildWindows(Window, &FindGrabHandle, reinterpret_cast<LPARAM>(&designed));
    if (designed) return TRUE;
    search.Found = Window;
    return FALSE;
}

BOOL CALLBACK FindPanel(HWND Child, LPARAM Param) {
    if (AnsiClassName(Child) != PanelClassNameA()) return TRUE;
    *reinterpret_cast<HWND*>(Param) = Child;
    return FALSE;
}

// The message for files that a second start could not hand over.
std::wstring NotRegisteredMessage(const std::wstring& Verdict, TMyWStrings& Files) {
    std::wstring text = Verdict + L"\r\n" + MyText(TMyText::NotRegistered);
    for (int i = 0; i < Files.Count(); ++i)
        text += L"\r\n" + Files.Get(i);
    return text;
}

// The mutex of the instance, owned by whoever asked first; the handle is
// never closed while it marks this process.
struct TInstanceMutex {
    HANDLE Handle = nullptr;
    bool Existed = false;
};

TInstanceMutex CreateInstanceMutex(const std::wstring& MutexName) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexName.c_str());
    return {mutex, mutex && GetLastError() == ERROR_ALREADY_EXISTS};
}

// Waits for the first instance's main window and its panel. Null Panel when
// they did not come in time; Mutex.Existed false when the first instance
// ended meanwhile, so that this start is the first now.
struct TFirstInstance {
    HWND Main = nullptr;
    HWND Panel = nullptr;
};

TFirstInstance WaitForFirstInstance(const std::wstring& MutexName, const std::wstring& ClassName,
                                    TInstanceMutex& Mutex) {
    const DWORD start = GetTickCount();
    for (;;) {
        TFirstInstance first;
        first.Main = FindPrevMainWindow(ClassName);
        first.Panel = FindMessagePanel(first.Main);
        if (first.Panel || GetTickCount() - start >= kFirstInstanceWaitMs) return first;
        Sleep(kPollMs);
        // Our own handle keeps the mutex in being: let it go and ask again,
        // to learn whether the first still holds it.
        CloseHandle(Mutex.Handle);
        Mutex = CreateInstanceMutex(MutexName);
        if (!Mutex.Existed) return first;
    }
}

} // namespace

bool IsAlreadyRunning(const std::wstring& MutexName) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexName.c_str());
    if (!mutex) return false;
    return GetLastError() == ERROR_ALREADY_EXISTS;
}

HWND FindPrevMainWindow(const std::wstring& ClassName) {
    TMainWindowSearch search{ClassName, nullptr};
    EnumWindows(&FindMainWindow, reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

HWND FindMessagePanel(HWND Window) {
    // A null parent would walk the top-level windows instead.
    if (!Window) return nullptr;
    HWND panel = nullptr;
    EnumChildWindows(Window, &FindPanel, reinterpret_cast<LPARAM>(&panel));
    return panel;
}

bool SendPanelText(const std::wstring& Text, HWND Window, DWORD TimeoutMs) {
    if (!Window) return false;
    HWND panel = AnsiClassName(Window) == PanelClassNameA() ? Window : FindMessagePanel(Window);
    if (!IsWindow(panel)) return false;
    // UTF-7 is plain ASCII, so any file name passes unchanged through the
    // ANSI window text. A first instance busy with something else (a long
    // list to register, a slow disk) answers late: wait as a person would,
    // not just until it looks hung.
    const std::string text = WideToUtf7(Text);
    DWORD_PTR result = 0;
    if (SendMessageTimeoutA(panel, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                            SMTO_NORMAL, TimeoutMs, &result))
        return true;
    if (!IsWindow(panel)) return false;
    // The receiver may be showing a message box about our files and waiting
    // for the user: a box answers other messages, and those are handled only
    // after ours, which then has been taken.
    return SendMessageTimeoutW(panel, WM_NULL, 0, 0, SMTO_NORMAL, kProbeMs, &result) != 0;
}

std::wstring HandOverText(TMyWStrings& Tokens) {
    std::wstring text;
    for (int i = 0; i < Tokens.Count(); ++i) {
        if (i > 0) text += L' ';
        text += L'"';
        for (wchar_t c : Tokens.Get(i)) {
            text += c;
            if (c == L'"') text += c;
        }
        text += L'"';
    }
    return text;
}

bool CheckPrevInstance(const std::wstring& MutexName, const std::wstring& ClassName,
                       const std::wstring& Title) {
    TInstanceMutex mutex = CreateInstanceMutex(MutexName);
    if (!mutex.Existed) return false;
    // The first instance holds the mutex before it has a window: while it
    // starts, wait for the window rather than drop our files.
    const TFirstInstance first = WaitForFirstInstance(MutexName, ClassName, mutex);
    if (!mutex.Existed) return false;

    // Relative names mean our current folder, not the first instance's.
    TMyWStrings files;
    GetFullPathParams(MyParam(), files);
    // The first instance may bring its own boxes to the front while it deals
    // with what we hand it.
    DWORD prevProcess = 0;
    if (first.Main && GetWindowThreadProcessId(first.Main, &prevProcess))
        AllowSetForegroundWindow(prevProcess);
    if (files.Count() == 0)
        MyShowMessage(MyText(TMyText::AlreadyRunning), Title);
    else if (!first.Panel)
        MyShowMessage(NotRegisteredMessage(MyText(TMyText::AlreadyRunning), files), Title);
    else if (!SendPanelText(HandOverText(files), first.Panel))
        MyShowMessage(NotRegisteredMessage(MyText(TMyText::NotAnswering), files), Title);

    // The application window of the first instance, which owns its main form.
    HWND prev = first.Main;
    HWND root = prev ? GetAncestor(GetWindow(prev, GW_OWNER), GA_ROOT) : nullptr;
    if (!root) return true;
    if (IsIconic(root)) RestoreWindow(root);
    SetWindowPos(root, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(root, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Raised is not active: the keys would still go to the program the user
    // started us from. The application window hands the activation on to
    // its topmost window (a box it shows, or the main form).
    if (IsWindowVisible(prev)) SetForegroundWindow(root);
    return true;
}
