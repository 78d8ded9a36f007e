#include "model/FileInfo.h"

#include "lib/myFile.h"
#include "lib/myString.h"
#include "lib/myWindow.h"

std::unique_ptr<T_FileInfo> T_FileInfo::CreateFromPath(const std::wstring& Text) {
    auto info = std::make_unique<T_FileInfo>();
    info->SetPath(TrimText(Text));
    info->Exists = IsFile(info->Path);
    info->Running = false;
    return info;
}

std::unique_ptr<T_FileInfo> T_FileInfo::CreateFromWindow(HWND Window) {
    return CreateFromRunningPath(GetWindowExeName(Window));
}

std::unique_ptr<T_FileInfo> T_FileInfo::CreateFromRunningPath(const std::wstring& Path) {
    auto info = std::make_unique<T_FileInfo>();
    info->SetPath(Path);
    info->Exists = true;
    info->Running = true;
    return info;
}

void T_FileInfo::SetKey(const std::wstring& Text) {
    Key = UpperCaseText(Text);
}

void T_FileInfo::SetPath(const std::wstring& Text) {
    Path = Text;
    SetKey(Path);
    FileName = ExtractName(Path);
    Folder = ExtractDir(Path);
}

TMyFileInfoList::TMyFileInfoList(TMyBackingList* Backing) : TMyWStrings(Backing) {
    OwnsObjects = true;
}

TMyFileInfoList::~TMyFileInfoList() {
    // A list box's items outlive this list: its entries must not.
    try {
        Clear();
    } catch (...) {
    }
}

T_FileInfo* TMyFileInfoList::Info(int Index) {
    return dynamic_cast<T_FileInfo*>(GetObject(Index));
}

int TMyFileInfoList::IndexOfPath(const std::wstring& Path) {
    // SamePath, with Path upper-cased once rather than for every item.
    const std::wstring key = UpperCaseText(Path);
    for (int i = 0; i < Count(); ++i)
        if (UpperCaseText(Get(i)) == key) return i;
    return -1;
}
