#include "controls/myFileDialog.h"

#include <cderr.h>
#include <dlgs.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "lib/myApp.h"
#include "lib/myFile.h"
#include "lib/myInteger.h"
#include "lib/myMessageBox.h"
#include "lib/myString.h"
#include "lib/myTexts.h"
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

// comdlg32.dll is no KnownDLL, and loading it brings in the common controls
// and the theming library: it is loaded from the system folder when the
// dialog is first opened, never at start. Without it there is no dialog and
// nothing to report.
BOOL WINAPI SystemGetOpenFileName(LPOPENFILENAMEW Ofn) {
    using TProc = BOOL(WINAPI*)(LPOPENFILENAMEW);
    const auto proc = SystemProc<TProc>(L"comdlg32.dll", "GetOpenFileNameW");
    return proc ? proc(Ofn) : FALSE;
}

DWORD WINAPI SystemCommDlgExtendedError() {
    using TProc = DWORD(WINAPI*)();
    const auto proc = SystemProc<TProc>(L"comdlg32.dll", "CommDlgExtendedError");
    return proc ? proc() : 0;
}

} // namespace

TMySystemCall<BOOL(LPOPENFILENAMEW Ofn)> MyGetOpenFileName{&SystemGetOpenFileName};
TMySystemCall<DWORD()> MyCommDlgExtendedError{&SystemCommDlgExtendedError};

std::wstring DialogFolder(const std::wstring& Folder) {
    std::wstring folder = RemoveSuffixAll(Folder, L"\\");
    if (folder.empty()) return Folder; // "\": the root of the current drive
    if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
    return folder;
}

void ParseOpenFileBuffer(const wchar_t* Buffer, size_t Length, bool MultiSelect,
                         TMyWStrings& Files) {
    Files.Clear();
    if (!MultiSelect) {
        Files.Add(std::wstring(Buffer, wcsnlen(Buffer, Length)));
        return;
    }
    std::vector<std::wstring> pieces;
    for (size_t pos = 0; pos < Length;) {
        const size_t n = wcsnlen(Buffer + pos, Length - pos);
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
    FBuffer.assign(kBufferBytes / sizeof(wchar_t), L'\0');
    if (!FFileName.empty() && IsFile(FFileName))
        FFileName.copy(FBuffer.data(), std::min<size_t>(FFileName.size(), kMaxFile - 1));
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
    ofn.lpstrFile = FBuffer.data();
    ofn.nMaxFile = kMaxFile;
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = Title.empty() ? nullptr : Title.c_str();
    ofn.Flags = (Options & kPassedOptions) | OFN_EXPLORER | OFN_ENABLEHOOK;
    ofn.lpstrDefExt = DefaultExt.empty() ? nullptr : DefaultExt.c_str();
    ofn.lCustData = reinterpret_cast<LPARAM>(this);
    ofn.lpfnHook = &TMyOpenFileDialog::HookProc;
    ofn.FlagsEx = (OptionsEx & ofExNoPlacesBar) ? OFN_EX_NOPLACESBAR : 0;
    FRetypeNames.clear();
    bool chosen = false;
    for (bool retried = false;; retried = true) {
        FShownFolder.clear();
        FTypedNames.clear();
        chosen = MyGetOpenFileName(&ofn) != FALSE;
        FHookWindow = nullptr;
        FOfn = nullptr;
        FRetypeNames.clear();
        FRetired.clear(); // the dialog is gone: nothing points there any more
        if (chosen) break;
        const DWORD error = MyCommDlgExtendedError();
        if (error == 0) return false; // cancelled
        if (error != FNERR_BUFFERTOOSMALL) {
            Report(ofn.hwndOwner, MyText(TMyText::OpenDialogFailed) + DecimalText(error));
            return false;
        }
        if (retried) {
            Report(ofn.hwndOwner, MyText(TMyText::OpenDialogTooLong));
            return false;
        }
        // The dialog left the size it needed, in characters, in the first
        // two bytes; one that is no larger than what it had says nothing.
        WORD needed = 0;
        std::memcpy(&needed, ofn.lpstrFile, sizeof(needed));
        const size_t chars = needed > ofn.nMaxFile ? needed : size_t{ofn.nMaxFile} * 2;
        Report(ofn.hwndOwner, MyText(TMyText::OpenDialogReopens));
        Grow(ofn, chars);
        std::fill(FBuffer.begin(), FBuffer.end(), L'\0');
        // Again in the folder the user was in, with the names as they were
        // typed, so that pressing the accept button finishes the choice.
        if (!FShownFolder.empty()) {
            folder = FShownFolder;
            ofn.lpstrInitialDir = folder.c_str();
        }
        FRetypeNames = FTypedNames;
    }
    FilterIndex = static_cast<int>(ofn.nFilterIndex);
    if (ofn.Flags & OFN_READONLY)
        Options |= ofReadOnly;
    else
        Options &= ~ofReadOnly;
    ParseOpenFileBuffer(ofn.lpstrFile, ofn.nMaxFile, (Options & ofAllowMultiSelect) != 0, FFiles);
    FFileName = FFiles.Count() > 0 ? FFiles.Get(0) : std::wstring();
    return true;
}

void TMyOpenFileDialog::Grow(OPENFILENAMEW& Ofn, size_t Chars) {
    if (Chars <= Ofn.nMaxFile) return;
    // Two zeros after the last character, as in the first buffer.
    std::vector<wchar_t> larger(Chars + 2, L'\0');
    FRetired.push_back(std::move(FBuffer));
    FBuffer = std::move(larger);
    Ofn.lpstrFile = FBuffer.data();
    Ofn.nMaxFile = static_cast<DWORD>(Chars);
}

void TMyOpenFileDialog::GrowForChoice(OPENFILENAMEW& Ofn) {
    if (!(Ofn.Flags & OFN_ALLOWMULTISELECT) || !FHookWindow) return;
    // With a zero size both answer the characters they would need, their
    // zero included: the folder, then the names as the file-name box holds
    // them, quoted and spaced, so never fewer than the zero-separated list.
    HWND dialog = GetParent(FHookWindow);
    const LRESULT folder = SendMessageW(dialog, CDM_GETFOLDERPATH, 0, 0);
    const LRESULT names = SendMessageW(dialog, CDM_GETSPEC, 0, 0);
    if (folder < 0 || names < 0) return;
    const size_t needed = static_cast<size_t>(folder) + static_cast<size_t>(names) + 1;
    if (needed <= Ofn.nMaxFile) return;
    // Twice what it had at least, so that a selection growing file by file
    // does not get a new buffer for each file.
    Grow(Ofn, std::max(needed, size_t{Ofn.nMaxFile} * 2));
}

void TMyOpenFileDialog::Report(HWND Owner, const std::wstring& Text) const {
    // Owned by the dialog's owner, as the dialog was.
    MyMessageBoxW(Owner, Text.c_str(), Title.empty() ? nullptr : Title.c_str(),
                  MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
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

namespace {

// The text of the file-name box: an edit box in some dialogs, a combo box
// in others.
std::wstring FileNameBoxText(HWND Dialog) {
    HWND box = GetDlgItem(Dialog, cmb13);
    if (!box) box = GetDlgItem(Dialog, edt1);
    if (!box) return {};
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

LRESULT CALLBACK TMyOpenFileDialog::DialogProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    auto* dialog = static_cast<TMyOpenFileDialog*>(GetPropW(Wnd, kDialogProp));
    if (!dialog || !dialog->FDialogProc) return DefWindowProcW(Wnd, Msg, WParam, LParam);
    const WNDPROC previous = dialog->FDialogProc;
    try {
        // The accept button and the Enter key both come as IDOK. The names
        // as typed are kept for a dialog that must open again: by the time
        // the dialog is destroyed its file-name box may be gone.
        if (Msg == WM_COMMAND && LOWORD(WParam) == IDOK && dialog->FOfn) {
            dialog->FTypedNames = FileNameBoxText(Wnd);
            dialog->GrowForChoice(*dialog->FOfn);
        }
    } catch (...) {
        // Nothing may cross into the dialog's own code.
    }
    if (Msg == WM_NCDESTROY) {
        SetWindowLongPtrW(Wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropW(Wnd, kDialogProp);
        dialog->FDialogProc = nullptr;
        dialog->FOfn = nullptr;
    }
    return CallWindowProcW(previous, Wnd, Msg, WParam, LParam);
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
        if (Msg == WM_NOTIFY) {
            auto* notify = reinterpret_cast<OFNOTIFYW*>(LParam);
            switch (notify->hdr.code) {
            case CDN_INITDONE:
                dialog->FOfn = notify->lpOFN;
                // Names typed into the file-name box send no selection
                // change: the accept button is where their length is known.
                if (!dialog->FDialogProc) {
                    HWND parent = GetParent(Wnd);
                    SetPropW(parent, kDialogProp, dialog);
                    dialog->FDialogProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                        parent, GWLP_WNDPROC,
                        reinterpret_cast<LONG_PTR>(&TMyOpenFileDialog::DialogProc)));
                }
                if (!dialog->FRetypeNames.empty()) {
                    const int box = GetDlgItem(GetParent(Wnd), cmb13) ? cmb13 : edt1;
                    SendMessageW(GetParent(Wnd), CDM_SETCONTROLTEXT, box,
                                 reinterpret_cast<LPARAM>(dialog->FRetypeNames.c_str()));
                }
                dialog->DoShow();
                break;
            case CDN_SELCHANGE:
                if (notify->lpOFN) dialog->GrowForChoice(*notify->lpOFN);
                break;
            case CDN_FOLDERCHANGE: {
                HWND parent = GetParent(Wnd);
                const LRESULT size = SendMessageW(parent, CDM_GETFOLDERPATH, 0, 0);
                if (size > 0) {
                    std::wstring folder(static_cast<size_t>(size), L'\0');
                    SendMessageW(parent, CDM_GETFOLDERPATH, static_cast<WPARAM>(size),
                                 reinterpret_cast<LPARAM>(folder.data()));
                    folder.resize(wcsnlen(folder.c_str(), folder.size()));
                    dialog->FShownFolder = folder;
                }
                break;
            }
            default:
                break;
            }
        }
        if (Msg == WM_DESTROY) {
            RemovePropW(Wnd, kDialogProp);
            dialog->DoClose();
        }
    } catch (...) {
        // Nothing may cross into the dialog's own code.
    }
    return 0;
}
