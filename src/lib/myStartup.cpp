#include "lib/myStartup.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <memory>
#include <utility>
#include <vector>

#include "lib/myComIds.h"
#include "lib/myFile.h"
#include "lib/myHandle.h"
#include "lib/myString.h"

namespace {

TMyComPtr<IShellLinkW> NewShellLink() {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(ShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, ShellLinkInterface,
                                reinterpret_cast<void**>(&link))))
        return nullptr;
    return TMyComPtr<IShellLinkW>(link);
}

TMyComPtr<IPersistFile> PersistFileOf(IShellLinkW& Link) {
    IPersistFile* file = nullptr;
    if (FAILED(Link.QueryInterface(PersistFileInterface, reinterpret_cast<void**>(&file))))
        return nullptr;
    return TMyComPtr<IPersistFile>(file);
}

// The file a shortcut starts, as stored: never resolved, since a search for
// a moved target may show the shell's own window and would take a link to a
// program that is gone for one to whatever the search finds.
std::wstring LinkTarget(const std::wstring& LinkPath) {
    TMyComPtr<IShellLinkW> link = NewShellLink();
    if (!link) return {};
    TMyComPtr<IPersistFile> file = PersistFileOf(*link);
    if (!file || FAILED(file->Load(LinkPath.c_str(), STGM_READ))) return {};
    wchar_t target[MAX_PATH] = {};
    if (link->GetPath(target, MAX_PATH, nullptr, SLGP_UNCPRIORITY) != S_OK) return {};
    return target;
}

// The shortcuts in Folder, by full path.
std::vector<std::wstring> LinksIn(const std::wstring& Folder) {
    std::vector<std::wstring> links;
    if (Folder.empty()) return links;
    WIN32_FIND_DATAW found = {};
    TMyFindHandle find(FindFirstFileW((Folder + L"\\*.lnk").c_str(), &found));
    if (find.get() == INVALID_HANDLE_VALUE) return links;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            links.push_back(Folder + L"\\" + found.cFileName);
    } while (FindNextFileW(find.get(), &found));
    return links;
}

// The folder a program runs in: its own, with the root's separator kept
// ("C:" alone would be the drive's current folder).
std::wstring WorkingFolderOf(const std::wstring& ExePath) {
    std::wstring folder = ExtractDir(ExePath);
    if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
    return folder;
}

} // namespace

std::wstring StartupFolder(bool Create) {
    // https://learn.microsoft.com/windows/win32/api/shlobj_core/nf-shlobj_core-shgetknownfolderpath
    PWSTR path = nullptr;
    const DWORD flags = Create ? static_cast<DWORD>(KF_FLAG_CREATE) : 0;
    const HRESULT hr = SHGetKnownFolderPath(StartupFolderId, flags, nullptr, &path);
    std::wstring folder = SUCCEEDED(hr) && path ? path : L"";
    CoTaskMemFree(path);
    return folder;
}

TMyStartupShortcut::TMyStartupShortcut(std::wstring ExePath) : FExePath(std::move(ExePath)) {}

std::wstring TMyStartupShortcut::LinkPath() const {
    const std::wstring folder = StartupFolder();
    return folder.empty() ? L"" : folder + L"\\" + kStartupLinkName;
}

bool TMyStartupShortcut::IsSet() const {
    for (const std::wstring& link : LinksIn(StartupFolder()))
        if (SamePath(LinkTarget(link), FExePath)) return true;
    return false;
}

bool TMyStartupShortcut::Set(bool On) const {
    if (!On) {
        bool removed = true;
        for (const std::wstring& link : LinksIn(StartupFolder()))
            if (SamePath(LinkTarget(link), FExePath) && !DeleteFileW(link.c_str())) removed = false;
        return removed;
    }
    // One that the user made under a name of their own does the same: a
    // second one would start the program twice.
    if (IsSet()) return true;
    const std::wstring folder = StartupFolder(true);
    if (folder.empty()) return false;
    TMyComPtr<IShellLinkW> link = NewShellLink();
    if (!link) return false;
    // Minimised, the program starts in the notification area alone.
    if (FAILED(link->SetPath(FExePath.c_str())) ||
        FAILED(link->SetWorkingDirectory(WorkingFolderOf(FExePath).c_str())) ||
        FAILED(link->SetShowCmd(SW_SHOWMINNOACTIVE)))
        return false;
    TMyComPtr<IPersistFile> file = PersistFileOf(*link);
    return file && SUCCEEDED(file->Save((folder + L"\\" + kStartupLinkName).c_str(), TRUE));
}
