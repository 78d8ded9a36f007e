/*
 * Checks ResolveShortcut against real shell links made during the test. Links to a file or a
 * folder resolve to their targets, and any path it cannot read as a link comes back unchanged. A
 * link with no file-system target gives an empty path. The fixture holds a COM scope and a
 * temporary folder with a target file and a target folder for each test. The last test runs on a
 * bare thread to show that COM is needed only for .lnk paths.
 */
#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

#include <string>
#include <thread>

#include "TempDir.h"
#include "lib/myHandle.h"
#include "lib/myShortCut.h"

namespace {

// COM on the test's thread, as the program's entry sets it up; and a
// folder with a file and a folder for links to point at.
std::wstring LongLink() {
    // "C:\\" is three characters, so the path is 3 + 32760 + 4 = 32767 characters long, and
    // ResolveShortcut must hand it back as it came.
    return L"C:\\" + std::wstring(32760, L'l') + L".lnk";
}

class ShortcutTest : public testing::Test {
  protected:
    void SetUp() override {
        // Every test creates shell link objects, so a failed COM setup stops the test here.
        ASSERT_TRUE(SUCCEEDED(FCom.Result()));
        FTargetFile = FDir.File(L"target file.txt");
        WriteBytes(FTargetFile, "target");
        FTargetFolder = FDir.File(L"target folder");
        CreateDirectoryW(FTargetFolder.c_str(), nullptr);
    }

    // A real shortcut made through the shell link object.
    static void MakeLink(const std::wstring& LinkPath, const std::wstring& Target) {
        // An ASSERT in this void helper only returns from the helper, which is why callers wrap it
        // in ASSERT_NO_FATAL_FAILURE.
        IShellLinkW* link = nullptr;
        ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_IShellLinkW, reinterpret_cast<void**>(&link))));
        IPersistFile* file = nullptr;
        // Each step runs only while hr still holds success, so the first failing HRESULT is the
        // one printed in hex below, and both interfaces are released whatever happened.
        HRESULT hr = link->SetPath(Target.c_str());
        if (SUCCEEDED(hr))
            hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
        if (SUCCEEDED(hr)) hr = file->Save(LinkPath.c_str(), TRUE);
        if (file) file->Release();
        link->Release();
        ASSERT_TRUE(SUCCEEDED(hr)) << std::hex << hr;
    }

    TMyComScope FCom;
    TTempDir FDir;
    std::wstring FTargetFile;
    std::wstring FTargetFolder;
};

TEST_F(ShortcutTest, ResolvesLinksToTheirTargetAndLeavesOtherPathsAlone) {
    std::wstring toFile = FDir.File(L"to file.lnk");
    std::wstring toFolder = FDir.File(L"to folder.lnk");
    std::wstring upperCase = FDir.File(L"X.LNK");
    // broken.lnk holds plain text, so reading it as a link fails and ResolveShortcut is expected
    // to return the path itself.
    std::wstring invalid = FDir.File(L"broken.lnk");
    std::wstring notALink = FDir.File(L"plain.txt");
    ASSERT_NO_FATAL_FAILURE(MakeLink(toFile, FTargetFile));
    ASSERT_NO_FATAL_FAILURE(MakeLink(toFolder, FTargetFolder));
    ASSERT_NO_FATAL_FAILURE(MakeLink(upperCase, FTargetFile));
    WriteBytes(invalid, "this is not a shell link");
    WriteBytes(notALink, "text");

    struct TCase {
        const char* What;
        std::wstring Path;
        std::wstring Expected;
    } cases[] = {
        {"a link to a file", toFile, FTargetFile},
        {"a link to a folder", toFolder, FTargetFolder},
        {"an upper-case extension", upperCase, FTargetFile},
        {"a file that is no link", invalid, invalid},
        {"a link that does not exist", FDir.File(L"missing.lnk"), FDir.File(L"missing.lnk")},
        {"another extension", notALink, notALink},
        {"a name that only ends in lnk", FDir.File(L"filelnk"), FDir.File(L"filelnk")},
        {"an empty path", L"", L""},
        {"a link path too long for the system", LongLink(), LongLink()},
    };
    // Every case runs in one test body, so SCOPED_TRACE labels any failure with the case's
    // description.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(ResolveShortcut(c.Path), c.Expected);
    }
}

TEST_F(ShortcutTest, ALinkWithoutAFileSystemTargetGivesAnEmptyPath) {
    std::wstring link = FDir.File(L"control panel.lnk");
    IShellLinkW* shellLink = nullptr;
    ASSERT_TRUE(SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IShellLinkW, reinterpret_cast<void**>(&shellLink))));
    PIDLIST_ABSOLUTE controls = nullptr;
    // Control Panel is a virtual folder whose ID list has no file-system path, so the saved link
    // is valid yet ResolveShortcut is expected to give an empty string.
    HRESULT hr = SHGetSpecialFolderLocation(nullptr, CSIDL_CONTROLS, &controls);
    IPersistFile* file = nullptr;
    if (SUCCEEDED(hr)) hr = shellLink->SetIDList(controls);
    if (SUCCEEDED(hr))
        hr = shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(hr)) hr = file->Save(link.c_str(), TRUE);
    if (file) file->Release();
    // CoTaskMemFree accepts null, so this also runs when the folder lookup failed.
    CoTaskMemFree(controls);
    shellLink->Release();
    ASSERT_TRUE(SUCCEEDED(hr)) << std::hex << hr;

    EXPECT_EQ(ResolveShortcut(link), L"");
}

TEST(Shortcut, RaisesWhenTheLinkObjectCannotBeMadeAndNeedsNoComForOtherPaths) {
    // A thread of its own, where nobody has initialised COM.
    bool raised = false;
    HRESULT code = S_OK;
    std::wstring plain;
    // The lambda captures by reference, and join() ends the thread before its results are read
    // below.
    std::thread([&] {
        // The non-.lnk path comes back unchanged without COM; only then is the .lnk path tried,
        // which must throw EOleSysError carrying CO_E_NOTINITIALIZED.
        plain = ResolveShortcut(L"C:\\a\\b.exe");
        try {
            ResolveShortcut(L"C:\\a\\b.lnk");
        } catch (const EOleSysError& e) {
            raised = true;
            code = e.ErrorCode();
        }
    }).join();
    EXPECT_EQ(plain, L"C:\\a\\b.exe");
    EXPECT_TRUE(raised);
    EXPECT_EQ(code, CO_E_NOTINITIALIZED);
}

} // namespace
