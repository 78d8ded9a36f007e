#include "lib/myWindow.h"
#include "lib/myHandle.h"
#include "lib/my_safedll.h"

#include <climits>
#include <memory>
#include <new>
#include <vector>

namespace {

using TProcessHandle = TMyHandle;

// The query's library from the system folder only, never from beside pelk.
// The loader keeps its own reference for the rest of the run; the query gets
// one more, which it gives back when it goes.
HMODULE WINAPI LoadSystemLibraryA(LPCSTR FileName) {
    std::wstring name;
    for (const char* c = FileName; *c; ++c)
        name += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    HMODULE module = SystemLibrary(name.c_str());
    if (!module) return nullptr;
    HMODULE counted = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(module), &counted))
        return nullptr;
    return counted;
}

// One binding for the whole run: the library stays loaded until exit.
TMyModuleFileNameQuery& ModuleFileNameQuery() {
    static TMyModuleFileNameQuery query(&LoadSystemLibraryA);
    return query;
}

// How long a window of another process may take to tell its text.
constexpr UINT kTextTimeoutMs = 500;

struct TDescent {
    POINT Point;
    HWND Found;
};

BOOL CALLBACK DescendToPoint(HWND Child, LPARAM Param) {
    auto* d = reinterpret_cast<TDescent*>(Param);
    RECT r;
    if (!IsWindowVisible(Child) || !GetWindowRect(Child, &r) || !PtInRect(&r, d->Point))
        return TRUE;
    // Only a child of the window found so far goes one level deeper; any
    // other window at the point (a sibling further down) ends the walk.
    if (GetAncestor(Child, GA_PARENT) != d->Found) return FALSE;
    d->Found = Child;
    return TRUE;
}

} // namespace

TMyModuleFileNameQuery::TMyModuleFileNameQuery(TLoadLibraryProc LoadLibraryProc)
    : FLoadLibrary(LoadLibraryProc) {}

TMyModuleFileNameQuery::~TMyModuleFileNameQuery() {
    if (FLibrary) FreeLibrary(FLibrary);
}

bool TMyModuleFileNameQuery::Bind() {
    if (FLibrary) return FGetModuleFileNameEx != nullptr;
    HMODULE library = FLoadLibrary("PSAPI.dll");
    // Results below 32 are error codes from the days of 16-bit Windows.
    if (reinterpret_cast<UINT_PTR>(library) < 32) return false;
    FLibrary = library;
    // Through void* so that compilers accept the cast between function types.
    FGetModuleFileNameEx = reinterpret_cast<TGetModuleFileNameExProc>(
        reinterpret_cast<void*>(GetProcAddress(library, "GetModuleFileNameExW")));
    return FGetModuleFileNameEx != nullptr;
}

DWORD TMyModuleFileNameQuery::Query(HANDLE Process, wchar_t* Buffer, DWORD Size) {
    if (!Bind()) return 0;
    return FGetModuleFileNameEx(Process, nullptr, Buffer, Size);
}

TMySystemCall<HANDLE(DWORD Access, BOOL Inherit, DWORD ProcessId)> MyOpenProcess{&OpenProcess};
TMySystemCall<int(int Index)> MyGetSystemMetrics{&GetSystemMetrics};
TMySystemCall<SHORT(int Key)> MyGetAsyncKeyState{&GetAsyncKeyState};

DWORD GetWindowProcessId(HWND Window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(Window, &pid);
    return pid;
}

std::wstring GetWindowExeName(HWND Window) {
    return GetProcessExeName(GetWindowProcessId(Window));
}

// Paths longer than MAX_PATH exist (\\?\ names, long-path aware
// systems): the buffer grows until the path fits, up to the longest path the
// system knows.
constexpr DWORD kLongestPath = 32768;

std::wstring QueryProcessImagePath(HANDLE Process) {
    // https://learn.microsoft.com/windows/win32/api/winbase/nf-winbase-queryfullprocessimagenamew
    for (DWORD size = MAX_PATH + 1;; size *= 2) {
        std::wstring path(size, L'\0');
        DWORD length = size;
        if (QueryFullProcessImageNameW(Process, 0, path.data(), &length)) {
            path.resize(length);
            return path;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size >= kLongestPath) return {};
    }
}

std::wstring QueryProcessModulePath(HANDLE Process) {
    for (DWORD size = MAX_PATH + 1;; size *= 2) {
        std::wstring path(size, L'\0');
        const DWORD length = ModuleFileNameQuery().Query(Process, path.data(), size);
        if (length == 0) return {};
        // A path cut to fit fills the whole buffer (with or without its end).
        if (length < size - 1) {
            path.resize(length);
            return path;
        }
        if (size >= kLongestPath) return {};
    }
}

std::wstring GetProcessExeName(DWORD ProcessId) {
    // The limited right is granted also for an elevated process, which a
    // normal pelk may not open for reading its memory.
    if (TProcessHandle limited(MyOpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ProcessId));
        limited) {
        std::wstring path = QueryProcessImagePath(limited.get());
        if (!path.empty()) return path;
    }
    // Systems (and Wine versions) that do not answer the limited query.
    TProcessHandle process(
        MyOpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ProcessId));
    if (!process) return {};
    return QueryProcessModulePath(process.get());
}

HWND GetWindowFromPoint(POINT Point) {
    HWND w = WindowFromPoint(Point);
    POINT client = Point;
    ScreenToClient(w, &client);
    // WindowFromPoint passes over disabled controls; ChildWindowFromPointEx
    // does not, and tells us whether there is anything below w to look for.
    HWND c = ChildWindowFromPointEx(w, client, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (c == w) return w;
    TDescent descent{Point, w};
    EnumChildWindows(w, &DescendToPoint, reinterpret_cast<LPARAM>(&descent));
    return descent.Found;
}

std::wstring GetExeNameFromPoint(POINT Point) {
    return GetWindowExeName(GetWindowFromPoint(Point));
}

std::wstring GetWindowClassName(HWND Window) {
    wchar_t name[257] = {};
    GetClassNameW(Window, name, 255);
    return name;
}

std::wstring GetWindowCaption(HWND Window) {
    try {
        int length = GetWindowTextLengthW(Window);
        std::vector<wchar_t> text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
        GetWindowTextW(Window, text.data(), static_cast<int>(text.size()));
        if (text[0] != L'\0') return text.data();

        // GetWindowTextW does not ask controls of other processes for their
        // text; the messages do, but with a limit so a hung window is skipped.
        // https://learn.microsoft.com/windows/win32/api/winuser/nf-winuser-getwindowtextw
        DWORD_PTR reported = 0;
        if (!SendMessageTimeoutW(Window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kTextTimeoutMs,
                                 &reported) ||
            reported == 0)
            return {};
        // The length comes from another program: no more than a text can hold.
        constexpr DWORD_PTR kLongest = INT_MAX - 1;
        size_t size = static_cast<size_t>(reported < kLongest ? reported : kLongest) + 1;
        std::vector<wchar_t> buffer(size, L'\0');
        DWORD_PTR copied = 0;
        SendMessageTimeoutW(Window, WM_GETTEXT, size, reinterpret_cast<LPARAM>(buffer.data()),
                            SMTO_ABORTIFHUNG, kTextTimeoutMs, &copied);
        buffer[size - 1] = L'\0';
        return buffer.data();
    } catch (const std::bad_alloc&) {
        return {};
    }
}

void SetWindowCaption(HWND Window, const std::wstring& Text) {
    SetWindowTextW(Window, Text.c_str());
}

POINT GetCursorPoint() {
    POINT p{0, 0};
    if (!GetCursorPos(&p)) return POINT{0, 0};
    return p;
}

namespace {

// GetAsyncKeyState reads the physical buttons; the caller means the logical ones.
unsigned short AsyncKeyState(int Key) {
    int key = Key;
    if (MyGetSystemMetrics(SM_SWAPBUTTON) != 0) {
        if (Key == VK_LBUTTON)
            key = VK_RBUTTON;
        else if (Key == VK_RBUTTON)
            key = VK_LBUTTON;
    }
    return static_cast<unsigned short>(MyGetAsyncKeyState(key));
}

} // namespace

bool IsKeyDown(int Key) {
    // The low bit only says the key went down at some time since the last call.
    return (AsyncKeyState(Key) & 0xFF00u) != 0;
}

bool WasKeyPressed(int Key) {
    return (AsyncKeyState(Key) & 0xFF01u) != 0;
}

bool IsOwnWindow(HWND Window) {
    DWORD process = 0;
    return Window && GetWindowThreadProcessId(Window, &process) &&
           process == GetCurrentProcessId();
}

void RestoreWindow(HWND Window) {
    HWND target = GetWindow(Window, GW_OWNER);
    if (!target) target = Window;
    if (target && IsIconic(target)) SendMessageA(target, WM_SYSCOMMAND, SC_RESTORE, 0);
}
