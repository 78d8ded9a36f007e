// The running programs' list: its rebuild over fake windows whose processes
// and paths the test chooses, and over the real desktop with a helper that
// owns hidden windows; registering from it; and the end of a pick.

#include <gtest/gtest.h>

#include <objbase.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "HelperProcess.h"
#include "Recorders.h"
#include "TestHelpers.h"

namespace {

using test_support::operator<<;

constexpr wchar_t kFolderRefused[] = L"フォルダは登録できません";
constexpr wchar_t kAlreadyRegistered[] = L"リストに登録済みです";

// Uppercases a copy in place with CharUpperBuffW. The list keys and item texts are expected in
// this form, e.g. "C:\Tools\App.exe" gives "C:\TOOLS\APP.EXE".
std::wstring Upper(std::wstring Text) {
    CharUpperBuffW(Text.data(), static_cast<DWORD>(Text.size()));
    return Text;
}

// Ordinal, case-insensitive comparison of the whole null-terminated strings (both lengths -1), so
// a listed path matches whatever letter case the system reports it in.
bool SamePath(const std::wstring& A, const std::wstring& B) {
    return CompareStringOrdinal(A.c_str(), -1, B.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// SetUp stops the test at once if COM did not start, since every rebuild runs on it.
class WindowListTest : public testing::Test, public TProgramFixture {
  protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(Com)); }
    // The window list's paths in list order; an item without an info object shows as "<no entry>",
    // so the comparison fails instead of dereferencing null.
    std::vector<std::wstring> Listed() {
        std::vector<std::wstring> paths;
        TMyFileInfoList& list = Lists().WindowList();
        for (int i = 0; i < list.Count(); ++i)
            paths.push_back(list.Info(i) ? list.Info(i)->Path : L"<no entry>");
        return paths;
    }
};

const std::wstring kApp = L"C:\\Tools\\App.exe";
const std::wstring kOther = L"c:\\other\\other.exe";
const std::wstring kNotepad = L"C:\\Windows\\notepad.exe";

using TCalls = std::vector<std::string>;

// Windows holds (process id, executable path) pairs in enumeration order; an empty path makes that
// process's executable unreadable. Listed is the expected path list after the rebuild.
struct TRebuildCase {
    const char* Name;
    std::vector<TFakeWindow> Windows;
    std::vector<std::wstring> Listed;
    // Every window asked for its process ("Pid(n)", the n-th window), each
    // process's executable read ("Exe(id)") at its first window only.
    TCalls Calls;
};

class RebuildCases : public WindowListTest, public testing::WithParamInterface<TRebuildCase> {};

// Beyond the order and the calls, every entry must carry its uppercased path as both item text and
// key, and be marked existing and running.
TEST_P(RebuildCases, ListsEachProgramOnceAtItsFirstWindowReadingEachProcessOnce) {
    const TRebuildCase& c = GetParam();
    System.Windows = c.Windows;

    Lists().RefreshWindowList();

    EXPECT_EQ(Listed(), c.Listed);
    EXPECT_EQ(System.Calls, c.Calls);
    TMyFileInfoList& list = Lists().WindowList();
    for (int i = 0; i < list.Count(); ++i) {
        const T_FileInfo* entry = list.Info(i);
        ASSERT_NE(entry, nullptr);
        SCOPED_TRACE(Narrow(entry->Path));
        EXPECT_EQ(list.Get(i), Upper(entry->Path)) << "the item text is the key";
        EXPECT_EQ(entry->Key, Upper(entry->Path));
        EXPECT_TRUE(entry->Exists);
        EXPECT_TRUE(entry->Running);
    }
}

// Traced: in TwoProcessesOfOneProgramInAnotherLetterCase, processes 1 and 2 each get their own
// read, but Upper(kApp) has the same key as kApp, so only the first window's spelling is listed.
// In UnreadableProcessesAreLeftOut, window 4 belongs to process 1 again and gets no second read:
// an empty result is remembered for the rest of the rebuild.
INSTANTIATE_TEST_SUITE_P(
    Rebuild, RebuildCases,
    testing::Values(TRebuildCase{"NoWindows", {}, {}, {"Enum"}},
                    TRebuildCase{"TwoWindowsOfOneProgram",
                                 {{1, kApp}, {1, kApp}},
                                 {kApp},
                                 {"Enum", "Pid(1)", "Exe(1)", "Pid(2)"}},
                    TRebuildCase{
                        "TwoProcessesOfOneProgramInAnotherLetterCase",
                        {{1, kApp}, {2, Upper(kApp)}, {3, kOther}},
                        {kApp, kOther},
                        {"Enum", "Pid(1)", "Exe(1)", "Pid(2)", "Exe(2)", "Pid(3)", "Exe(3)"}},
                    TRebuildCase{"UnreadableProcessesAreLeftOut",
                                 {{1, L""}, {2, kOther}, {3, L""}, {1, L""}},
                                 {kOther},
                                 {"Enum", "Pid(1)", "Exe(1)", "Pid(2)", "Exe(2)", "Pid(3)",
                                  "Exe(3)", "Pid(4)"}},
                    TRebuildCase{"InTheOrderOfEachProgramsFirstWindow",
                                 {{1, kNotepad}, {2, kApp}, {1, kNotepad}, {3, kOther}, {2, kApp}},
                                 {kNotepad, kApp, kOther},
                                 {"Enum", "Pid(1)", "Exe(1)", "Pid(2)", "Exe(2)", "Pid(3)",
                                  "Pid(4)", "Exe(3)", "Pid(5)"}}),
    testing::PrintToStringParamName());

// A listed entry splits its path into FileName and Folder, the folder without a trailing
// backslash. Reads counts executable reads per process id. Two rebuilds give 2 reads for each id,
// so nothing read in one rebuild is reused by the next, and the reused id 1 is listed as notepad.
TEST_F(WindowListTest, ARebuildReplacesTheListAndReadsEveryProcessAgain) {
    System.Windows = {{1, kApp}, {2, kOther}};
    Lists().RefreshWindowList();
    ASSERT_EQ(Listed(), (std::vector<std::wstring>{kApp, kOther}));
    const T_FileInfo* entry = Lists().WindowList().Info(0);
    EXPECT_EQ(entry->FileName, L"App.exe");
    EXPECT_EQ(entry->Folder, L"C:\\Tools");

    // Process 1 has ended and its id is another program's now.
    System.Windows = {{2, kOther}, {1, kNotepad}};
    Lists().RefreshWindowList();
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{kOther, kNotepad}));
    EXPECT_EQ(System.Reads[1], 2);
    EXPECT_EQ(System.Reads[2], 2);
}

// Process 2 owns windows 2 and 3 and its read throws both times. Only those two windows drop out;
// processes 1 and 3 are still listed in order.
TEST_F(WindowListTest, AWindowThatFailsCostsOnlyItsOwnPlace) {
    System.Windows = {{1, kApp}, {2, kNotepad}, {2, kNotepad}, {3, kOther}};
    System.OnExe = [](DWORD Process) {
        if (Process == 2) throw std::runtime_error("cannot be read");
    };
    Lists().RefreshWindowList();
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{kApp, kOther}));
    // A read that failed left nothing to share: the next window tries again.
    EXPECT_EQ(System.Reads[2], 2);
}

// ---------------------------------------------------------------------------
// Registering from the running list

class WindowAddTest : public WindowListTest {
  protected:
    // Creates real files for App, Other and Third, and a real directory named Folder.exe. The
    // window list is then, by index, 0 App, 1 Other, 2 Folder, 3 Third. ShowMessages is switched
    // on so that refusals reach the recorded message boxes.
    void SetUp() override {
        WindowListTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(FFolder.c_str(), nullptr));
        WriteBytes(FApp, "MZ");
        WriteBytes(FOther, "MZ");
        WriteBytes(FThird, "MZ");
        System.Windows = {{1, FApp}, {2, FOther}, {3, FFolder}, {4, FThird}};
        Lists().RefreshWindowList();
        ASSERT_EQ(Lists().WindowList().Count(), 4);
        Lists().ShowMessages = true;
    }

    // Paths inside the fixture's temporary directory, set before SetUp runs.
    std::wstring FApp = Dir.File(L"App.exe");
    std::wstring FOther = Dir.File(L"Other.exe");
    std::wstring FFolder = Dir.File(L"Folder.exe");
    std::wstring FThird = Dir.File(L"Third.exe");
};

// Traced: Other is registered first in upper case. The selection is handled in list order 0..3:
// App is added, Other is refused as already registered (the comparison ignores case), Folder is
// refused, Third is added. Indexes 7 and -1 are ignored, and the repeated 0 brings no second
// message. Every entry added is marked running.
TEST_F(WindowAddTest, RegistersEverySelectedProgramRunningWithAMessageForEachRefusal) {
    ASSERT_EQ(Lists().AddFile(Upper(FOther)), 0);
    TMessageBoxRecorder boxes;
    // In list order, whatever order the selection comes in; indexes that are
    // not there are passed over.
    Lists().AddRunning({3, 1, 2, 0, 7, -1, 0});
    EXPECT_EQ(Paths(), (std::vector<std::wstring>{Upper(FOther), FApp, FThird}));
    for (int i = 1; i < Lists().AppList().Count(); ++i)
        EXPECT_TRUE(Lists().AppList().Info(i)->Running) << Narrow(Paths()[i]);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::wstring>{FOther + L"\r" + kAlreadyRegistered,
                                                       FFolder + L"\r" + kFolderRefused}));
}

// An empty selection adds nothing and shows no box.
TEST_F(WindowAddTest, NothingSelectedRegistersNothing) {
    TMessageBoxRecorder boxes;
    Lists().AddRunning({});
    EXPECT_TRUE(Paths().empty());
    EXPECT_TRUE(boxes.Boxes.empty());
}

// A message box lets other handlers run; one that rebuilds the running list
// frees the entries that the walk was reading.
std::function<void()> OnMessageBox;

// Put in place of MyMessageBoxW. It runs OnMessageBox if one is set, then answers IDOK.
int WINAPI MessageBoxThatRuns(HWND, LPCWSTR, LPCWSTR, UINT) {
    if (OnMessageBox) OnMessageBox();
    return IDOK;
}

// App is already registered, so selecting index 0 raises a message, and during it the running list
// is rebuilt down to notepad alone. AddRunning still registers Other and Third from the list it
// started with. Afterwards the window list holds only the rebuilt entry.
TEST_F(WindowAddTest, ARebuildDuringAMessageDoesNotChangeWhatIsRegistered) {
    ASSERT_EQ(Lists().AddFile(FApp), 0);
    System.Windows = {{9, kNotepad}};
    OnMessageBox = [this] { Lists().RefreshWindowList(); };
    {
        decltype(MyMessageBoxW)::TOverride box(MyMessageBoxW, &MessageBoxThatRuns);
        Lists().AddRunning({0, 1, 3});
    }
    OnMessageBox = nullptr;
    EXPECT_EQ(Paths(), (std::vector<std::wstring>{FApp, FOther, FThird}));
    EXPECT_EQ(Listed(), std::vector<std::wstring>{kNotepad});
}

// ---------------------------------------------------------------------------
// The end of a pick

struct TPickCase {
    const char* Name;
    int ModalResult;
    int SelectKey;
    // What was under the pointer: a registered program, another, a folder, nothing.
    enum { kRegistered, kUnregistered, kFolder, kNothing } Picked;
    bool Registers;
    const wchar_t* Message; // the verdict after the path, or none
};

class PickEndCases : public WindowAddTest, public testing::WithParamInterface<TPickCase> {};

// App is registered beforehand. picked[] is indexed by the Picked enum: App in upper case (a
// registered program under another spelling), Other, the folder, and an empty path. SelectKey
// starts at 0, so the check after EndPick proves the key came from the call.
TEST_P(PickEndCases, RegistersTheProgramOnlyWhenAcceptedAndKeepsTheKeyEitherWay) {
    const TPickCase& c = GetParam();
    ASSERT_EQ(Lists().AddFile(FApp), 0);
    const std::wstring picked[] = {Upper(FApp), FOther, FFolder, L""};
    Lists().PickedPath = picked[c.Picked];
    Lists().SelectKey = 0;
    TMessageBoxRecorder boxes;

    Lists().EndPick(c.ModalResult, c.SelectKey);

    EXPECT_EQ(Lists().SelectKey, c.SelectKey);
    std::vector<std::wstring> paths = {FApp};
    if (c.Registers) paths.push_back(FOther);
    EXPECT_EQ(Paths(), paths);
    if (c.Registers) {
        EXPECT_TRUE(Lists().AppList().Info(1)->Running) << "the running list has it";
    }
    std::vector<std::wstring> messages;
    if (c.Message) messages.push_back(picked[c.Picked] + L"\r" + c.Message);
    EXPECT_EQ(boxes.Texts(), messages);
}

// Traced: CancelledKeepsTheKey passes IDCANCEL with key 1, so SelectKey becomes 1, the app list
// stays {FApp} and no box appears. ClosedOtherwiseKeepsTheKey shows that IDOK does not register
// either; only IDYES does.
INSTANTIATE_TEST_SUITE_P(
    Pick, PickEndCases,
    testing::Values(
        TPickCase{"AcceptedRegisters", IDYES, 2, TPickCase::kUnregistered, true, nullptr},
        TPickCase{"AcceptedOverARegisteredProgramSaysSo", IDYES, 3, TPickCase::kRegistered, false,
                  kAlreadyRegistered},
        TPickCase{"AcceptedOverAFolderSaysSo", IDYES, 0, TPickCase::kFolder, false, kFolderRefused},
        TPickCase{"AcceptedOverNothingReadableIsSilent", IDYES, 1, TPickCase::kNothing, false,
                  nullptr},
        TPickCase{"CancelledKeepsTheKey", IDCANCEL, 1, TPickCase::kUnregistered, false, nullptr},
        TPickCase{"ClosedOtherwiseKeepsTheKey", IDOK, 3, TPickCase::kUnregistered, false, nullptr}),
    testing::PrintToStringParamName());

// A message box that throws, to make registering fail partway through.
int WINAPI MessageBoxThatFails(HWND, LPCWSTR, LPCWSTR, UINT) {
    throw std::runtime_error("the box could not be shown");
}

// The picked path is already registered, so EndPick(IDYES, 2) reaches the "already registered"
// box, which throws. SelectKey is 2 afterwards, so the key is stored before registering is tried.
TEST_F(WindowAddTest, AKeyChosenInAPickIsKeptWhenRegisteringFails) {
    ASSERT_EQ(Lists().AddFile(FApp), 0);
    Lists().PickedPath = FApp;
    {
        decltype(MyMessageBoxW)::TOverride box(MyMessageBoxW, &MessageBoxThatFails);
        EXPECT_THROW(Lists().EndPick(IDYES, 2), std::runtime_error);
    }
    EXPECT_EQ(Lists().SelectKey, 2);
}

// ---------------------------------------------------------------------------
// The real desktop

// The system's calls, with the reads of executables counted.
class TCountingWin32System : public TMyWin32CheckSystem {
  public:
    using TMyWin32CheckSystem::TMyWin32CheckSystem;
    // Counts each executable read per process id, then makes the real call.
    std::wstring ProcessExeName(DWORD ProcessId) override {
        ++Reads[ProcessId];
        return TMyWin32CheckSystem::ProcessExeName(ProcessId);
    }
    std::map<DWORD, int> Reads;
};

// Creates two WS_POPUP STATIC windows without WS_VISIBLE, so this process owns two hidden windows.
// A helper process is started with its switch for hidden windows and a count of 2, and the test
// waits until its last hidden window exists and is not visible. After one rebuild each of the two
// programs must be listed exactly once, and every process must be read exactly once.
TEST(WindowListSystem, ListsAProgramWithTwoHiddenWindowsAndThisProgramOnceEach) {
    HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ASSERT_TRUE(SUCCEEDED(com));
    // Two hidden windows of our own as well.
    HWND own[2];
    for (HWND& w : own) {
        w = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                            nullptr);
        ASSERT_TRUE(w);
    }
    {
        // The block ends the helper, the lists and the counting system before the windows are
        // destroyed and COM is uninitialized.
        TCountingWin32System system(own[0], 1, own[0]);
        TMyProgramLists lists(system);
        THelperProcess helper(std::wstring(helper::kHiddenWindowsSwitch) + L" 2");
        ASSERT_TRUE(helper.Started());
        HWND last = helper.WaitForWindow(helper::kHiddenOnlyClass, helper::kLastHiddenCaption);
        ASSERT_TRUE(last);
        ASSERT_FALSE(IsWindowVisible(last));

        lists.RefreshWindowList();

        int helpers = 0;
        int ours = 0;
        TMyFileInfoList& list = lists.WindowList();
        for (int i = 0; i < list.Count(); ++i) {
            const T_FileInfo* entry = list.Info(i);
            ASSERT_NE(entry, nullptr);
            EXPECT_FALSE(entry->Path.empty());
            if (SamePath(entry->Path, HelperPath())) ++helpers;
            if (SamePath(entry->Path, OwnExePath())) ++ours;
        }
        EXPECT_EQ(helpers, 1);
        EXPECT_EQ(ours, 1);
        EXPECT_EQ(system.Reads[helper.ProcessId()], 1);
        EXPECT_EQ(system.Reads[GetCurrentProcessId()], 1);
        // Covers every process the rebuild met, not only the two known ones.
        for (const auto& [process, reads] : system.Reads)
            EXPECT_EQ(reads, 1) << "process " << process;
    }
    for (HWND w : own)
        DestroyWindow(w);
    CoUninitialize();
}

} // namespace
