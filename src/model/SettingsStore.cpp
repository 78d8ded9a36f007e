// The program's settings in pelk.ini: the options, the placement of the main
// form and of the running programs' panel, and the registered files.

#include "model/SettingsStore.h"

#include <utility>
#include <vector>

#include "lib/myErrors.h"
#include "lib/myFile.h"
#include "lib/myHandle.h"
#include "lib/myIniFile.h"
#include "lib/myMessageBox.h"
#include "lib/myString.h"
#include "lib/myTexts.h"

namespace {

constexpr wchar_t kOptionSection[] = L"Option";
constexpr wchar_t kSelectKeyKey[] = L"SelectKey";
constexpr wchar_t kAlwaysKey[] = L"Always";
constexpr wchar_t kAppListSection[] = L"AppList";
// The entries marked "画面はオフにしてよい", one path a line as in the
// registered list: a section of their own keeps the registered list's lines
// as they always were.
constexpr wchar_t kSystemOnlySection[] = L"SystemOnly";
constexpr wchar_t kBoundsSection[] = L"Bounds";
// A file with none of these was not written by pelk, or has lost what it
// wrote: it is kept before it is written over.
const std::vector<std::wstring> kOwnSections = {kOptionSection, kAppListSection, kBoundsSection,
                                                kSystemOnlySection};

// A hand-edited or damaged value beyond 32 bits costs that one value its
// default, not the start of the program and the registered list with it.
// Booleans and rectangles are read through here as well.
class TMySettingsFile : public TMyIniFile {
  public:
    explicit TMySettingsFile(const std::wstring& FileName) : TMyIniFile(FileName, tkAuto) {}

    int ReadInteger(const std::wstring& Section, const std::wstring& Key, int Default) override {
        try {
            return TMyIniFile::ReadInteger(Section, Key, Default);
        } catch (const ERangeError&) {
            return Default;
        }
    }
};

// A path that would read as a section header ("[Tools]\app.exe", registered
// as written) would take itself and every entry after it out of the list: it
// is saved in double quotes, which no file name holds. So is a path that
// itself begins with one, so that its own quotes come back.
std::wstring AppListLine(const std::wstring& Path) {
    if (IsSectionHeader(Path) || Path.starts_with(L'"')) return L'"' + Path + L'"';
    return Path;
}

// The path of a trimmed line: the text inside the quotes of a quoted one.
std::wstring AppListPath(const std::wstring& Line) {
    if (Line.size() >= 2 && Line.front() == L'"' && Line.back() == L'"')
        return Line.substr(1, Line.size() - 2);
    return Line;
}

} // namespace

std::wstring DefaultSettingsFile() {
    return ChangeExt(GetAppExeName(), L".ini");
}

TMySettingsStore::TMySettingsStore(std::wstring FileName, TMainFormBounds& Bounds,
                                   TMyProgramLists& Lists, TMyRunningCheck& Check)
    : FFileName(std::move(FileName)), FBounds(Bounds), FLists(Lists), FCheck(Check) {}

void TMySettingsStore::Load() {
    TMySettingsFile ini(FFileName);
    if (ini.FileRead().State == TFileReadState::Unreadable) {
        // Starting empty is fine; saving that over the file is not.
        FUnread = true;
        FAlwaysAtLoad = FCheck.Always();
        FSelectKeyAtLoad = FLists.SelectKey;
        TellOnce(MyText(TMyText::SettingsReadFailed), ini.FileRead().Error);
        return;
    }
    FLists.SelectKey = ini.ReadInteger(kOptionSection, kSelectKeyKey, 0);
    FCheck.RestoreAlways(ini.ReadBool(kOptionSection, kAlwaysKey, FCheck.Always()));
    try {
        ini.RestoreFormBounds(FBounds.FormBounds());
    } catch (const ERangeError&) {
        // Saved edges so far apart that the size does not fit 32 bits:
        // the form stays where it is.
    }
    TMyBoundsControl& panel = FBounds.WindowPanelBounds();
    RECT bounds;
    ini.ReadControlBounds(panel, bounds);
    panel.SetBoundsRect(bounds);

    TMyWStrings lines;
    ini.ReadSectionLines(kAppListSection, lines);
    for (int i = 0; i < lines.Count(); ++i) {
        const std::wstring line = TrimText(lines.Get(i));
        if (!line.empty()) FLists.AddFileWithMessage(AppListPath(line));
    }

    // A mark for a file that is not registered has nothing to mark.
    TMyWStrings marks;
    ini.ReadSectionLines(kSystemOnlySection, marks);
    TMyFileInfoList& appList = FLists.AppList();
    for (int i = 0; i < marks.Count(); ++i) {
        const std::wstring line = TrimText(marks.Get(i));
        if (line.empty()) continue;
        if (T_FileInfo* entry = appList.Info(appList.IndexOfPath(AppListPath(line))))
            entry->SystemOnly = true;
    }
}

DWORD TMySettingsStore::Save() {
    // A save asked for while one runs comes from a message handled while the
    // file is read again (a held file is waited for): what it changed is in
    // the lists already when this one writes.
    if (FSaving) return ERROR_SUCCESS;
    FSaving = true;
    std::wstring backup;
    DWORD result = ERROR_SUCCESS;
    {
        const TMyScopeExit done([this] { FSaving = false; });
        result = WriteSettings(backup);
    }
    // The boxes come after the write, when nothing is held open.
    if (result != ERROR_SUCCESS) TellOnce(MyText(TMyText::SettingsSaveFailed), result);
    if (!backup.empty() && TellUser && !FBackupTold) {
        FBackupTold = true;
        MyShowMessage(FFileName + L"\r" + MyText(TMyText::SettingsBackedUp) + L"\r" + backup, kApplicationTitle);
    }
    return result;
}

DWORD TMySettingsStore::WriteSettings(std::wstring& Backup) {
    TMySettingsFile ini(FFileName);
    // Its own Save would refuse as well, with the same reason.
    if (ini.FileRead().State == TFileReadState::Unreadable) return ini.FileRead().Error;
    if (FUnread) MergeUnread(ini);
    if (ini.FileRead().State == TFileReadState::Read && ini.FileRead().Size > 0 &&
        !ini.ReadAnySection(kOwnSections)) {
        if (const DWORD error = ini.BackUp(); error != ERROR_SUCCESS) return error;
        Backup = ini.BackupFileName();
    }
    ini.WriteBool(kOptionSection, kAlwaysKey, FCheck.Always());
    ini.WriteInteger(kOptionSection, kSelectKeyKey, FLists.SelectKey);
    // The paths in the letter case they were registered in; the items
    // themselves keep their keys.
    TMyFileInfoList& appList = FLists.AppList();
    TMyWStrings paths;
    TMyWStrings marks;
    for (int i = 0; i < appList.Count(); ++i) {
        const T_FileInfo* entry = appList.Info(i);
        const std::wstring line = AppListLine(entry ? entry->Path : appList.Get(i));
        paths.Add(line);
        if (entry && entry->SystemOnly) marks.Add(line);
    }
    ini.WriteControlBounds(FBounds.FormBounds());
    ini.WriteControlBounds(FBounds.WindowPanelBounds());
    ini.WriteSectionLines(kAppListSection, paths);
    // Without marks the file stays as it was before there were any.
    if (marks.Count() > 0)
        ini.WriteSectionLines(kSystemOnlySection, marks);
    else
        ini.EraseSection(kSystemOnlySection);
    return ini.Save();
}

void TMySettingsStore::MergeUnread(TMyIniFile& Ini) {
    FUnread = false;
    // The file's entries after this run's, as the command line's come before
    // the saved ones at a start; silently, as at a start.
    TMyWStrings lines;
    Ini.ReadSectionLines(kAppListSection, lines);
    for (int i = 0; i < lines.Count(); ++i) {
        const std::wstring line = TrimText(lines.Get(i));
        if (!line.empty()) FLists.AddFile(AppListPath(line));
    }
    // What the user left as it was at the start is the file's; what the
    // user set in this run wins. The placement is this run's, as at an exit.
    if (FCheck.Always() == FAlwaysAtLoad)
        FCheck.SetAlways(Ini.ReadBool(kOptionSection, kAlwaysKey, FCheck.Always()));
    if (FLists.SelectKey == FSelectKeyAtLoad) {
        FLists.SelectKey = Ini.ReadInteger(kOptionSection, kSelectKeyKey, FLists.SelectKey);
    }
}

void TMySettingsStore::TellOnce(const wchar_t* Verdict, DWORD Error) {
    if (!TellUser || FTold.contains(Error)) return;
    FTold.insert(Error);
    MyShowMessage(FFileName + L"\r" + Verdict + L"\r" + SystemErrorText(Error), kApplicationTitle);
}
