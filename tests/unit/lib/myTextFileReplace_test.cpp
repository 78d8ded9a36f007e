// Replacing a whole text file as the settings file is saved: in one step
// through a temporary file, else in place; never a part of it.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.h"
#include "TestHelpers.h"
#include "lib/myTextEncoding.h"
#include "lib/myTextFile.h"

namespace {

using test_support::operator<<;

struct THandleClose {
    void operator()(HANDLE Handle) const { CloseHandle(Handle); }
};
using THandle = std::unique_ptr<void, THandleClose>;

// Sorted by name.
std::vector<std::wstring> FilesIn(const std::wstring& Folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((Folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

struct TReplaceCase {
    const char* Name;
    // A name that fills the 255 characters a file system allows: the
    // temporary name beside it is too long to be made.
    bool LongName;
    // Another program holds the file open and lets others only read it.
    bool Held;
    bool Written;
    // A hard link to the file sees the new text: the file was written in place.
    bool LinkSeesNewText;
};

class ReplaceTextFileTest : public testing::TestWithParam<TReplaceCase> {
  protected:
    TTempDir FDir;
};

TEST_P(ReplaceTextFileTest, WritesInOneStepOrInPlaceOrLeavesTheOldText) {
    const TReplaceCase& c = GetParam();
    const std::wstring name = c.LongName ? std::wstring(251, L'p') + L".ini" : L"pelk.ini";
    const std::wstring path = FDir.File(name);
    const std::wstring link = FDir.File(L"link.ini");
    WriteBytes(path, "old text\r\n");
    if (ReadBytes(path) != "old text\r\n")
        GTEST_SKIP() << "this file system cannot make " << Narrow(path);
    ASSERT_TRUE(CreateHardLinkW(link.c_str(), path.c_str(), nullptr)) << GetLastError();
    THandle held;
    if (c.Held) {
        held.reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);
    }

    EXPECT_EQ(ReplaceTextFile(path, L"new\r\n", tkAnsi), c.Written);
    held.reset();
    EXPECT_EQ(ReadBytes(path), c.Written ? "new\r\n" : "old text\r\n");
    EXPECT_EQ(ReadBytes(link), c.LinkSeesNewText ? "new\r\n" : "old text\r\n");
    EXPECT_EQ(FilesIn(FDir.Path()), (std::vector<std::wstring>{L"link.ini", name}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReplaceTextFileTest,
    testing::Values(
        // The name gets a new file with the old one's attributes: a hard link
        // keeps the file, and the text, that it had.
        TReplaceCase{"ReplacedThroughATemporaryFile", false, false, true, false},
        TReplaceCase{"NoRoomForATemporaryNameWritesInPlace", true, false, true, true},
        TReplaceCase{"HeldOpenLeavesTheOldText", false, true, false, false},
        TReplaceCase{"NeitherWayLeavesTheOldText", true, true, false, false}),
    [](const testing::TestParamInfo<TReplaceCase>& Info) { return std::string(Info.param.Name); });

class ReplaceTextFileEdges : public testing::Test {
  protected:
    TTempDir FDir;
    std::wstring FPath = FDir.File(L"pelk.ini");
};

TEST_F(ReplaceTextFileEdges, MakesAMissingFileAndShortensALongerOne) {
    EXPECT_TRUE(ReplaceTextFile(FPath, L"a\r\nb", tkAnsi));
    EXPECT_EQ(ReadBytes(FPath), "a\r\nb");
    EXPECT_TRUE(ReplaceTextFile(FPath, L"c", tkAnsi));
    EXPECT_EQ(ReadBytes(FPath), "c");
    EXPECT_EQ(FilesIn(FDir.Path()), std::vector<std::wstring>{L"pelk.ini"});
}

TEST_F(ReplaceTextFileEdges, LongNameShorterTextLeavesNoOldBytesBehind) {
    const std::wstring path = FDir.File(std::wstring(251, L'q') + L".ini");
    WriteBytes(path, std::string(100, 'x'));
    if (ReadBytes(path).empty()) GTEST_SKIP() << "this file system cannot make the long name";
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(ReplaceTextFile(path, L"short", tkAnsi));
    EXPECT_EQ(ReadBytes(path), "short");
    EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(ReplaceTextFileEdges, ReadOnlyFileAndFolderAreRefused) {
    WriteBytes(FPath, "old");
    SetFileAttributesW(FPath.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(ReplaceTextFile(FPath, L"new", tkAnsi));
    SetFileAttributesW(FPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(FPath), "old");

    const std::wstring folder = FDir.File(L"folder.ini");
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    EXPECT_FALSE(ReplaceTextFile(folder, L"new", tkAnsi));
    EXPECT_FALSE(ReplaceTextFile(FDir.File(L"missing\\pelk.ini"), L"new", tkAnsi));
    EXPECT_EQ(FilesIn(FDir.Path()), (std::vector<std::wstring>{L"folder.ini", L"pelk.ini"}));
}

// The save at the session's end query and the shutdown's save after it must
// write once: the same bytes again leave the file as it is, its time, its
// identity and a read-only mark included.
TEST_F(ReplaceTextFileEdges, TheSameBytesAgainLeaveTheFileUntouched) {
    WriteBytes(FPath, "a\r\nb");
    const FILETIME old = {0x12345678, 0x01D00000};
    {
        THandle file(CreateFileW(FPath.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                 OPEN_EXISTING, 0, nullptr));
        ASSERT_NE(file.get(), INVALID_HANDLE_VALUE);
        ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &old));
    }
    auto lastWrite = [this] {
        WIN32_FILE_ATTRIBUTE_DATA data = {};
        GetFileAttributesExW(FPath.c_str(), GetFileExInfoStandard, &data);
        return data.ftLastWriteTime;
    };
    EXPECT_TRUE(ReplaceTextFile(FPath, L"a\r\nb", tkAnsi));
    FILETIME now = lastWrite();
    EXPECT_EQ(CompareFileTime(&old, &now), 0);

    SetFileAttributesW(FPath.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(ReplaceTextFile(FPath, L"a\r\nb", tkAnsi));
    EXPECT_FALSE(ReplaceTextFile(FPath, L"a\r\nc", tkAnsi));
    SetFileAttributesW(FPath.c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_TRUE(ReplaceTextFile(FPath, L"a\r\nc", tkAnsi));
    EXPECT_EQ(ReadBytes(FPath), "a\r\nc");
    now = lastWrite();
    EXPECT_NE(CompareFileTime(&old, &now), 0);
}

} // namespace
