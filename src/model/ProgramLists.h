#pragma once
// The registered list and the running list, the add operations that fill
// the first, the rebuild of the second, and the pick of a program from the
// screen as far as it needs no window. The lists are the list boxes' items
// when the main form gives their backings.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "model/CheckSystem.h"
#include "model/FileInfo.h"
#include "lib/myApp.h"
#include "lib/myFile.h"
#include "lib/myWStrings.h"

// AddFile's answers besides the new item's index.
inline constexpr int kAddFolder = -1;
inline constexpr int kAddDuplicate = -2;
// The list could not take the item; it has told the user why.
inline constexpr int kAddFailed = -3;
// A blank text names no file: refused, and nobody is told.
inline constexpr int kAddBlank = -4;
// pelk's own program: it always owns windows, so it would hold forever.
inline constexpr int kAddSelf = -5;

// The information panel's first line: "notepad.exe | C:\Windows".
std::wstring FileInfoLine(const std::wstring& Name, const std::wstring& Folder);

class TMyProgramLists {
  public:
    // Null backings give lists of their own. System lists the windows for a
    // rebuild of the running list and tells whose they are.
    explicit TMyProgramLists(TMyCheckSystem& System, TMyBackingList* AppListBacking = nullptr,
                             TMyBackingList* WindowListBacking = nullptr);
    TMyProgramLists(const TMyProgramLists&) = delete;
    TMyProgramLists& operator=(const TMyProgramLists&) = delete;

    // The registered files, item text = Key.
    TMyFileInfoList& AppList() { return FAppList; }
    // The running programs as last listed, item text = Key.
    TMyFileInfoList& WindowList() { return FWindowList; }

    // Registers a file, a shortcut's target, with blanks around it trimmed:
    // the new index, kAddFolder, kAddDuplicate (the same path but for letter
    // case, SamePath), kAddBlank or kAddFailed.
    int AddFile(const std::wstring& Text);
    // AddFile, telling the user of a refusal while ShowMessages is on.
    void AddFileWithMessage(const std::wstring& Text);
    // AddFile for each text, with one message for all refusals while
    // ShowMessages is on.
    void AddFiles(TMyWStrings& List);
    // Takes the registered entries at these indexes out of the list, freeing them.
    void DeleteFiles(const std::vector<int>& Indexes);
    // Empties the running list, freeing its entries.
    void ClearWindowList();
    // Empties both lists.
    void Clear();
    // Lists anew every program that owns a top-level window, hidden ones and
    // our own included, once each, at its first window; each process is read
    // once. Programs that cannot be read are left out.
    void RefreshWindowList();
    // Registers the running programs at these indexes of the running list,
    // with a message of its own for each one refused.
    void AddRunning(const std::vector<int>& Selected);
    // Marks the registered entries at these indexes "画面はオフにしてよい",
    // or clears the mark; indexes outside the list are passed over.
    void SetSystemOnly(const std::vector<int>& Selected, bool Mark);
    // Whether there are entries at these indexes and all are marked.
    bool AllSystemOnly(const std::vector<int>& Selected);
    // One step of a pick: PickedPath := the program that owns the window at
    // this point of the screen. The answer is the panel's first line for it,
    // " | " for none.
    std::wstring PickAt(POINT ScreenPoint);
    // The end of a pick, once the pointer is no longer followed: the pick
    // window's modal result and its choice of key. IDYES registers
    // PickedPath, when there is one; the key is kept either way.
    void EndPick(int ModalResult, int Key);

    // The add operations tell the user of refusals only while this is on:
    // off while the lists are filled at creation and emptied at shutdown.
    bool ShowMessages = false;
    // The key that confirms a pick from the screen.
    int SelectKey = 0;
    // The program under the pointer at the last step of a pick.
    std::wstring PickedPath;
    // pelk's own program, which is never registered.
    std::wstring OwnProgram = ModuleFileName();

    // After a change of what the settings keep (an entry registered or
    // deleted, the pick's key), once for the whole of one operation; not
    // for the lists' filling at creation and emptying at shutdown, which the
    // owner knows of.
    std::function<void()> OnChanged;

  private:
    // Holds OnChanged back while an operation of several steps runs, and
    // raises it once at its end when any step changed something.
    class TChangeScope {
      public:
        explicit TChangeScope(TMyProgramLists& Lists);
        TChangeScope(const TChangeScope&) = delete;
        TChangeScope& operator=(const TChangeScope&) = delete;
        ~TChangeScope() noexcept(false);

      private:
        TMyProgramLists& FLists;
        // An operation that fails with an exception raises nothing on its
        // way out: what it changed is written with the next change.
        int FExceptions;
    };
    void Changed();

    int FChangeScopes = 0;
    bool FChangePending = false;
    TMyCheckSystem& FSystem;
    TMyFileInfoList FAppList;
    TMyFileInfoList FWindowList;
};
