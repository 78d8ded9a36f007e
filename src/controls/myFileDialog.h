#pragma once
// TMyOpenFileDialog: the system's explorer-style open-file dialog through
// its wide interface; every chosen file comes back as a full wide path in
// Files. A hook follows the open dialog (OnShow once it is ready, OnClose
// when it goes).

#include <windows.h>
#include <commdlg.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/myControl.h"
#include "lib/mySystemCall.h"
#include "lib/myWStrings.h"

// The dialog's options: the OFN_ flags of the same names.
using TOpenOptions = DWORD;
constexpr TOpenOptions ofReadOnly = OFN_READONLY;
constexpr TOpenOptions ofOverwritePrompt = OFN_OVERWRITEPROMPT;
constexpr TOpenOptions ofHideReadOnly = OFN_HIDEREADONLY;
constexpr TOpenOptions ofNoChangeDir = OFN_NOCHANGEDIR;
constexpr TOpenOptions ofShowHelp = OFN_SHOWHELP;
constexpr TOpenOptions ofNoValidate = OFN_NOVALIDATE;
constexpr TOpenOptions ofAllowMultiSelect = OFN_ALLOWMULTISELECT;
constexpr TOpenOptions ofExtensionDifferent = OFN_EXTENSIONDIFFERENT;
constexpr TOpenOptions ofPathMustExist = OFN_PATHMUSTEXIST;
constexpr TOpenOptions ofFileMustExist = OFN_FILEMUSTEXIST;
constexpr TOpenOptions ofCreatePrompt = OFN_CREATEPROMPT;
constexpr TOpenOptions ofShareAware = OFN_SHAREAWARE;
constexpr TOpenOptions ofNoReadOnlyReturn = OFN_NOREADONLYRETURN;
constexpr TOpenOptions ofNoTestFileCreate = OFN_NOTESTFILECREATE;
constexpr TOpenOptions ofNoDereferenceLinks = OFN_NODEREFERENCELINKS;
constexpr TOpenOptions ofEnableIncludeNotify = OFN_ENABLEINCLUDENOTIFY;
constexpr TOpenOptions ofEnableSizing = OFN_ENABLESIZING;
constexpr TOpenOptions ofDontAddToRecent = OFN_DONTADDTORECENT;
constexpr TOpenOptions ofForceShowHidden = OFN_FORCESHOWHIDDEN;
constexpr DWORD ofExNoPlacesBar = 1;

class TMyOpenFileDialog;

// The system's dialog and its error code. A test puts in a dialog that
// refuses a choice as too long, which Wine's dialog never does.
extern TMySystemCall<BOOL(LPOPENFILENAMEW Ofn)> MyGetOpenFileName;
extern TMySystemCall<DWORD()> MyCommDlgExtendedError;
using TMyDialogEvent = std::function<void(TMyOpenFileDialog& Sender)>;

struct TMyOpenFileDialogArgs {
    std::wstring Name{};
    TMyControl* Owner = nullptr; // its window owns the dialog; null: the application window
    std::wstring Title{};        // empty: the system's title
    std::wstring Filter{};       // "Programs|*.exe|All|*.*"; empty: none
    int FilterIndex = 1;
    std::wstring DefaultExt{};
    std::wstring InitialDir{};
    TOpenOptions Options = ofHideReadOnly | ofEnableSizing;
    DWORD OptionsEx = 0;
    TMyDialogEvent OnShow{};
    TMyDialogEvent OnClose{};
};

class TMyOpenFileDialog {
  public:
    TMyOpenFileDialog() = default;
    TMyOpenFileDialog(const TMyOpenFileDialog&) = delete;
    TMyOpenFileDialog& operator=(const TMyOpenFileDialog&) = delete;
    virtual ~TMyOpenFileDialog() = default;

    void Create(const TMyOpenFileDialogArgs& Args);

    // True when the user chose files; then Files, FileName, FilterIndex and
    // the ofReadOnly option are the dialog's. Otherwise nothing changes.
    virtual bool Execute();
    // The files of the last successful run, full paths.
    TMyWStrings& Files() { return FFiles; }
    const std::wstring& FileName() const { return FFileName; }
    // Also moves the name to the front of Files (or puts it there).
    void SetFileName(const std::wstring& Value);
    // The dialog window while it is open; null otherwise.
    HWND Handle() const { return FHookWindow ? GetParent(FHookWindow) : nullptr; }

    std::wstring Name;
    TMyControl* Owner = nullptr;
    std::wstring Title;
    std::wstring Filter;
    int FilterIndex = 1;
    std::wstring DefaultExt;
    std::wstring InitialDir;
    TOpenOptions Options = ofHideReadOnly | ofEnableSizing;
    DWORD OptionsEx = 0;
    TMyDialogEvent OnShow;
    TMyDialogEvent OnClose;

  protected:
    virtual bool RunDialog();
    // The dialog has finished setting itself up.
    virtual void DoShow();
    virtual void DoClose();

  private:
    static UINT_PTR CALLBACK HookProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    static LRESULT CALLBACK DialogProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam);
    // Gives the open dialog a larger buffer when the chosen names would not
    // fit the one it has.
    void GrowForChoice(OPENFILENAMEW& Ofn);
    void Grow(OPENFILENAMEW& Ofn, size_t Chars);
    // Tells the user why a run ended without a choice.
    void Report(HWND Owner, const std::wstring& Text) const;

    TMyWStrings FFiles;
    std::wstring FFileName;
    HWND FHookWindow = nullptr;
    // The open dialog's structure and its window procedure before ours.
    OPENFILENAMEW* FOfn = nullptr;
    WNDPROC FDialogProc = nullptr;
    // The result buffer the dialog writes into, and those it wrote into
    // before it got a larger one: the dialog may still point at any of them
    // until it returns.
    std::vector<wchar_t> FBuffer;
    std::vector<std::vector<wchar_t>> FRetired;
    // The folder the dialog last showed, and the names typed into it, for
    // opening it again where the user was.
    std::wstring FShownFolder;
    std::wstring FTypedNames;
    std::wstring FRetypeNames;
};

// The dialog's result buffer (Length characters) as full paths: with
// multiple selection a folder and names, or one full path.
void ParseOpenFileBuffer(const wchar_t* Buffer, size_t Length, bool MultiSelect,
                         TMyWStrings& Files);
// A folder as the dialog takes it: no trailing separator, except that of a
// drive's root ("C:" alone would be the drive's current folder).
std::wstring DialogFolder(const std::wstring& Folder);
