// Starting with Windows: real shortcuts made, read back through the shell
// link object and removed in the Startup folder of the test's Wine prefix.
// Every test here shares that folder: they run under one lock.

#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "ShortcutFiles.h"
#include "TempDir.h"
#include "lib/myStartup.h"
#include "lib/myString.h"

namespace {

// What a shortcut holds, read through the link object.
struct TLinkRead {
    bool Loaded = false;
    std::wstring Target;
    std::wstring WorkingFolder;
    int ShowCommand = -1;
};

TLinkRead ReadLink(const std::wstring& LinkPath) {
    TLinkRead read;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return read;
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(LinkPath.c_str(), STGM_READ))) {
        read.Loaded = true;
        wchar_t text[MAX_PATH] = {};
        link->GetPath(text, MAX_PATH, nullptr, 0);
        read.Target = text;
        text[0] = L'\0';
        link->GetWorkingDirectory(text, MAX_PATH);
        read.WorkingFolder = text;
        link->GetShowCmd(&read.ShowCommand);
    }
    if (file) file->Release();
    link->Release();
    return read;
}

// The show command as the shell starts the shortcut with it: the header's
// ShowCommand field, a 32-bit value at offset 0x3C of the .lnk format.
int ShowCommandField(const std::wstring& LinkPath) {
    const std::string bytes = ReadBytes(LinkPath);
    if (bytes.size() < 0x40) return -1;
    int value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[0x3C + i]);
    return value;
}

// Wine's link object saves the show command but reads every one back as
// SW_SHOWNORMAL; there the file's field is all that tells.
bool UnderWine() {
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

bool Exists(const std::wstring& Path) {
    return GetFileAttributesW(Path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// COM as the program's entry sets it up; two copies of the program in
// folders of their own; and the Startup folder left as it was found.
class StartupShortcut : public testing::Test {
  protected:
    void SetUp() override {
        FCom = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        ASSERT_TRUE(SUCCEEDED(FCom));
        Folder = StartupFolder(true);
        ASSERT_FALSE(Folder.empty());
        ASSERT_FALSE(Exists(Folder + L"\\pelk.lnk")) << "left behind by an earlier run";
        CreateDirectoryW(FDir.File(L"Program Files").c_str(), nullptr);
        CreateDirectoryW(FDir.File(L"Moved").c_str(), nullptr);
        WriteBytes(Exe, "MZ");
        WriteBytes(OtherExe, "MZ");
    }
    void TearDown() override {
        for (const std::wstring& link : FMade)
            DeleteFileW(link.c_str());
        DeleteFileW((Folder + L"\\pelk.lnk").c_str());
        if (SUCCEEDED(FCom)) CoUninitialize();
    }
    // A shortcut of the test's own in the Startup folder, removed afterwards.
    std::wstring Made(const std::wstring& Name, const std::wstring& Target) {
        const std::wstring link = Folder + L"\\" + Name;
        FMade.push_back(link);
        EXPECT_TRUE(MakeLink(link, Target));
        return link;
    }

    TTempDir FDir;
    std::wstring Folder;
    std::wstring Exe = FDir.File(L"Program Files\\pelk.exe");
    std::wstring OtherExe = FDir.File(L"Moved\\pelk.exe");

  private:
    HRESULT FCom = E_FAIL;
    std::vector<std::wstring> FMade;
};

TEST_F(StartupShortcut, IsMadeToStartTheProgramMinimisedInItsFolderAndRemoved) {
    TMyStartupShortcut startup(Exe);
    EXPECT_FALSE(startup.IsSet());
    EXPECT_EQ(startup.LinkPath(), Folder + L"\\pelk.lnk");

    ASSERT_TRUE(startup.Set(true));
    EXPECT_TRUE(startup.IsSet());
    const TLinkRead link = ReadLink(Folder + L"\\pelk.lnk");
    ASSERT_TRUE(link.Loaded);
    EXPECT_TRUE(SamePath(link.Target, Exe)) << link.Target;
    EXPECT_TRUE(SamePath(link.WorkingFolder, FDir.File(L"Program Files"))) << link.WorkingFolder;
    EXPECT_EQ(ShowCommandField(Folder + L"\\pelk.lnk"), SW_SHOWMINNOACTIVE);
    if (!UnderWine()) EXPECT_EQ(link.ShowCommand, SW_SHOWMINNOACTIVE);
    // Another copy of the program is not started by it.
    EXPECT_FALSE(TMyStartupShortcut(OtherExe).IsSet());

    ASSERT_TRUE(startup.Set(false));
    EXPECT_FALSE(startup.IsSet());
    EXPECT_FALSE(Exists(Folder + L"\\pelk.lnk"));
    // Off when it is off already: nothing to remove, nothing failed.
    EXPECT_TRUE(startup.Set(false));
}

TEST_F(StartupShortcut, OneThatStartsAnotherCopyIsOffAndTurningOnReplacesIt) {
    Made(L"pelk.lnk", OtherExe);
    const std::wstring unrelated = Made(L"other tool.lnk", OtherExe);
    TMyStartupShortcut startup(Exe);
    EXPECT_FALSE(startup.IsSet());

    ASSERT_TRUE(startup.Set(true));
    EXPECT_TRUE(startup.IsSet());
    EXPECT_TRUE(SamePath(ReadLink(Folder + L"\\pelk.lnk").Target, Exe));

    // Off takes ours and leaves the user's shortcut to the other copy.
    ASSERT_TRUE(startup.Set(false));
    EXPECT_FALSE(Exists(Folder + L"\\pelk.lnk"));
    EXPECT_TRUE(SamePath(ReadLink(unrelated).Target, OtherExe));
}

TEST_F(StartupShortcut, OneUnderAnotherNameCountsAndIsRemovedWhenTurnedOff) {
    const std::wstring own = Made(L"My Keep-Awake.lnk", Exe);
    TMyStartupShortcut startup(Exe);
    EXPECT_TRUE(startup.IsSet());

    // A second shortcut would start the program twice.
    ASSERT_TRUE(startup.Set(true));
    EXPECT_FALSE(Exists(Folder + L"\\pelk.lnk"));

    ASSERT_TRUE(startup.Set(false));
    EXPECT_FALSE(Exists(own));
    EXPECT_FALSE(startup.IsSet());
}

} // namespace
