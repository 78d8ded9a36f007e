/*
 * Tests the file entry and its list. It checks an entry built from typed text and one built from a
 * window, and which list operations free the entries they drop, whether the list keeps its items
 * in its own storage or in the caller's. It also checks that the list's path search gives the same
 * answer as a plain walk over the items, however they are changed. The ownership test counts
 * destructions through a subclass and a global counter. The search test applies a seeded random
 * run of edits and compares after every one.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "TempDir.h"
#include "lib/myTextEncoding.h"
#include "model/FileInfo.h"
#include "TestHelpers.h"

namespace {

// Upper-cases in place through the system, one UTF-16 unit for one; the expected keys below are
// built with it.
std::wstring Upper(std::wstring Text) {
    CharUpperBuffW(Text.data(), static_cast<DWORD>(Text.size()));
    return Text;
}

TEST(FileInfo, CreateFromPathTrimsAndTakesThePathApart) {
    TTempDir dir;
    const std::wstring file = dir.File(L"App.exe");
    // Puts a real file on disk; in the cases below only this one has Exists true.
    WriteBytes(file, "MZ");
    const std::wstring folder = dir.File(L"Sub");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    struct TCase {
        std::wstring Text;
        std::wstring Path;
        std::wstring Key;
        std::wstring FileName;
        std::wstring Folder;
        bool Exists;
    };
    // Each case pairs the typed text with the parts expected. Blanks and line ends are trimmed,
    // and the key is the upper-cased path. The name is what follows the last separator of either
    // kind, and the folder is what precedes it, without the separator. "C:App.exe" splits after
    // the colon, giving the folder "C:".
    const std::vector<TCase> cases = {
        {L" \t" + file + L"\r\n ", file, Upper(file), L"App.exe", dir.Path(), true},
        {L"C:\\Tools\\App.exe", L"C:\\Tools\\App.exe", L"C:\\TOOLS\\APP.EXE", L"App.exe",
         L"C:\\Tools", false},
        {L"C:App.exe", L"C:App.exe", L"C:APP.EXE", L"App.exe", L"C:", false},
        {L"tools/sub/app.exe", L"tools/sub/app.exe", L"TOOLS/SUB/APP.EXE", L"app.exe", L"tools/sub",
         false},
        // The system's Unicode upper-casing, one character for one.
        {L"c:\\\u00e4\u00df\\\u03c9.exe", L"c:\\\u00e4\u00df\\\u03c9.exe",
         L"C:\\\u00c4\u00df\\\u03a9.EXE", L"\u03c9.exe", L"c:\\\u00e4\u00df", false},
        {L"   ", L"", L"", L"", L"", false},
        // A folder is no file.
        {folder, folder, Upper(folder), L"Sub", dir.Path(), false},
    };
    for (const TCase& c : cases) {
        // Names the failing case by its text in the failure output.
        SCOPED_TRACE(Narrow(c.Text));
        auto info = T_FileInfo::CreateFromPath(c.Text);
        EXPECT_EQ(info->Path, c.Path);
        EXPECT_EQ(info->Key, c.Key);
        EXPECT_EQ(info->FileName, c.FileName);
        EXPECT_EQ(info->Folder, c.Folder);
        EXPECT_EQ(info->Exists, c.Exists);
        // An entry built from a path never counts as running.
        EXPECT_FALSE(info->Running);
    }
}

TEST(FileInfo, CreateFromWindowTakesTheProgramOfTheWindowsProcess) {
    HWND own = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
    ASSERT_TRUE(own);
    // The window belongs to this test process, so the entry should name this test's own
    // executable; it is read before the window is destroyed.
    auto info = T_FileInfo::CreateFromWindow(own);
    DestroyWindow(own);
    const std::wstring exe = OwnExePath();
    EXPECT_EQ(CompareStringOrdinal(info->Path.c_str(), -1, exe.c_str(), -1, TRUE), CSTR_EQUAL);
    EXPECT_EQ(info->Key, Upper(info->Path));
    EXPECT_TRUE(info->Exists);
    EXPECT_TRUE(info->Running);

    // A window that is no more: nothing can be read, and the entry says so
    // by an empty path, though it still counts as existing and running.
    auto gone = T_FileInfo::CreateFromWindow(own);
    EXPECT_EQ(gone->Path, L"");
    EXPECT_EQ(gone->Key, L"");
    EXPECT_TRUE(gone->Exists);
    EXPECT_TRUE(gone->Running);
}

// Counts its own destruction, to see who frees entries.
int FreedEntries = 0;
// Freed through a T_FileInfo pointer, its override runs only because the base destructor is
// virtual.
class TCountedInfo : public T_FileInfo {
  public:
    ~TCountedInfo() override { ++FreedEntries; }
};

// true puts the list over FBacking, false gives it storage of its own; both must free the same
// entries.
class FileInfoListOwnership : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override { FreedEntries = 0; }
    // A list over the caller's backing (a list box's items later), or over its own.
    std::unique_ptr<TMyFileInfoList> MakeList() {
        return std::make_unique<TMyFileInfoList>(GetParam() ? &FBacking : nullptr);
    }
    TMyStringList FBacking;
};

TEST_P(FileInfoListOwnership, FreesEntriesItDeletesClearsOrOutlives) {
    auto list = MakeList();
    for (const wchar_t* key : {L"A", L"B", L"C", L"D"})
        list->AddObject(key, new TCountedInfo);
    // A null object still counts as an item, and Info returns null for it, as it does for index 5,
    // past the end.
    list->AddObject(L"NO ENTRY", nullptr);
    ASSERT_EQ(list->Count(), 5);
    EXPECT_NE(list->Info(0), nullptr);
    EXPECT_EQ(list->Info(4), nullptr);
    EXPECT_EQ(list->Info(5), nullptr);

    // Deleting B frees its entry (count 1), and C moves up to index 1.
    list->Delete(1);
    EXPECT_EQ(FreedEntries, 1);
    EXPECT_EQ(list->Get(1), L"C");
    // Clear frees A, C and D; the null item adds nothing, so 1 + 3 = 4.
    list->Clear();
    EXPECT_EQ(FreedEntries, 4);

    list->AddObject(L"E", new TCountedInfo);
    list->AddObject(L"F", new TCountedInfo);
    // Destroying the list frees E and F (6 in all), and a backing the list ran over is left with
    // no items.
    list.reset();
    EXPECT_EQ(FreedEntries, 6);
    EXPECT_EQ(FBacking.Count(), 0);
}

// Names the two runs CallersList and OwnList instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Backing, FileInfoListOwnership, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& Info) {
                             return Info.param ? std::string("CallersList")
                                               : std::string("OwnList");
                         });


// The path search keeps its keys beside the items. Whatever changes the
// items, through the list or around it (the list box's own list over the
// same items, the backing itself), the search answers what a walk over the
// items answers. A fixed seed, so a failure comes back the same.
TEST(FileInfoListSearch, AnswersAsAWalkOverTheItemsAfterEveryChange) {
    TMyStringList backing;
    TMyFileInfoList list(&backing);
    // Edits through this list change the backing without passing through the search's own list.
    TMyWStrings around(&backing); // another list over the same items
    const std::vector<std::wstring> paths = {L"c:\\a.exe",         L"C:\\B.EXE",
                                             L"c:\\Tools\\ä.exe",  L"d:\\x\\y.exe",
                                             L"",                  L"C:\\A.EXE\\"};
    // The reference answer: the first index whose text matches ignoring case, or -1. With
    // duplicates the search must give the first one. "C:\A.EXE\" stays distinct from "C:\A.EXE".
    auto walk = [&](const std::wstring& Path) {
        for (int i = 0; i < backing.Count(); ++i)
            if (Upper(list.Get(i)) == Upper(Path)) return i;
        return -1;
    };
    // Fixed seed 24, so a failing step number repeats.
    std::mt19937 random(24);
    // Gives a value in [0, N), and N must be positive, which is why the steps below guard with
    // count > 0 or pass count + 1.
    auto pick = [&](int N) { return static_cast<int>(random() % static_cast<unsigned>(N)); };
    // Stored items are upper-cased while lookups use the mixed-case paths, so the search has to
    // fold case to match.
    auto anyPath = [&] { return Upper(paths[pick(static_cast<int>(paths.size()))]); };
    const char* const kinds[] = {"add",        "insert",         "delete",   "put",
                                 "clear",      "exchange",       "sort",     "move",
                                 "add around", "delete around",  "backing delete"};
    // Clear and sort fire only about 1 in 20 and 1 in 10 of their turns, so the list grows long
    // enough between them.
    for (int step = 0; step < 3000; ++step) {
        const int kind = pick(static_cast<int>(std::size(kinds)));
        const int count = list.Count();
        SCOPED_TRACE(std::string("step ") + std::to_string(step) + ": " + kinds[kind]);
        switch (kind) {
        case 0: list.AddObject(anyPath(), nullptr); break;
        case 1: list.InsertObject(pick(count + 1), anyPath(), nullptr); break;
        case 2: if (count > 0) list.Delete(pick(count)); break;
        case 3: if (count > 0) list.Put(pick(count), anyPath()); break;
        case 4: if (pick(20) == 0) list.Clear(); break;
        // Both indices may be the same.
        case 5: if (count > 1) list.Exchange(pick(count), pick(count)); break;
        case 6: if (pick(10) == 0) list.Sort(); break;
        case 7: if (count > 1) list.Move(pick(count), pick(count)); break;
        case 8: around.Add(anyPath()); break;
        case 9: if (count > 0) around.Delete(pick(count)); break;
        case 10: if (count > 0) backing.Delete(pick(count)); break;
        }
        // Every path, the empty one included, is looked up after each step; ASSERT stops at the
        // first mismatch so the trace names that step.
        for (const std::wstring& path : paths)
            ASSERT_EQ(list.IndexOfPath(path), walk(path)) << "path " << WideToUtf8(path);
    }
}

} // namespace
