/*
 * Checks the path helpers, the file and folder tests and the version reader of lib/myFile against
 * fixed cases. ExtractDir, ExtractPath, ExtractName, ExtractExt and ChangeExt are pure string work
 * and run as parameterized tables. IsFile, IsDirectory and FindFirstAttributes run against a small
 * tree that FileTreeTest builds in a temporary folder. That folder is made current in SetUp and
 * the previous folder is restored in TearDown, so relative patterns resolve inside the tree.
 * ReadFileVersionInfo and GetFileVersion read fixture executables beside the test program, with
 * every field prefilled so that untouched fields can be told apart.
 */
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "E2eDriver.h"
#include "TempDir.h"
#include "lib/myFile.h"
#include "TestHelpers.h"

namespace {

// One input path and the four pieces expected from it; Name becomes the generated test's name, so
// it must be unique and made of identifier characters.
struct TPiecesCase {
    const char* Name;
    std::wstring Path;
    std::wstring Dir;      // ExtractDir
    std::wstring PathPart; // ExtractPath
    std::wstring FileName; // ExtractName
    std::wstring Ext;      // ExtractExt
};

// Test names show the case's name rather than its bytes.
void PrintTo(const TPiecesCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class PathPiecesTest : public testing::TestWithParam<TPiecesCase> {};

// All four extractors see the same input, so a failing line shows which piece differs for that
// path.
TEST_P(PathPiecesTest, TakesThePathApart) {
    const TPiecesCase& c = GetParam();
    EXPECT_EQ(ExtractDir(c.Path), c.Dir);
    EXPECT_EQ(ExtractPath(c.Path), c.PathPart);
    EXPECT_EQ(ExtractName(c.Path), c.FileName);
    EXPECT_EQ(ExtractExt(c.Path), c.Ext);
}

// The Longest case adds "C:\d\" (5) and ".txt" (4) around this name, giving 32769 characters, far
// beyond MAX_PATH, so the splitting must not depend on a fixed buffer.
const std::wstring kLongName(32760, L'x');

// Dir drops the final separator and PathPart keeps it, except that a bare drive gains one:
// "C:b.exe" gives Dir "C:" but PathPart "C:\". Ext comes only from the name, so "a.b\c" has none,
// and a name that is all extension (".cfg") is its own extension.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathPiecesTest,
    testing::Values(TPiecesCase{"Full", L"C:\\a\\b.exe", L"C:\\a", L"C:\\a\\", L"b.exe", L".exe"},
                    TPiecesCase{"InTheRoot", L"C:\\b.exe", L"C:", L"C:\\", L"b.exe", L".exe"},
                    TPiecesCase{"NameOnly", L"b.exe", L"", L"", L"b.exe", L".exe"},
                    TPiecesCase{"DriveRelative", L"C:b.exe", L"C:", L"C:\\", L"b.exe", L".exe"},
                    TPiecesCase{"DriveOnly", L"C:", L"C:", L"C:\\", L"", L""},
                    TPiecesCase{"DotInTheFolder", L"a.b\\c", L"a.b", L"a.b\\", L"c", L""},
                    TPiecesCase{"Slashes", L"a/b.c", L"a", L"a/", L"b.c", L".c"},
                    TPiecesCase{"TrailingSeparator", L"C:\\a\\", L"C:\\a", L"C:\\a\\", L"", L""},
                    TPiecesCase{"OnlyAnExtension", L".cfg", L"", L"", L".cfg", L".cfg"},
                    TPiecesCase{"TwoExtensions", L"a.tar.gz", L"", L"", L"a.tar.gz", L".gz"},
                    TPiecesCase{"LongPathPrefix", L"\\\\?\\C:\\a\\b.txt", L"\\\\?\\C:\\a",
                                L"\\\\?\\C:\\a\\", L"b.txt", L".txt"},
                    TPiecesCase{"Unc", L"\\\\srv\\share\\f.txt", L"\\\\srv\\share",
                                L"\\\\srv\\share\\", L"f.txt", L".txt"},
                    TPiecesCase{"DeviceName", L"CON", L"", L"", L"CON", L""},
                    TPiecesCase{"Empty", L"", L"", L"", L"", L""},
                    TPiecesCase{"Longest", L"C:\\d\\" + kLongName + L".txt", L"C:\\d", L"C:\\d\\",
                                kLongName + L".txt", L".txt"}),
    [](const testing::TestParamInfo<TPiecesCase>& Info) { return std::string(Info.param.Name); });

// Raw pointers to wide literals; each Expected is compared as a whole string.
struct TChangeExtCase {
    const char* Name;
    const wchar_t* Path;
    const wchar_t* Ext;
    const wchar_t* Expected;
};

// Test names show the case's name rather than its bytes.
void PrintTo(const TChangeExtCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ChangeExtTest : public testing::TestWithParam<TChangeExtCase> {};

// One call per case; Ext may be given with or without its leading dot.
TEST_P(ChangeExtTest, ReplacesOrAppendsTheExtension) {
    const TChangeExtCase& c = GetParam();
    EXPECT_EQ(ChangeExt(c.Path, c.Ext), c.Expected);
}

// "ini" gains a dot ("a/b.c" to "a/b.ini") and an empty Ext drops the dot as well ("a.txt" to
// "a"). In DotBeforeASlash the dot found is the one in "a.b", so "b/c" is replaced, unlike
// ExtractName, which stops at "/" in the Slashes case.
INSTANTIATE_TEST_SUITE_P(
    Paths, ChangeExtTest,
    testing::Values(TChangeExtCase{"Replaces", L"C:\\a\\pelk.exe", L".ini", L"C:\\a\\pelk.ini"},
                    TChangeExtCase{"AddsTheDot", L"a/b.c", L"ini", L"a/b.ini"},
                    TChangeExtCase{"OnlyAnExtension", L".cfg", L".ini", L".ini"},
                    TChangeExtCase{"DotInTheFolder", L"C:\\a.b\\c", L".ini", L"C:\\a.b\\c.ini"},
                    // A "/" does not end the search for the dot.
                    TChangeExtCase{"DotBeforeASlash", L"a.b/c", L".ini", L"a.ini"},
                    TChangeExtCase{"AfterTheDrive", L"C:b", L"ini", L"C:b.ini"},
                    TChangeExtCase{"Removes", L"a.txt", L"", L"a"}),
    [](const testing::TestParamInfo<TChangeExtCase>& Info) {
        // The case's Name is the test's name in the output.
        return std::string(Info.param.Name);
    });

// A small tree in a temporary folder, which is also the current folder:
//   a.txt  b.log  h.txt (hidden)  sub\inner.txt  sub\deeper\  empty\ .
class FileTreeTest : public testing::Test {
  protected:
    // Files are written before any attribute is set, and the current folder is saved before it is
    // changed so that TearDown can put it back.
    void SetUp() override {
        WriteBytes(FRoot.File(L"a.txt"), "a");
        WriteBytes(FRoot.File(L"b.log"), "b");
        WriteBytes(FRoot.File(L"h.txt"), "h");
        // The only hidden entry; FindFirstAttributes expects its hidden bit through the "h.txt"
        // case.
        SetFileAttributesW(FRoot.File(L"h.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
        CreateDirectoryW(FRoot.File(L"sub").c_str(), nullptr);
        WriteBytes(FRoot.File(L"sub\\inner.txt"), "i");
        CreateDirectoryW(FRoot.File(L"sub\\deeper").c_str(), nullptr);
        // Holds only "." and "..", so a search inside it finds nothing once dot entries are
        // skipped.
        CreateDirectoryW(FRoot.File(L"empty").c_str(), nullptr);
        GetCurrentDirectoryW(MAX_PATH, FPreviousFolder);
        SetCurrentDirectoryW(FRoot.Path().c_str());
    }
    // Restores the folder so that later tests do not resolve relative paths inside a folder that
    // is gone.
    void TearDown() override { SetCurrentDirectoryW(FPreviousFolder); }

    // Pattern with "<root>" standing for the tree's folder.
    std::wstring Resolve(const std::wstring& Pattern) const {
        std::wstring p = Pattern;
        size_t at = p.find(L"<root>");
        // Only the first "<root>" is replaced; 6 is its length. A "\\?\<root>" pattern thus
        // becomes the long-path form of the tree's folder.
        if (at != std::wstring::npos) p.replace(at, 6, FRoot.Path());
        return p;
    }

    // The tree's folder; Resolve and every test build their paths from its Path().
    TTempDir FRoot;
    wchar_t FPreviousFolder[MAX_PATH] = {};
};

// Each row gives the expected answer of both functions for one path or pattern, including patterns
// where only a folder or only a file matches.
TEST_F(FileTreeTest, IsFileAndIsDirectoryWithAndWithoutWildcards) {
    struct TCase {
        const wchar_t* Path;
        bool File;
        bool Directory;
    } cases[] = {
        {L"<root>\\a.txt", true, false},
        {L"<root>\\sub", false, true},
        {L"<root>\\sub\\", false, true},
        {L"<root>\\missing.txt", false, false},
        {L"<root>\\nosuch\\a.txt", false, false},
        {L"<root>\\*.txt", true, false},
        {L"<root>\\?.log", true, false},
        {L"<root>\\*.none", false, false},
        // Only a folder matches: no file, but a folder.
        {L"<root>\\s*", false, true},
        {L"<root>\\s*\\", false, true},
        {L"<root>\\sub\\*", true, true},
        // Only "." and ".." are there.
        {L"<root>\\empty\\*", false, false},
        {L"<root>\\nosuch\\*.txt", false, false},
        // Wildcards stand only in the name.
        {L"<root>\\s*\\inner.txt", false, false},
        // A file pattern needs a folder, even where the current one matches;
        // a folder pattern is looked for in the current folder.
        {L"*.txt", false, false},
        {L"s*", false, true},
        {L"\\\\?\\<root>\\a.txt", true, false},
        {L"\\\\?\\<root>\\sub", false, true},
        {L"\\\\?\\<root>\\*.log", true, false},
        {L"", false, false},
    };
    // Both functions are checked on every row, and the trace prints the resolved path, so a
    // failure names the pattern that caused it.
    for (const TCase& c : cases) {
        std::wstring path = Resolve(c.Path);
        SCOPED_TRACE(Narrow(path));
        EXPECT_EQ(IsFile(path), c.File);
        EXPECT_EQ(IsDirectory(path), c.Directory);
    }
}

TEST_F(FileTreeTest, PathsTooLongForTheSystemAreNeitherFileNorFolder) {
    // Makes the whole path exactly 32767 characters: with a 20-character root, 20 + 1 separator +
    // 32746 'x' = 32767.
    std::wstring longest =
        FRoot.Path() + L"\\" + std::wstring(32767 - FRoot.Path().size() - 1, L'x');
    ASSERT_EQ(longest.size(), 32767u);
    for (const std::wstring& path :
         {longest, longest + L"\\*", std::wstring(L"\\\\?\\") + longest}) {
        EXPECT_FALSE(IsFile(path));
        EXPECT_FALSE(IsDirectory(path));
        // No match is reported as INVALID_FILE_ATTRIBUTES, the same value the table tests below
        // use as kNone.
        EXPECT_EQ(FindFirstAttributes(path, false), INVALID_FILE_ATTRIBUTES);
    }
}

// The system reports device names as existing files without the directory
// attribute (Windows and Wine alike); they are taken as the system says.
TEST(DeviceName, IsNeverAFolderAndAFileOnlyAsTheSystemReportsIt) {
    // "nul.txt" is a device name with an extension; all three must never be folders.
    for (const wchar_t* device : {L"CON", L"NUL", L"nul.txt"}) {
        SCOPED_TRACE(Narrow(device));
        // The expected IsFile result is computed at run time from the system's own answer, so the
        // test holds on any system that reports devices differently.
        DWORD attributes = GetFileAttributesW(device);
        bool reported =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
        EXPECT_EQ(IsFile(device), reported);
        EXPECT_FALSE(IsDirectory(device));
    }
}

TEST(DriveRoot, IsADirectoryAlsoInTheLongPathForm) {
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    // The first three characters of the Windows folder, drive letter, colon and backslash, keep
    // the trailing separator that makes it the root.
    std::wstring root = std::wstring(windows).substr(0, 3); // "C:\"
    EXPECT_TRUE(IsDirectory(root));
    EXPECT_TRUE(IsDirectory(L"\\\\?\\" + root));
    // The long-path root must count as a folder but not as a file.
    EXPECT_FALSE(IsFile(L"\\\\?\\" + root));
}

// With FilesOnly, folder matches are passed over; dot entries are passed over in both modes.
TEST_F(FileTreeTest, FindFirstAttributesSkipsDotEntriesAndFoldersWhenAsked) {
    const DWORD kNone = INVALID_FILE_ATTRIBUTES;
    const DWORD kFolder = FILE_ATTRIBUTE_DIRECTORY;
    const DWORD kHidden = FILE_ATTRIBUTE_HIDDEN;
    struct TCase {
        const wchar_t* Path;
        bool FilesOnly;
        // Only the directory and hidden bits are compared (masked at 223), so other attribute bits
        // of a match do not matter.
        DWORD Expected; // kNone, or the directory and hidden bits of the match
    } cases[] = {
        {L"<root>\\a*", true, 0},           {L"<root>\\h.txt", true, kHidden},
        {L"<root>\\sub\\", false, kFolder}, {L"<root>\\sub\\", true, kNone},
        {L"<root>\\s*", false, kFolder},    {L"<root>\\s*", true, kNone},
        {L"<root>\\sub\\*", true, 0},       {L"<root>\\empty\\*", false, kNone},
        {L"<root>\\missing", false, kNone}, {L"", false, kNone},
    };
    // With files only, "sub\*" lands on inner.txt past ".", ".." and "deeper" (bits 0), while
    // "sub\" and "s*" find nothing because their only match is a folder.
    for (const TCase& c : cases) {
        std::wstring path = Resolve(c.Path);
        SCOPED_TRACE(Narrow(path) + (c.FilesOnly ? " files only" : ""));
        DWORD attributes = FindFirstAttributes(path, c.FilesOnly);
        if (c.Expected == kNone)
            EXPECT_EQ(attributes, kNone);
        else {
            // Stops the case here, because masking INVALID_FILE_ATTRIBUTES, whose bits are all
            // set, would leave both bits and give a misleading mismatch.
            ASSERT_NE(attributes, kNone);
            EXPECT_EQ(attributes & (kFolder | kHidden), c.Expected);
        }
    }
}

// A search left open keeps its folder from being removed.
TEST_F(FileTreeTest, EverySearchIsClosedSoTheFolderCanBeRemoved) {
    // A file and a subfolder make both kinds of search find a first match with another entry still
    // unread.
    std::wstring folder = FRoot.File(L"searched");
    CreateDirectoryW(folder.c_str(), nullptr);
    WriteBytes(folder + L"\\x.txt", "x");
    CreateDirectoryW((folder + L"\\d").c_str(), nullptr);

    // Each of these stops at the first match, with the search still going.
    EXPECT_TRUE(IsFile(folder + L"\\*"));
    EXPECT_TRUE(IsDirectory(folder + L"\\*"));
    EXPECT_NE(FindFirstAttributes(folder + L"\\*", true), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(FindFirstAttributes(folder + L"\\*", false), INVALID_FILE_ATTRIBUTES);
    // A search that matches nothing at all.
    EXPECT_FALSE(IsFile(folder + L"\\*.none"));

    // These must succeed first, so that a failed removal at 244 can only come from a search handle
    // left open.
    ASSERT_TRUE(DeleteFileW((folder + L"\\x.txt").c_str()));
    ASSERT_TRUE(RemoveDirectoryW((folder + L"\\d").c_str()));
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str())) << "error " << GetLastError();
}

// Builds "<exe folder>\fixtures\<Name>.exe"; a name with no such file gives the missing-file case.
std::wstring Fixture(const wchar_t* Name) {
    return e2e::ExeFolder() + L"\\fixtures\\" + Name + L".exe";
}

using TRecord = std::array<std::wstring, 12>;

// The order here fixes the index used in the Expected arrays and in the "field i" messages: 0 is
// Comments, 3 FileVersion, 11 SpecialBuild.
TRecord Fields(const TMyFileVersionInfo& Info) {
    return {Info.Comments,     Info.CompanyName,    Info.FileDescription, Info.FileVersion,
            Info.InternalName, Info.LegalCopyright, Info.LegalTrademarks, Info.OriginalFilename,
            Info.PrivateBuild, Info.ProductName,    Info.ProductVersion,  Info.SpecialBuild};
}

// Every field starts as Text, so any field the reader leaves alone still reads Text afterwards.
TMyFileVersionInfo Prefilled(const std::wstring& Text) {
    TMyFileVersionInfo info;
    info.Comments = info.CompanyName = info.FileDescription = info.FileVersion = Text;
    info.InternalName = info.LegalCopyright = info.LegalTrademarks = info.OriginalFilename = Text;
    info.PrivateBuild = info.ProductName = info.ProductVersion = info.SpecialBuild = Text;
    return info;
}

// The first fixture fills eleven fields and leaves SpecialBuild, index 11, as "old", the second
// fills only FileVersion, ProductName and SpecialBuild, and each failing input must leave all
// twelve untouched.
TEST(ReadFileVersionInfo, ReadsTheFirstTranslationOnlyAndLeavesAbsentFieldsAlone) {
    const std::wstring kOld = L"old";
    TRecord untouched;
    untouched.fill(kOld);
    struct TCase {
        const char* What;
        std::wstring Path;
        TRecord Expected;
    } cases[] = {
        {"0411/04B0, a second translation after it",
         Fixture(L"version_041104b0"),
         {L"説明です", L"試験株式会社", L"版情報の試験", L"1.2.3 (試験)", L"ja-internal", L"© 試験",
          L"商標", L"ja.exe", L"私家版", L"製品", L"4.5.6", kOld}},
        {"0411/FDE9",
         Fixture(L"version_0411fde9"),
         {kOld, kOld, kOld, L"2.0 UTF-8版", kOld, kOld, kOld, kOld, kOld, L"ユーティーエフ", kOld,
          L"特別版"}},
        {"no string table for the first translation", Fixture(L"version_no_string_table"),
         untouched},
        {"a translation without its code page", Fixture(L"version_short_translation"), untouched},
        {"no version information", Fixture(L"version_none"), untouched},
        {"a missing file", Fixture(L"no_such_fixture"), untouched},
        {"a folder", e2e::ExeFolder(), untouched},
        {"an empty path", L"", untouched},
        {"a path too long for the system", L"C:\\" + std::wstring(32763, L'v'), untouched},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // A fresh prefilled record for each case, so that no case sees another's values.
        TMyFileVersionInfo info = Prefilled(kOld);
        ReadFileVersionInfo(c.Path, info);
        TRecord got = Fields(info);
        // Field by field, so a failure names the index of the wrong field.
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.Expected[i]) << "field " << i;
    }
}

// The FileVersion text of the first translation, and empty wherever the table, the resource or the
// file is missing.
TEST(GetFileVersion, IsTheFileVersionTextOrEmpty) {
    EXPECT_EQ(GetFileVersion(e2e::ExeFolder() + L"\\pelk.exe"), L"0.1.0");
    EXPECT_EQ(GetFileVersion(Fixture(L"version_041104b0")), L"1.2.3 (試験)");
    EXPECT_EQ(GetFileVersion(Fixture(L"version_no_string_table")), L"");
    EXPECT_EQ(GetFileVersion(Fixture(L"version_none")), L"");
    EXPECT_EQ(GetFileVersion(L"C:\\does\\not\\exist.exe"), L"");
}

} // namespace
