// "Windows の起動時に開始" in the main menu, against the real Startup folder
// of the test's Wine prefix: the program here is this test's own executable.
// The tests that read or change that folder run under one lock.

#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "ShortcutFiles.h"
#include "MainFormTestSupport.h"
#include "lib/myFile.h"
#include "lib/myStartup.h"
#include "lib/myString.h"

namespace {

std::wstring LinkTarget(const std::wstring& LinkPath) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return L"";
    IPersistFile* file = nullptr;
    wchar_t target[MAX_PATH] = {};
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(LinkPath.c_str(), STGM_READ)))
        link->GetPath(target, MAX_PATH, nullptr, 0);
    if (file) file->Release();
    link->Release();
    return target;
}

class StartupMenuTest : public MainFormTest {
  protected:
    void SetUp() override {
        MainFormTest::SetUp();
        FLink = StartupFolder(true) + L"\\pelk.lnk";
        ASSERT_NE(FLink, L"\\pelk.lnk");
        ASSERT_EQ(GetFileAttributesW(FLink.c_str()), INVALID_FILE_ATTRIBUTES)
            << "left behind by an earlier run";
        Make();
    }
    void TearDown() override {
        DeleteFileW(FLink.c_str());
        MainFormTest::TearDown();
    }
    // The item's text as the menu shows it, " [x]" when checked.
    std::wstring Item() {
        for (const std::wstring& text : MenuTextsOf(Form->mnuMain))
            if (text.starts_with(L"Windows の起動時に開始")) return text;
        return L"(missing)";
    }

    std::wstring FLink;
};

TEST_F(StartupMenuTest, IsCheckedWhileTheShortcutStandsAndTogglesIt) {
    EXPECT_EQ(Item(), L"Windows の起動時に開始");
    Form->Program().Settings().Save();
    const std::string off = ReadBytes(IniPath());

    Form->actOption_StartupExecute();
    EXPECT_TRUE(SamePath(LinkTarget(FLink), GetAppExeName()));
    EXPECT_EQ(Item(), L"Windows の起動時に開始 [x]");
    // The shortcut is the setting: nothing of it goes into the settings file.
    Form->Program().Settings().Save();
    EXPECT_EQ(ReadBytes(IniPath()), off);

    // Removed the Windows way, outside pelk: the menu tells the truth.
    ASSERT_TRUE(DeleteFileW(FLink.c_str()));
    EXPECT_EQ(Item(), L"Windows の起動時に開始");

    Form->actOption_StartupExecute();
    Form->actOption_StartupExecute();
    EXPECT_EQ(GetFileAttributesW(FLink.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(Item(), L"Windows の起動時に開始");
}

TEST_F(StartupMenuTest, AShortcutToAnotherCopyIsUncheckedAndTurningOnReplacesIt) {
    const std::wstring other = FDir.File(L"pelk.exe");
    WriteBytes(other, "MZ");
    ASSERT_TRUE(MakeLink(FLink, other));
    EXPECT_EQ(Item(), L"Windows の起動時に開始");

    Form->actOption_StartupExecute();
    EXPECT_TRUE(SamePath(LinkTarget(FLink), GetAppExeName()));
    EXPECT_EQ(Item(), L"Windows の起動時に開始 [x]");
}

} // namespace
