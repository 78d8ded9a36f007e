// The add operations: what enters the registered list, and what the user is told.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "Recorders.h"
#include "lib/myErrors.h"
#include "TestHelpers.h"

namespace {

// The refusal lines the messages are compared against; the expected message texts below are built
// from these constants, so the tests match only if the list code produces exactly this text.
constexpr wchar_t kFolderRefused[] = L"フォルダは登録できません";
constexpr wchar_t kAlreadyRegistered[] = L"リストに登録済みです";

// Works on its copy in place with CharUpperBuffW over the whole length and returns it; Upper and
// Lower build names of one file that differ only in letter case.
std::wstring Upper(std::wstring Text) {
    CharUpperBuffW(Text.data(), static_cast<DWORD>(Text.size()));
    return Text;
}

std::wstring Lower(std::wstring Text) {
    CharLowerBuffW(Text.data(), static_cast<DWORD>(Text.size()));
    return Text;
}

// A folder with a program, a subfolder and shortcuts to both.
class AddTest : public testing::Test, public TProgramFixture {
  protected:
    // COM must be up before MakeLink can write shortcuts, and the program and folder must exist
    // before the links to them are made; each ASSERT stops the test when the fixture cannot be
    // built.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(Com));
        WriteBytes(FProgram, "MZ");
        ASSERT_TRUE(CreateDirectoryW(FFolder.c_str(), nullptr));
        ASSERT_TRUE(MakeLink(FLinkToProgram, FProgram));
        ASSERT_TRUE(MakeLink(FLinkToFolder, FFolder));
    }

    // Initialised from Dir before SetUp runs. FMissing is never created, so it gives a registered
    // path with no file behind it; FLinkToFolder's upper-case extension must still be taken for a
    // shortcut, as its folder refusal expects.
    std::wstring FProgram = Dir.File(L"Tools App.exe");
    std::wstring FMissing = Dir.File(L"Gone.exe");
    std::wstring FFolder = Dir.File(L"Folder");
    std::wstring FLinkToProgram = Dir.File(L"to program.lnk");
    std::wstring FLinkToFolder = Dir.File(L"to folder.LNK");
};

TEST_F(AddTest, AddFileRegistersFilesAndRefusesFoldersAndDuplicates) {
    struct TStep {
        const char* What;
        std::wstring Text;
        int Result;
    };
    // The steps run in order on one list, so each result depends on those before it. Once FProgram
    // is in, its case and blank variants and its shortcut are duplicates. The missing file is
    // accepted with 1, its blanks trimmed (Paths shows it bare). Blank texts give kAddBlank.
    const std::vector<TStep> steps = {
        {"a program", FProgram, 0},
        {"the same in another letter case", Lower(FProgram), kAddDuplicate},
        {"the same with blanks around it", L"  " + Upper(FProgram) + L"\t ", kAddDuplicate},
        {"a shortcut to it", FLinkToProgram, kAddDuplicate},
        {"a folder", FFolder, kAddFolder},
        {"a shortcut to a folder", FLinkToFolder, kAddFolder},
        {"a file that does not exist", L" " + FMissing + L" ", 1},
        {"an empty text", L"", kAddBlank},
        {"a blank text", L" \t ", kAddBlank},
    };
    for (const TStep& s : steps) {
        SCOPED_TRACE(s.What);
        EXPECT_EQ(Lists().AddFile(s.Text), s.Result);
    }
    // Paths holds the texts as registered, while the list's item texts are the upper-cased keys;
    // Exists follows the disk, true for the program and false for FMissing.
    EXPECT_EQ(Paths(), (std::vector<std::wstring>{FProgram, FMissing}));
    TMyFileInfoList& list = Lists().AppList();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0), Upper(FProgram));
    EXPECT_EQ(list.Get(1), Upper(FMissing));
    EXPECT_TRUE(list.Info(0)->Exists);
    EXPECT_FALSE(list.Info(1)->Exists);
}

TEST_F(AddTest, AShortcutRegistersTheProgramItPointsTo) {
    EXPECT_EQ(Lists().AddFile(FLinkToProgram), 0);
    EXPECT_EQ(Paths(), std::vector<std::wstring>{FProgram});
    EXPECT_EQ(Lists().AddFile(FProgram), kAddDuplicate);
}

// The running list is keyed in lower case here, yet the new entry for FProgram still takes Running
// from it; FMissing finds no match and stays not running.
TEST_F(AddTest, ANewEntryRunsWhenTheRunningListHasItsProgram) {
    auto running = T_FileInfo::CreateFromPath(Lower(FProgram));
    running->Running = true;
    // Item texts of the running list are keys; compared ignoring case all the same.
    Lists().WindowList().AddObject(Lower(FProgram), running.release());
    EXPECT_EQ(Lists().AddFile(FProgram), 0);
    EXPECT_EQ(Lists().AddFile(FMissing), 1);
    EXPECT_TRUE(Lists().AppList().Info(0)->Running);
    EXPECT_FALSE(Lists().AppList().Info(1)->Running);
}

// Letter case is all that two names of one file may differ in: names that a
// linguistic comparison takes for one are different files, registered and
// found running each on its own.
TEST_F(AddTest, NamesThatDifferInMoreThanLetterCaseAreDifferentFiles) {
    struct TPair {
        std::wstring Running;
        std::wstring Other;
    };
    // Each pair's two names differ in more than letter case, so each names a file of its own; both
    // are written to disk, and only the Running one is put in the window list.
    const std::vector<TPair> pairs = {
        {Dir.File(L"Stra\x00df"
                  L"e.exe"),
         Dir.File(L"Strasse.exe")},
        {Dir.File(L"\x00e4.exe"), Dir.File(L"a\x0308.exe")},
        {Dir.File(L"App.exe"), Dir.File(L"Ap\x00adp.exe")},
    };
    TMyWStrings texts;
    TMyWStrings again;
    std::vector<std::wstring> expected;
    for (const TPair& p : pairs) {
        for (const std::wstring& path : {p.Running, p.Other}) {
            WriteBytes(path, "MZ");
            ASSERT_EQ(ReadBytes(path), "MZ") << "this file system cannot name the file";
            texts.Add(path);
            again.Add(Upper(path));
            expected.push_back(path);
        }
        // Only the first of each pair is running, so after AddFiles the entries at even positions
        // (0, 2, 4) are expected running and the odd ones not, as checked below.
        Lists().WindowList().AddObject(Upper(p.Running),
                                       T_FileInfo::CreateFromPath(p.Running).release());
    }
    // With messages on, any refusal would show a box; the first pass expects none, since no name
    // is a duplicate of another.
    Lists().ShowMessages = true;
    TMessageBoxRecorder boxes;
    Lists().AddFiles(texts);
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_EQ(Paths(), expected);
    for (int i = 0; i < Lists().AppList().Count(); ++i)
        EXPECT_EQ(Lists().AppList().Info(i)->Running, i % 2 == 0) << Narrow(expected[i]);

    // Each in another letter case is the file itself.
    Lists().AddFiles(again);
    // All six upper-cased names are duplicates, refused together in one box: the whole text of the
    // list followed by kAlreadyRegistered, with nothing registered twice.
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, again.GetText() + kAlreadyRegistered);
    EXPECT_EQ(Paths(), expected);
}

TEST_F(AddTest, AddFileWithMessageQuotesTheTextAsPassedWhileMessagesAreShown) {
    Lists().AddFile(FProgram);
    struct TCase {
        const char* What;
        bool ShowMessages;
        std::wstring Text;
        std::vector<std::wstring> Messages;
    };
    // The message quotes the text as passed, blanks included, then "\r" and the refusal line; with
    // ShowMessages false the same refusals stay silent, a blank text is refused without a box, and
    // FMissing is accepted quietly.
    const std::wstring blanked = L"  " + Lower(FProgram) + L" ";
    const std::wstring folderLink = L" " + FLinkToFolder;
    const std::vector<TCase> cases = {
        {"duplicate", true, blanked, {blanked + L"\r" + kAlreadyRegistered}},
        {"folder", true, FFolder, {FFolder + L"\r" + kFolderRefused}},
        {"shortcut to a folder", true, folderLink, {folderLink + L"\r" + kFolderRefused}},
        {"duplicate while creating", false, blanked, {}},
        {"folder while creating", false, FFolder, {}},
        {"blank, refused without a word", true, L" \t", {}},
        {"accepted", true, FMissing, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TMessageBoxRecorder boxes;
        Lists().ShowMessages = c.ShowMessages;
        Lists().AddFileWithMessage(c.Text);
        EXPECT_EQ(boxes.Texts(), c.Messages);
        for (const auto& box : boxes.Boxes)
            EXPECT_EQ(box.Caption, L"pelk");
    }
    EXPECT_EQ(Paths(), (std::vector<std::wstring>{FProgram, FMissing}));
}

// In AddFiles' one message the refused folders come first, each followed by "\r\n", then
// kFolderRefused and "\r"; the duplicates follow the same way but end with kAlreadyRegistered and
// no "\r". A text becomes a duplicate of one added earlier in the same batch, as the first case
// shows.
TEST_F(AddTest, AddFilesCombinesAllRefusalsInOneMessage) {
    const std::wstring other = Dir.File(L"other.exe");
    struct TCase {
        const char* What;
        bool ShowMessages;
        std::vector<std::wstring> Texts;
        std::vector<std::wstring> Messages;
        std::vector<std::wstring> Registered;
    };
    const std::wstring blanked = L" " + FProgram + L" ";
    const std::vector<TCase> cases = {
        {"a folder and two duplicates",
         true,
         {FFolder, FProgram, other, Lower(FProgram), blanked},
         {FFolder + L"\r\n" + kFolderRefused + L"\r" + Lower(FProgram) + L"\r\n" + blanked +
          L"\r\n" + kAlreadyRegistered},
         {FProgram, other}},
        {"two folders and no duplicate",
         true,
         {FFolder, FProgram, FLinkToFolder},
         {FFolder + L"\r\n" + FLinkToFolder + L"\r\n" + kFolderRefused + L"\r"},
         {FProgram}},
        {"duplicates only",
         true,
         {FProgram, FLinkToProgram, Upper(FProgram)},
         {FLinkToProgram + L"\r\n" + Upper(FProgram) + L"\r\n" + kAlreadyRegistered},
         {FProgram}},
        {"nothing refused", true, {FProgram, other}, {}, {FProgram, other}},
        {"blank lines, refused without a word", true, {L"", FProgram, L"  "}, {}, {FProgram}},
        {"refusals while creating", false, {FFolder, FProgram, FProgram}, {}, {FProgram}},
        {"an empty list", true, {}, {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh list for each case, so no case sees another's registrations.
        Recreate();
        Lists().ShowMessages = c.ShowMessages;
        TMyWStrings texts;
        for (const std::wstring& t : c.Texts)
            texts.Add(t);
        TMessageBoxRecorder boxes;
        Lists().AddFiles(texts);
        EXPECT_EQ(boxes.Texts(), c.Messages);
        for (const auto& box : boxes.Boxes)
            EXPECT_EQ(box.Caption, L"pelk");
        EXPECT_EQ(Paths(), c.Registered);
    }
}

// What the settings keep changed: told once for each operation, after it,
// and only when something changed.
TEST_F(AddTest, EveryOperationThatChangesTheListTellsOnceAfterIt) {
    struct TCase {
        const char* What;
        std::function<void()> Run;
        int Told;
        std::vector<std::wstring> Registered;
    };
    auto listOf = [](std::vector<std::wstring> Texts) {
        auto list = std::make_shared<TMyWStrings>();
        for (const std::wstring& t : Texts)
            list->Add(t);
        return list;
    };
    const std::wstring other = Dir.File(L"other.exe");
    const auto three = listOf({FProgram, other, FMissing});
    const auto refused = listOf({FFolder, L" ", Lower(FProgram)});
    // Each case runs on a fresh list that already holds FProgram; Told counts OnChanged calls.
    // Deleting indexes beyond the list changes nothing and tells nothing.
    const std::vector<TCase> cases = {
        {"one file", [&] { Lists().AddFile(other); }, 1, {FProgram, other}},
        {"a duplicate", [&] { Lists().AddFile(Upper(FProgram)); }, 0, {FProgram}},
        {"a blank text", [&] { Lists().AddFileWithMessage(L""); }, 0, {FProgram}},
        {"three files at once", [&] { Lists().AddFiles(*three); }, 1, {FProgram, other, FMissing}},
        {"only refusals", [&] { Lists().AddFiles(*refused); }, 0, {FProgram}},
        {"a deletion", [&] { Lists().DeleteFiles({0}); }, 1, {}},
        {"a deletion of nothing", [&] { Lists().DeleteFiles({5, -1}); }, 0, {FProgram}},
        {"the pick's key", [&] { Lists().EndPick(IDCANCEL, 2); }, 1, {FProgram}},
        {"the same key again", [&] { Lists().EndPick(IDCANCEL, 0); }, 0, {FProgram}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Recreate();
        // OnChanged is set after this add, so the setup's own change is never counted.
        ASSERT_EQ(Lists().AddFile(FProgram), 0);
        int told = 0;
        int countWhenTold = -1;
        Lists().OnChanged = [&] {
            ++told;
            countWhenTold = Lists().AppList().Count();
        };
        Lists().ShowMessages = true;
        TMessageBoxRecorder boxes;
        c.Run();
        EXPECT_EQ(told, c.Told);
        EXPECT_EQ(Paths(), c.Registered);
        // Told when the whole operation is done.
        if (told > 0) EXPECT_EQ(countWhenTold, int(c.Registered.size()));
    }
}

// A list box that has no room for one more item.
class TFullList : public TMyStringList {
  public:
    // Every insert throws EListError, so no item can ever enter this list box.
    void InsertObject(int, const std::string&, TMyObject*) override { throw EListError("no room"); }
};

TEST_F(AddTest, AnItemTheListCannotTakeIsNoNewEntry) {
    TFullList full;
    // Lists built on the full list box: AddFile reports kAddFailed, no entry remains, and each of
    // the two adds shows one box with the list's own error and neither refusal line.
    TMyProgramLists lists(System, &full);
    lists.ShowMessages = true;
    TMessageBoxRecorder boxes;
    EXPECT_EQ(lists.AddFile(FProgram), kAddFailed);
    lists.AddFileWithMessage(FProgram);
    EXPECT_EQ(lists.AppList().Count(), 0);
    // Only the list's own account of it; no refusal is made up.
    ASSERT_EQ(boxes.Boxes.size(), 2u);
    for (const auto& box : boxes.Boxes) {
        EXPECT_EQ(box.Text.find(kAlreadyRegistered), std::wstring::npos) << Narrow(box.Text);
        EXPECT_EQ(box.Text.find(kFolderRefused), std::wstring::npos) << Narrow(box.Text);
    }
}

TEST_F(AddTest, CreationRegistersTheCommandLineBeforeTheSavedListSilently) {
    const std::wstring saved = Dir.File(L"saved.exe");
    // The saved list holds a new file, a lower-case duplicate of FProgram and the folder; the
    // command line holds FProgram, the folder, an option text and FProgram again.
    WriteBytes(IniPath(), "[AppList]\r\n" + Narrow(saved) + "\r\n" + Narrow(Lower(FProgram)) +
                              "\r\n" + Narrow(FFolder) + "\r\n");
    TMyWStrings params;
    for (const std::wstring& p : {FProgram, FFolder, std::wstring(L"/option"), FProgram})
        params.Add(p);
    TMessageBoxRecorder boxes;
    EXPECT_FALSE(Lists().ShowMessages);
    // Command-line texts go in first, then the saved list; folders and duplicates from either are
    // dropped without a box, since ShowMessages stays false until creation ends. "/option" is
    // registered as a text like any other.
    Program->LoadAtCreation(params);
    EXPECT_TRUE(boxes.Boxes.empty());
    EXPECT_EQ(Paths(), (std::vector<std::wstring>{FProgram, L"/option", saved}));
    EXPECT_FALSE(Lists().AppList().Info(0)->Running);
    EXPECT_TRUE(Lists().ShowMessages);
}

} // namespace

namespace {

// "画面はオフにしてよい" set and cleared for the selected entries.
TEST_F(AddTest, TheSelectedEntriesAreMarkedAndTheMarkIsTold) {
    // Only success matters here, so any non-negative result is accepted.
    for (const std::wstring& path : {FProgram, FMissing, Dir.File(L"third.exe")})
        ASSERT_GE(Lists().AddFile(path), 0);
    const auto marks = [this] {
        std::vector<bool> marked;
        for (int i = 0; i < Lists().AppList().Count(); ++i)
            marked.push_back(Lists().AppList().Info(i)->SystemOnly);
        return marked;
    };
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false})) << "a new entry is unmarked";

    // Indexes beyond the list (a selection gone stale) are passed over.
    Lists().SetSystemOnly({0, 2, 7, -1}, true);
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, true}));
    struct TCase {
        const char* What;
        std::vector<int> Selected;
        bool All;
    };
    // AllSystemOnly is true only when some selected index lies in the list and every such entry is
    // marked: an empty selection or one wholly beyond the list gives false, and {2, 5} gives true
    // because 5 is passed over.
    const std::vector<TCase> cases = {
        {"all selected are marked", {0, 2}, true},
        {"one of them is not", {0, 1, 2}, false},
        {"an unmarked one alone", {1}, false},
        {"nothing selected", {}, false},
        {"only indexes beyond the list", {5}, false},
        {"a marked one and an index beyond", {2, 5}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(Lists().AllSystemOnly(c.Selected), c.All);
    }

    // Index order does not matter, and clearing entry 1, already unmarked, leaves it unmarked.
    Lists().SetSystemOnly({2, 1}, false);
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false}));
}

// The refusal line for pelk's own program, quoted after the refused name like the other refusals.
constexpr wchar_t kSelfRefused[] = L"pelk自身は登録できません";

// pelk's own program (here a stand-in file) by any of its names is refused,
// with a message of its own, alone or among other files.
TEST_F(AddTest, PelksOwnProgramIsRefusedByAnyOfItsNames) {
    // OwnProgram is set to this file, and each name below leads to it: the path itself, another
    // letter case, a path through "..", the short name and a shortcut; each must give kAddSelf and
    // leave the list empty.
    const std::wstring own = Dir.File(L"own program.exe");
    WriteBytes(own, "MZ");
    Lists().OwnProgram = own;
    wchar_t shortName[MAX_PATH] = {};
    GetShortPathNameW(own.c_str(), shortName, MAX_PATH);
    const std::wstring link = Dir.File(L"to own.lnk");
    ASSERT_TRUE(MakeLink(link, own));
    struct TName {
        const char* What;
        std::wstring Text;
    };
    const std::vector<TName> names = {
        {"its path", own},
        {"another letter case", Upper(own)},
        {"through ..", Dir.File(L"Folder\\..\\own program.exe")},
        {"its short name", shortName},
        {"a shortcut to it", link},
    };
    for (const TName& n : names) {
        SCOPED_TRACE(n.What);
        EXPECT_EQ(Lists().AddFile(n.Text), kAddSelf);
    }
    EXPECT_TRUE(Paths().empty());

    Lists().ShowMessages = true;
    TMessageBoxRecorder boxes;
    Lists().AddFileWithMessage(own);
    TMyWStrings several;
    several.Add(FFolder);
    several.Add(own);
    several.Add(FProgram);
    Lists().AddFiles(several);
    // Alone, the message is the name, "\r" and kSelfRefused; among other files it forms its own
    // group after the folder group, the name followed by "\r\n", while FProgram is still
    // registered.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::wstring>{
                                own + L"\r" + kSelfRefused,
                                FFolder + L"\r\n" + kFolderRefused + L"\r" + own + L"\r\n" +
                                    kSelfRefused}));
    EXPECT_EQ(Paths(), std::vector<std::wstring>{FProgram});
}

} // namespace
