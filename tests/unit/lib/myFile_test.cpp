#include <gtest/gtest.h>

#include "lib/myFile.h"

namespace {

struct TPathCase {
    const wchar_t* Path;
    const wchar_t* Ext;
    const wchar_t* Expected;
};

class ChangeExtTest : public testing::TestWithParam<TPathCase> {};

TEST_P(ChangeExtTest, ReplacesOrAppendsTheExtension) {
    const TPathCase& c = GetParam();
    EXPECT_EQ(ChangeExt(c.Path, c.Ext), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, ChangeExtTest,
                         testing::Values(TPathCase{L"C:\\a\\pelk.exe", L".ini", L"C:\\a\\pelk.ini"},
                                         TPathCase{L"a/b.c", L"ini", L"a/b.ini"},
                                         TPathCase{L".cfg", L".ini", L".ini"},
                                         TPathCase{L"C:\\a.b\\c", L".ini", L"C:\\a.b\\c.ini"},
                                         TPathCase{L"a.b/c", L".ini", L"a.ini"},
                                         TPathCase{L"a.txt", L"", L"a"}));

TEST(ExtractName, TakesWhatFollowsTheLastSeparatorOrColon) {
    EXPECT_EQ(ExtractName(L"C:\\a\\b.exe"), L"b.exe");
    EXPECT_EQ(ExtractName(L"a/b"), L"b");
    EXPECT_EQ(ExtractName(L"C:"), L"");
    EXPECT_EQ(ExtractName(L"b.exe"), L"b.exe");
}

TEST(ExtractExt, StopsAtTheFolderPart) {
    EXPECT_EQ(ExtractExt(L"C:\\a\\b.tar.gz"), L".gz");
    EXPECT_EQ(ExtractExt(L"a.b\\c"), L"");
}

TEST(ReadFileVersionInfo, ReadsTheTestProgramsOwnResourceOrLeavesTheRecordAlone) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    TMyFileVersionInfo info;
    info.Comments = L"untouched";
    ReadFileVersionInfo(self, info);
    // The test program has no version resource: nothing may change.
    EXPECT_EQ(info.Comments, L"untouched");
    EXPECT_EQ(info.ProductName, L"");
    EXPECT_EQ(GetFileVersion(L"C:\\does\\not\\exist.exe"), L"");
}

} // namespace
