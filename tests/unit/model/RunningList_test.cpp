// The running programs' list: its rebuild over fake windows whose processes
// and paths the test chooses, and over the real desktop with a helper that
// owns hidden windows; registering from it; and the end of a pick.

#include <gtest/gtest.h>

#include <objbase.h>

#include <functional>
#include <memory>
#include <set>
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

std::wstring Upper(std::wstring Text) {
    CharUpperBuffW(Text.data(), static_cast<DWORD>(Text.size()));
    return Text;
}

bool SamePath(const std::wstring& A, const std::wstring& B) {
    return CompareStringOrdinal(A.c_str(), -1, B.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The calls of a rebuild over these windows: each window asked for its
// process, each process's executable read at its first window only.
std::vector<std::string> RebuildCalls(const std::vector<TFakeWindow>& Windows) {
    std::vector<std::string> calls = {"Enum"};
    std::set<DWORD> read;
    for (size_t i = 0; i < Windows.size(); ++i) {
        calls.push_back("Pid(" + std::to_string(i + 1) + ")");
        if (read.insert(Windows[i].Process).second)
            calls.push_back("Exe(" + std::to_string(Windows[i].Process) + ")");
    }
    return calls;
}

class WindowListTest : public testing::Test, public TLogicFixture {
  protected:
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(Com)); }
    std::vector<std::wstring> Listed() {
        std::vector<std::wstring> paths;
        TMyFileInfoList& list = Logic->WindowList();
        for (int i = 0; i < list.Count(); ++i)
            paths.push_back(list.Info(i) ? list.Info(i)->Path : L"<no entry>");
        return paths;
    }
    std::vector<std::wstring> Texts(const TMessageBoxRecorder& Boxes) {
        std::vector<std::wstring> texts;
        for (const auto& box : Boxes.Boxes)
            texts.push_back(box.Text);
        return texts;
    }
};

const std::wstring kApp = L"C:\\Tools\\App.exe";
const std::wstring kOther = L"c:\\other\\other.exe";
const std::wstring kNotepad = L"C:\\Windows\\notepad.exe";

struct TRebuildCase {
    const char* Name;
    std::vector<TFakeWindow> Windows;
    std::vector<std::wstring> Listed;
};

class RebuildCases : public WindowListTest, public testing::WithParamInterface<TRebuildCase> {};

TEST_P(RebuildCases, ListsEachProgramOnceAtItsFirstWindowReadingEachProcessOnce) {
    const TRebuildCase& c = GetParam();
    System.Windows = c.Windows;

    Logic->actWindow_RefleshExecute();

    EXPECT_EQ(Listed(), c.Listed);
    EXPECT_EQ(System.Calls, RebuildCalls(c.Windows));
    TMyFileInfoList& list = Logic->WindowList();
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

INSTANTIATE_TEST_SUITE_P(
    Rebuild, RebuildCases,
    testing::Values(TRebuildCase{"NoWindows", {}, {}},
                    TRebuildCase{"TwoWindowsOfOneProgram", {{1, kApp}, {1, kApp}}, {kApp}},
                    TRebuildCase{"TwoProcessesOfOneProgramInAnotherLetterCase",
                                 {{1, kApp}, {2, Upper(kApp)}, {3, kOther}},
                                 {kApp, kOther}},
                    TRebuildCase{"UnreadableProcessesAreLeftOut",
                                 {{1, L""}, {2, kOther}, {3, L""}, {1, L""}},
                                 {kOther}},
                    TRebuildCase{"InTheOrderOfEachProgramsFirstWindow",
                                 {{1, kNotepad}, {2, kApp}, {1, kNotepad}, {3, kOther}, {2, kApp}},
                                 {kNotepad, kApp, kOther}}),
    testing::PrintToStringParamName());

TEST_F(WindowListTest, ARebuildReplacesTheListAndReadsEveryProcessAgain) {
    System.Windows = {{1, kApp}, {2, kOther}};
    Logic->actWindow_RefleshExecute();
    ASSERT_EQ(Listed(), (std::vector<std::wstring>{kApp, kOther}));
    const T_FileInfo* entry = Logic->WindowList().Info(0);
    EXPECT_EQ(entry->FileName, L"App.exe");
    EXPECT_EQ(entry->Folder, L"C:\\Tools");

    // Process 1 has ended and its id is another program's now.
    System.Windows = {{2, kOther}, {1, kNotepad}};
    Logic->actWindow_RefleshExecute();
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{kOther, kNotepad}));
    EXPECT_EQ(System.Reads[1], 2);
    EXPECT_EQ(System.Reads[2], 2);
}

TEST_F(WindowListTest, AWindowThatFailsCostsOnlyItsOwnPlace) {
    System.Windows = {{1, kApp}, {2, kNotepad}, {2, kNotepad}, {3, kOther}};
    System.OnExe = [](DWORD Process) {
        if (Process == 2) throw std::runtime_error("cannot be read");
    };
    Logic->actWindow_RefleshExecute();
    EXPECT_EQ(Listed(), (std::vector<std::wstring>{kApp, kOther}));
    // A read that failed left nothing to share: the next window tries again.
    EXPECT_EQ(System.Reads[2], 2);
}

// ---------------------------------------------------------------------------
// Registering from the running list

class WindowAddTest : public WindowListTest {
  protected:
    void SetUp() override {
        WindowListTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(FFolder.c_str(), nullptr));
        WriteBytes(FApp, "MZ");
        WriteBytes(FOther, "MZ");
        WriteBytes(FThird, "MZ");
        System.Windows = {{1, FApp}, {2, FOther}, {3, FFolder}, {4, FThird}};
        Logic->actWindow_RefleshExecute();
        ASSERT_EQ(Logic->WindowList().Count(), 4);
        Logic->Tag = 1;
    }

    std::wstring FApp = Dir.File(L"App.exe");
    std::wstring FOther = Dir.File(L"Other.exe");
    std::wstring FFolder = Dir.File(L"Folder.exe");
    std::wstring FThird = Dir.File(L"Third.exe");
};

TEST_F(WindowAddTest, RegistersEverySelectedProgramRunningWithAMessageForEachRefusal) {
    ASSERT_EQ(Logic->AddFile(Upper(FOther)), 0);
    TMessageBoxRecorder boxes;
    // In list order, whatever order the selection comes in; indexes that are
    // not there are passed over.
    Logic->actWindow_AddExecute({3, 1, 2, 0, 7, -1, 0});
    EXPECT_EQ(Paths(), (std::vector<std::wstring>{Upper(FOther), FApp, FThird}));
    for (int i = 1; i < Logic->AppList().Count(); ++i)
        EXPECT_TRUE(Logic->AppList().Info(i)->Running) << Narrow(Paths()[i]);
    EXPECT_EQ(Texts(boxes), (std::vector<std::wstring>{FOther + L"\r" + kAlreadyRegistered,
                                                       FFolder + L"\r" + kFolderRefused}));
}

TEST_F(WindowAddTest, NothingSelectedRegistersNothing) {
    TMessageBoxRecorder boxes;
    Logic->actWindow_AddExecute({});
    EXPECT_TRUE(Paths().empty());
    EXPECT_TRUE(boxes.Boxes.empty());
}

// A message box lets other handlers run; one that rebuilds the running list
// frees the entries that the walk was reading.
std::function<void()> OnMessageBox;

int WINAPI MessageBoxThatRuns(HWND, LPCWSTR, LPCWSTR, UINT) {
    if (OnMessageBox) OnMessageBox();
    return IDOK;
}

TEST_F(WindowAddTest, ARebuildDuringAMessageDoesNotChangeWhatIsRegistered) {
    ASSERT_EQ(Logic->AddFile(FApp), 0);
    System.Windows = {{9, kNotepad}};
    OnMessageBox = [this] { Logic->actWindow_RefleshExecute(); };
    {
        decltype(MyMessageBoxW)::TOverride box(MyMessageBoxW, &MessageBoxThatRuns);
        Logic->actWindow_AddExecute({0, 1, 3});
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

TEST_P(PickEndCases, RegistersTheProgramOnlyWhenAcceptedAndKeepsTheKeyEitherWay) {
    const TPickCase& c = GetParam();
    ASSERT_EQ(Logic->AddFile(FApp), 0);
    const std::wstring picked[] = {Upper(FApp), FOther, FFolder, L""};
    Logic->FPickedPath = picked[c.Picked];
    Logic->FSelectKey = 0;
    TMessageBoxRecorder boxes;

    Logic->EndPick(c.ModalResult, c.SelectKey);

    EXPECT_EQ(Logic->FSelectKey, c.SelectKey);
    std::vector<std::wstring> paths = {FApp};
    if (c.Registers) paths.push_back(FOther);
    EXPECT_EQ(Paths(), paths);
    if (c.Registers) {
        EXPECT_TRUE(Logic->AppList().Info(1)->Running) << "the running list has it";
    }
    std::vector<std::wstring> messages;
    if (c.Message) messages.push_back(picked[c.Picked] + L"\r" + c.Message);
    EXPECT_EQ(Texts(boxes), messages);
}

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

int WINAPI MessageBoxThatFails(HWND, LPCWSTR, LPCWSTR, UINT) {
    throw std::runtime_error("the box could not be shown");
}

TEST_F(WindowAddTest, AKeyChosenInAPickIsKeptWhenRegisteringFails) {
    ASSERT_EQ(Logic->AddFile(FApp), 0);
    Logic->FPickedPath = FApp;
    {
        decltype(MyMessageBoxW)::TOverride box(MyMessageBoxW, &MessageBoxThatFails);
        EXPECT_THROW(Logic->EndPick(IDYES, 2), std::runtime_error);
    }
    EXPECT_EQ(Logic->FSelectKey, 2);
}

// ---------------------------------------------------------------------------
// The real desktop

// The system's calls, with the reads of executables counted.
class TCountingWin32System : public TMyWin32CheckSystem {
  public:
    using TMyWin32CheckSystem::TMyWin32CheckSystem;
    std::wstring ProcessExeName(DWORD ProcessId) override {
        ++Reads[ProcessId];
        return TMyWin32CheckSystem::ProcessExeName(ProcessId);
    }
    std::map<DWORD, int> Reads;
};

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
        TCountingWin32System system(own[0], 1, own[0]);
        TBoundsHolder bounds;
        TTempDir dir;
        TMainFormLogic logic(system, bounds, dir.File(L"pelk.ini"));
        THelperProcess helper(std::wstring(helper::kHiddenWindowsSwitch) + L" 2");
        ASSERT_TRUE(helper.Started());
        HWND last = helper.WaitForWindow(helper::kHiddenOnlyClass, helper::kLastHiddenCaption);
        ASSERT_TRUE(last);
        ASSERT_FALSE(IsWindowVisible(last));

        logic.actWindow_RefleshExecute();

        int helpers = 0;
        int ours = 0;
        TMyFileInfoList& list = logic.WindowList();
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
        for (const auto& [process, reads] : system.Reads)
            EXPECT_EQ(reads, 1) << "process " << process;
    }
    for (HWND w : own)
        DestroyWindow(w);
    CoUninitialize();
}

} // namespace
