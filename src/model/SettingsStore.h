#pragma once
// The program's settings in pelk.ini: the options, the placement of the main
// form and of the running programs' panel, and the registered files.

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
    // registered files are added with AddFileWithMessage.
    void Load();
    void Save();

  private:
    std::wstring FFileName;
    TMainFormBounds& FBounds;
    TMyProgramLists& FLists;
    TMyRunningCheck& FCheck;
};
