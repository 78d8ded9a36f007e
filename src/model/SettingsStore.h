#pragma once
// The program's settings in pelk.ini: the options, the placement of the main
// form and of the running programs' panel, and the registered files.

#include <windows.h>

#include <set>
#include <string>

#include "model/ProgramLists.h"
#include "model/RunningCheck.h"
#include "model/pelkNames.h"
#include "lib/myMonitor.h"

// The bounds kept in the settings: the main form's (named kMainFormName) and
// those of the running programs' panel pnlWindow (named kWindowPanelName).
class TMainFormBounds {
  public:
    virtual ~TMainFormBounds() = default;
    virtual TMyBoundsControl& FormBounds() = 0;
    virtual TMyBoundsControl& WindowPanelBounds() = 0;
};

class TMyIniFile;

// pelk.ini beside the executable.
std::wstring DefaultSettingsFile();

class TMySettingsStore {
  public:
    // The options are Lists' SelectKey and Check's "常に抑止"; the registered
    // list is Lists' too.
    TMySettingsStore(std::wstring FileName, TMainFormBounds& Bounds, TMyProgramLists& Lists,
                     TMyRunningCheck& Check);
    TMySettingsStore(const TMySettingsStore&) = delete;
    TMySettingsStore& operator=(const TMySettingsStore&) = delete;

    // What the file holds, over what is there: a missing SelectKey is 0, a
    // missing "Always" keeps its state, missing bounds keep theirs; the
    // registered files are added with AddFileWithMessage. A file that is
    // there but cannot be read (held by another program for longer than
    // the reader waits, access denied) is told of, and left for Save to
    // merge with.
    void Load();
    // Writes the settings as they stand into the file as it is now, read
    // anew: its other sections stay, and bytes that come out the same leave
    // it untouched. ERROR_SUCCESS, or the reason why it was not written.
    // - A file that cannot be read is never written over; one that Load
    //   could not read is merged with once it can be: its registered files
    //   that the lists lack are added to them, and its "Always" and
    //   SelectKey are taken unless the user changed them in this run.
    // - A file that held something but no section of pelk's is first copied
    //   to FileName + ".bak" (a failed copy is a failed save).
    // While TellUser is on, a failure is told (the file, the reason) once
    // for each reason, and the copy once; a failed read that Load told of
    // is not told again.
    DWORD Save();
    // Off while the session ends, where no box may wait.
    bool TellUser = true;

  private:
    // Backup: the copy's name when the file was copied first.
    DWORD WriteSettings(std::wstring& Backup);
    void MergeUnread(TMyIniFile& Ini);
    // Tells of a failure unless its reason has been told in this run.
    void TellOnce(const wchar_t* Verdict, DWORD Error);

    std::wstring FFileName;
    TMainFormBounds& FBounds;
    TMyProgramLists& FLists;
    TMyRunningCheck& FCheck;
    // Load could not read the file: the next save that can merges with it.
    bool FUnread = false;
    // The options as they stood when Load could not read the file.
    bool FAlwaysAtLoad = false;
    int FSelectKeyAtLoad = 0;
    // The reasons of failures told in this run.
    std::set<DWORD> FTold;
    bool FBackupTold = false;
    bool FSaving = false;
};
