#include "lib/myFile.h"

#include <cwchar>
#include <memory>
#include <vector>

#include "lib/myApp.h"
#include "lib/myHandle.h"
#include "lib/myInteger.h"
#include "lib/myString.h"
#include "lib/myWindow.h"
#include "lib/my_safedll.h"

namespace {

bool IsPathDelimiter(wchar_t c) {
    return c == L'\\' || c == L'/' || c == L':';
}

bool HasWildcard(const std::wstring& Path) {
    // The "?" of the "\\?\" prefix of long paths is no wildcard.
    size_t start = Path.compare(0, 4, L"\\\\?\\") == 0 ? 4 : 0;
    return Path.find_first_of(L"*?", start) != std::wstring::npos;
}

std::wstring WithoutTrailingBackslash(const std::wstring& Path) {
    if (!Path.empty() && Path.back() == L'\\') return Path.substr(0, Path.size() - 1);
    return Path;
}

using TFindHandle = TMyFindHandle;

// The first match of Pattern, other than "." and "..", that Accept takes;
// false when there is none or the search cannot start.
template <class TAccept>
bool FindMatch(const std::wstring& Pattern, TAccept Accept, WIN32_FIND_DATAW& Found) {
    HANDLE h = FindFirstFileW(Pattern.c_str(), &Found);
    if (h == INVALID_HANDLE_VALUE) return false;
    TFindHandle search(h);
    do {
        if (wcscmp(Found.cFileName, L".") == 0 || wcscmp(Found.cFileName, L"..") == 0) continue;
        if (Accept(Found)) return true;
    } while (FindNextFileW(h, &Found));
    return false;
}

bool IsDirectoryEntry(const WIN32_FIND_DATAW& Entry) {
    return (Entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Value of the version-information text at Value, read no further than the
// end of the block it was found in.
std::wstring VersionText(const std::vector<BYTE>& Block, const void* Value) {
    size_t offset = static_cast<size_t>(static_cast<const BYTE*>(Value) - Block.data());
    if (offset >= Block.size()) return {};
    const auto* text = static_cast<const wchar_t*>(Value);
    return std::wstring(text, wcsnlen(text, (Block.size() - offset) / sizeof(wchar_t)));
}

// version.dll is no KnownDLL: it comes from the system folder, never from
// the folder that pelk.exe was started from.
constexpr wchar_t kVersionLibrary[] = L"version.dll";

struct TVersionCalls {
    using TSizeProc = DWORD(WINAPI*)(LPCWSTR FileName, LPDWORD Handle);
    using TInfoProc = BOOL(WINAPI*)(LPCWSTR FileName, DWORD Handle, DWORD Length, LPVOID Data);
    using TQueryProc = BOOL(WINAPI*)(LPCVOID Block, LPCWSTR SubBlock, LPVOID* Buffer, PUINT Length);

    TSizeProc GetInfoSize = SystemProc<TSizeProc>(kVersionLibrary, "GetFileVersionInfoSizeW");
    TInfoProc GetInfo = SystemProc<TInfoProc>(kVersionLibrary, "GetFileVersionInfoW");
    TQueryProc QueryValue = SystemProc<TQueryProc>(kVersionLibrary, "VerQueryValueW");

    bool Bound() const { return GetInfoSize && GetInfo && QueryValue; }
};

} // namespace

std::wstring ExtractDir(const std::wstring& Path) {
    for (size_t i = Path.size(); i > 0; --i) {
        wchar_t c = Path[i - 1];
        if (c == L'\\' || c == L'/') return Path.substr(0, i - 1);
        if (c == L':') return Path.substr(0, i);
    }
    return {};
}

std::wstring ExtractPath(const std::wstring& Path) {
    for (size_t i = Path.size(); i > 0; --i) {
        wchar_t c = Path[i - 1];
        if (c == L'\\' || c == L'/') return Path.substr(0, i);
        if (c == L':') return Path.substr(0, i) + L"\\";
    }
    return {};
}

std::wstring ExtractName(const std::wstring& Path) {
    size_t i = Path.size();
    while (i > 0 && !IsPathDelimiter(Path[i - 1]))
        --i;
    return Path.substr(i);
}

std::wstring ExtractExt(const std::wstring& Path) {
    for (size_t i = Path.size(); i > 0; --i) {
        wchar_t c = Path[i - 1];
        if (IsPathDelimiter(c)) break;
        if (c == L'.') return Path.substr(i - 1);
    }
    return {};
}

std::wstring ChangeExt(const std::wstring& Path, const std::wstring& Ext) {
    std::wstring ext = Ext;
    if (!ext.empty() && ext[0] != L'.') ext.insert(0, 1, L'.');
    // Only "\" and ":" end the scan: a "/" is passed over.
    for (size_t i = Path.size(); i > 0; --i) {
        wchar_t c = Path[i - 1];
        if (c == L'\\' || c == L':') break;
        if (c == L'.') return i == 1 ? ext : Path.substr(0, i - 1) + ext;
    }
    return Path + ext;
}

bool IsDirectory(const std::wstring& Path) {
    if (Path.empty()) return false;
    if (!HasWildcard(Path)) {
        DWORD attributes = GetFileAttributesW(Path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    WIN32_FIND_DATAW found;
    return FindMatch(WithoutTrailingBackslash(Path), &IsDirectoryEntry, found);
}

bool IsFile(const std::wstring& Path) {
    if (Path.empty()) return false;
    if (!HasWildcard(Path)) {
        DWORD attributes = GetFileAttributesW(Path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    // A pattern without a folder of its own would depend on the current one.
    if (!IsDirectory(ExtractPath(Path))) return false;
    DWORD attributes = FindFirstAttributes(Path, true);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

DWORD FindFirstAttributes(const std::wstring& Path, bool FilesOnly) {
    WIN32_FIND_DATAW found;
    auto accept = [FilesOnly](const WIN32_FIND_DATAW& Entry) {
        return !FilesOnly || !IsDirectoryEntry(Entry);
    };
    if (!FindMatch(WithoutTrailingBackslash(Path), accept, found)) return INVALID_FILE_ATTRIBUTES;
    return found.dwFileAttributes;
}

void ReadFileVersionInfo(const std::wstring& Path, TMyFileVersionInfo& Info) {
    const TVersionCalls version;
    if (!version.Bound()) return;
    DWORD handle = 0;
    DWORD size = version.GetInfoSize(Path.c_str(), &handle);
    if (size == 0) return;
    std::vector<BYTE> buffer(2 * static_cast<size_t>(size) + 2, 0);
    if (!version.GetInfo(Path.c_str(), 0, size, buffer.data())) return;

    void* value = nullptr;
    UINT length = 0;
    // A translation is a language and a code page, two 16-bit words; a
    // shorter entry would make us read past it.
    if (!version.QueryValue(buffer.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
        length < 2 * sizeof(WORD))
        return;
    const WORD* translation = static_cast<const WORD*>(value);
    const std::wstring prefix =
        L"\\StringFileInfo\\" + HexText(translation[0], 4) + HexText(translation[1], 4) + L"\\";

    struct TField {
        const wchar_t* Key;
        std::wstring TMyFileVersionInfo::*Field;
    };
    static const TField fields[] = {
        {L"Comments", &TMyFileVersionInfo::Comments},
        {L"CompanyName", &TMyFileVersionInfo::CompanyName},
        {L"FileDescription", &TMyFileVersionInfo::FileDescription},
        {L"FileVersion", &TMyFileVersionInfo::FileVersion},
        {L"InternalName", &TMyFileVersionInfo::InternalName},
        {L"LegalCopyright", &TMyFileVersionInfo::LegalCopyright},
        {L"LegalTrademarks", &TMyFileVersionInfo::LegalTrademarks},
        {L"OriginalFilename", &TMyFileVersionInfo::OriginalFilename},
        {L"PrivateBuild", &TMyFileVersionInfo::PrivateBuild},
        {L"ProductName", &TMyFileVersionInfo::ProductName},
        {L"ProductVersion", &TMyFileVersionInfo::ProductVersion},
        {L"SpecialBuild", &TMyFileVersionInfo::SpecialBuild},
    };
    for (const TField& f : fields) {
        std::wstring key = std::wstring(prefix) + f.Key;
        if (version.QueryValue(buffer.data(), key.c_str(), &value, &length) && length != 0)
            Info.*f.Field = VersionText(buffer, value);
    }
}

std::wstring GetFileVersion(const std::wstring& Path) {
    TMyFileVersionInfo info;
    ReadFileVersionInfo(Path, info);
    return info.FileVersion;
}

std::wstring GetAppExeName() {
    HWND application = ApplicationWindow();
    std::wstring name;
    if (application) {
        DWORD owner = 0;
        GetWindowThreadProcessId(application, &owner);
        // Our own window: our own path, read whole however long it is (the
        // settings file lies beside it).
        name = owner == GetCurrentProcessId() ? ModuleFileName() : GetWindowExeName(application);
    }
    if (name.empty()) name = GetFirstArg(GetCommandLineW());
    return name;
}

std::wstring GetAppVersion() {
    return GetFileVersion(GetAppExeName());
}

std::wstring GetFirstArg(const std::wstring& CommandLine) {
    // CommandLineToArgvW answers an empty line with our own path.
    if (CommandLine.empty()) return {};
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(CommandLine.c_str(), &count);
    if (!args) return {};
    std::unique_ptr<LPWSTR, decltype(&LocalFree)> release(args, &LocalFree);
    return count > 0 ? args[0] : L"";
}

TMySystemCall<BOOL(SHELLEXECUTEINFOW* Info)> MyShellExecuteEx{&ShellExecuteExW};
TMySystemCall<HINSTANCE(HWND Owner, LPCWSTR Verb, LPCWSTR File, LPCWSTR Parameters, LPCWSTR Folder,
                        INT ShowCommand)>
    MyShellExecute{&ShellExecuteW};

void ShowFileProperties(const std::wstring& Path) {
    // The size is that of the structure this program is built with: the
    // shell refuses one of the wrong width (60 bytes is only right for 32-bit).
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_INVOKEIDLIST | SEE_MASK_FLAG_NO_UI;
    info.hwnd = ApplicationWindow();
    info.lpVerb = L"properties";
    info.lpFile = Path.c_str();
    info.nShow = SW_HIDE;
    MyShellExecuteEx(&info);
}

void ExploreFileFolder(const std::wstring& Path) {
    MyShellExecute(ApplicationWindow(), nullptr, ExtractPath(Path).c_str(), nullptr, nullptr,
                   SW_SHOW);
}

void ShellOpen(const std::wstring& File, const std::wstring& Params) {
    // The bit 0x10000 has no name in the SDK headers.
    constexpr ULONG kShellOpenMask = SEE_MASK_CONNECTNETDRV | SEE_MASK_FLAG_DDEWAIT | 0x00010000;
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = kShellOpenMask;
    info.lpFile = File.empty() ? nullptr : File.c_str();
    info.lpParameters = Params.empty() ? nullptr : Params.c_str();
    info.nShow = SW_SHOWNORMAL;
    MyShellExecuteEx(&info);
    // Not asked for, but a shell may hand one back all the same.
    if (info.hProcess) CloseHandle(info.hProcess);
}

void ShellOpenFile(const std::wstring& File) {
    ShellOpen(File, L"");
}

namespace {

// The file's identity; false when it cannot be opened.
bool FileIdentity(const std::wstring& Path, BY_HANDLE_FILE_INFORMATION& Info) {
    // No access asked beyond the attributes: a running program's file opens too.
    HANDLE file = CreateFileW(Path.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool got = GetFileInformationByHandle(file, &Info) != FALSE;
    CloseHandle(file);
    return got;
}

std::wstring FullPathOf(const std::wstring& Path) {
    const DWORD n = GetFullPathNameW(Path.c_str(), 0, nullptr, nullptr);
    if (n == 0) return Path;
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(Path.c_str(), n, full.data(), nullptr);
    full.resize(got < n ? got : 0);
    return full.empty() ? Path : full;
}

} // namespace

bool IsSameFile(const std::wstring& A, const std::wstring& B) {
    if (A.empty() || B.empty()) return false;
    BY_HANDLE_FILE_INFORMATION a = {};
    BY_HANDLE_FILE_INFORMATION b = {};
    if (FileIdentity(A, a) && FileIdentity(B, b))
        return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber &&
               a.nFileIndexHigh == b.nFileIndexHigh && a.nFileIndexLow == b.nFileIndexLow;
    return SamePath(FullPathOf(A), FullPathOf(B));
}

