#include "lib/my_safedll.h"

#include <string>
#include <vector>

namespace {

struct TLoadedLibrary {
    std::wstring Name;
    HMODULE Module; // null: the load failed, and is not tried again
};

// Only the user-interface thread loads libraries.
std::vector<TLoadedLibrary>& LoadedLibraries() {
    static std::vector<TLoadedLibrary> libraries;
    return libraries;
}

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    return std::wstring(folder, length);
}

template <class TProc> TProc ModuleProc(HMODULE Module, const char* ProcName) {
    return reinterpret_cast<TProc>(reinterpret_cast<void*>(GetProcAddress(Module, ProcName)));
}

HMODULE LoadFromSystemFolder(const wchar_t* Name) {
    const std::wstring folder = SystemFolder();
    if (folder.empty()) return nullptr;
    // By its full path, so that no library of the same name loaded from
    // elsewhere is taken for it; its own imports from the system folder too.
    // https://learn.microsoft.com/windows/win32/api/libloaderapi/nf-libloaderapi-loadlibraryexw
    const std::wstring path = folder + L"\\" + Name;
    HMODULE module = MyLoadLibraryEx(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module || GetLastError() != ERROR_INVALID_PARAMETER) return module;
    // Windows 7 without its update KB2533623 knows no search flags: the
    // library's imports are then searched from its own folder.
    return MyLoadLibraryEx(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

void ForgetLibraries() {
    for (const TLoadedLibrary& library : LoadedLibraries())
        if (library.Module) FreeLibrary(library.Module);
    LoadedLibraries().clear();
}

} // namespace

void HardenLibrarySearch() {
    // Runs after the imports of pelk.exe are resolved: that they are all
    // KnownDLLs is what keeps a planted library out of those.
    // https://learn.microsoft.com/windows/win32/api/libloaderapi/nf-libloaderapi-setdefaultdlldirectories
    using TSetDefaultDllDirectories = BOOL(WINAPI*)(DWORD DirectoryFlags);
    if (auto setDefault = ModuleProc<TSetDefaultDllDirectories>(GetModuleHandleW(L"kernel32.dll"),
                                                                "SetDefaultDllDirectories"))
        setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);

    const std::wstring folder = SystemFolder();
    if (folder.empty()) return;
    HMODULE kernel = LoadLibraryW((folder + L"\\kernel32.dll").c_str());
    if (!kernel) return;
    using TSetSearchPathMode = BOOL(WINAPI*)(DWORD Flags);
    using TSetDllDirectory = BOOL(WINAPI*)(LPCWSTR PathName);
    // BASE_SEARCH_PATH_ENABLE_SAFE_SEARCHMODE | BASE_SEARCH_PATH_PERMANENT
    if (auto setMode = ModuleProc<TSetSearchPathMode>(kernel, "SetSearchPathMode")) setMode(0x8001);
    // An empty text takes the current folder out of the library search.
    if (auto setDirectory = ModuleProc<TSetDllDirectory>(kernel, "SetDllDirectoryW"))
        setDirectory(L"");
    FreeLibrary(kernel);
}

HMODULE SystemLibrary(const wchar_t* Name) {
    for (const TLoadedLibrary& library : LoadedLibraries())
        if (CompareStringOrdinal(library.Name.c_str(), -1, Name, -1, TRUE) == CSTR_EQUAL)
            return library.Module;
    HMODULE module = LoadFromSystemFolder(Name);
    LoadedLibraries().push_back({Name, module});
    return module;
}

FARPROC SystemProc(const wchar_t* Library, const char* ProcName) {
    HMODULE module = SystemLibrary(Library);
    return module ? GetProcAddress(module, ProcName) : nullptr;
}

TMySystemCall<HMODULE(LPCWSTR FileName, HANDLE File, DWORD Flags)> MyLoadLibraryEx{
    &LoadLibraryExW, &ForgetLibraries};
