#include "controls/myFileDialog.h"

#include <algorithm>
#include <vector>

#include "lib/myApp.h"
#include "lib/myFile.h"
#include "lib/myString.h"
#include "lib/my_safedll.h"

namespace {

// The hook window's dialog object.
constexpr wchar_t kDialogProp[] = L"pelk.TMyOpenFileDialog";
// 32770 characters: room for 0x8000 and two zeros after them.
constexpr size_t kBufferBytes = 65540;
constexpr DWORD kMaxFile = 0x8000;

constexpr TOpenOptions kPassedOptions =
    ofReadOnly | ofOverwritePrompt | ofHideReadOnly | ofNoChangeDir | ofShowHelp | ofNoValidate |
    ofAllowMultiSelect | ofExtensionDifferent | ofPathMustExist | ofFileMustExist | ofCreatePrompt |
    ofShareAware | ofNoReadOnlyReturn | ofNoTestFileCreate | ofNoDereferenceLinks |
    ofEnableIncludeNotify | ofEnableSizing | ofDontAddToRecent | ofForceShowHidden;

} // namespace

std::wstring DialogFolder(const std::wstring& Folder) {
    std::wstring folder = RemoveSuffixAll(Folder, L"\\");
    if (folder.empty()) return Folder; // "\": the root of the current drive
    if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
    return folder;
}

void ParseOpenFileBuffer(const wchar_t* Buffer, size_t Length, bool MultiSelect,
                         TMyWStrings& Files) {
    Files.Clear();
    const size_t limit = std::min<size_t>(Length, kMaxFile);
    if (!MultiSelect) {
        Files.Add(std::wstring(Buffer, wcsnlen(Buffer, limit)));
        return;
    }
    std::vector<std::wstring> pieces;
    for (size_t pos = 0; pos < limit;) {
        const size_t n = wcsnlen(Buffer + pos, limit - pos);
        if (n == 0) break;
        pieces.emplace_back(Buffer + pos, n);
        pos += n + 1;
    }
    if (pieces.empty()) return;
    if (pieces.size() == 1) {
        Files.Add(pieces[0]); // one file: the full path itself
        return;
    }
    const std::wstring folder = AddSuffix(pieces[0], L"\\");
    for (size_t i = 1; i < pieces.size(); ++i)
        Files.Add(folder + pieces[i]);
}

void TMyOpenFileDialog::Create(const TMyOpenFileDialogArgs& Args) {
    Name = Args.Name;
    Owner = Args.Owner;
    Title = Args.Title;
    Filter = Args.Filter;
    FilterIndex = Args.FilterIndex;
    DefaultExt = Args.DefaultExt;
    InitialDir = Args.InitialDir;
    Options = Args.Options;
    OptionsEx = Args.OptionsEx;
    OnShow = Args.OnShow;
    OnClose = Args.OnClose;
}

bool TMyOpenFileDialog::Execute() {
    return RunDialog();
}

bool TMyOpenFileDialog::RunDialog() {
    std::vector<wchar_t> buffer(kBufferBytes / sizeof(wchar_t), L'\0');
    if (!FFileName.empty() && IsFile(FFileName))
        FFileName.copy(buffer.data(), std::min<size_t>(FFileName.size(), kMaxFile - 1));
    std::wstring filter;
    if (!Filter.empty()) {
        filter = Filter;
        std::replace(filter.begin(), filter.end(), L'|', L'\0');
        filter.append(2, L'\0');
    }
    std::wstring folder;
    if (!InitialDir.empty() && IsDirectory(InitialDir)) folder = DialogFolder(InitialDir);

    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = Owner && Owner->Handle() ? Owner->Handle() : ApplicationWindow();
    ofn.hInstance = GetModuleHandleW(nullptr);
    ofn.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(FilterIndex);
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = kMaxFile;
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
    ofn.Flags = (Options & kPassedOptions) | OFN_EXPLORER | OFN_ENABLEHOOK;
    ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
    ofn.lCustData = reinterpret_cast<LPARAM>(this);
    ofn.lpfnHook = &TMyOpenFileDialog::HookProc;
    ofn.FlagsEx = (OptionsEx & ofExNoPlacesBar) ? OFN_EX_NOPLACESBAR : 0;
    // comdlg32.dll is no KnownDLL, and loading it brings in the common
    // controls and the theming library: it is loaded from the system folder
    // when the dialog is first opened, never at start.
    using TGetOpenFileName = BOOL(WINAPI*)(LPOPENFILENAMEW);
    const auto getOpenFileName =
        SystemProc<TGetOpenFileName>(L"comdlg32.dll", "GetOpenFileNameW");
    const bool chosen = getOpenFileName && getOpenFileName(&ofn) != FALSE;
    FHookWindow = nullptr;
    if (!chosen) return false;
    FilterIndex = static_cast<int>(ofn.nFilterIndex);
    if (ofn.Flags & OFN_READONLY)
        Options |= ofReadOnly;
    else
        Options &= ~ofReadOnly;
    ParseOpenFileBuffer(buffer.data(), buffer.size(), (Options & ofAllowMultiSelect) != 0, FFiles);
    FFileName = FFiles.Count() > 0 ? FFiles.Get(0) : std::wstring();
    return true;
}

void TMyOpenFileDialog::SetFileName(const std::wstring& Value) {
    FFileName = Value;
    const std::wstring key = UpperCaseText(Value);
    for (int i = FFiles.Count() - 1; i >= 0; --i)
        if (UpperCaseText(FFiles.Get(i)) == key) {
            FFiles.Move(i, 0);
            return;
        }
    FFiles.Insert(0, Value);
}

void TMyOpenFileDialog::DoShow() {
    if (OnShow) OnShow(*this);
}

void TMyOpenFileDialog::DoClose() {
    if (OnClose) OnClose(*this);
}

UINT_PTR CALLBACK TMyOpenFileDialog::HookProc(HWND Wnd, UINT Msg, WPARAM, LPARAM LParam) {
    // Each open dialog finds its object on its own hook window.
    if (Msg == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<TMyOpenFileDialog*>(
            reinterpret_cast<const OPENFILENAMEW*>(LParam)->lCustData);
        SetPropW(Wnd, kDialogProp, dialog);
        dialog->FHookWindow = Wnd;
        return 0;
    }
    auto* dialog = static_cast<TMyOpenFileDialog*>(GetPropW(Wnd, kDialogProp));
    if (!dialog) return 0;
    try {
        if (Msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(LParam)->code == CDN_INITDONE)
            dialog->DoShow();
        if (Msg == WM_DESTROY) {
            RemovePropW(Wnd, kDialogProp);
            dialog->DoClose();
        }
    } catch (...) {
        // Nothing may cross into the dialog's own code.
    }
    return 0;
}
