// The shared loader of system libraries: it asks for the system folder
// only, once per library, and a library or entry point that is missing is a
// clean failure for the units that use it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2eDriver.h"
#include "TempDir.h"
#include "TestHelpers.h"
#include "lib/myFile.h"
#include "lib/my_safedll.h"

namespace {

struct TLoad {
    std::wstring Name;
    DWORD Flags;
};

// Records every load; answers as Answer says, by default with the system's
// own load of the same name and flags.
class TLoadRecorder {
  public:
    enum class TAnswer { System, Missing, NoSearchFlags, OtherLibrary };

    explicit TLoadRecorder(TAnswer Answer = TAnswer::System) : FAnswer(Answer) { FCurrent = this; }
    TLoadRecorder(const TLoadRecorder&) = delete;
    TLoadRecorder& operator=(const TLoadRecorder&) = delete;
    ~TLoadRecorder() { FCurrent = nullptr; }

    std::vector<TLoad> Loads;

  private:
    static HMODULE WINAPI Record(LPCWSTR FileName, HANDLE File, DWORD Flags) {
        FCurrent->Loads.push_back({FileName, Flags});
        switch (FCurrent->FAnswer) {
        case TAnswer::Missing:
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        case TAnswer::NoSearchFlags:
            // Windows 7 without KB2533623.
            if (Flags & LOAD_LIBRARY_SEARCH_SYSTEM32) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return nullptr;
            }
            break;
        case TAnswer::OtherLibrary:
            return LoadLibraryExW(L"imm32.dll", File, Flags);
        case TAnswer::System:
            break;
        }
        return LoadLibraryExW(FileName, File, Flags);
    }

    static inline TLoadRecorder* FCurrent = nullptr;
    TAnswer FAnswer;
    decltype(MyLoadLibraryEx)::TOverride FOverride{MyLoadLibraryEx, &Record};
};

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

std::wstring VersionFixture() {
    return e2e::ExeFolder() + L"\\fixtures\\version_041104b0.exe";
}

TEST(SystemLibrary, IsAskedForInTheSystemFolderOnlyAndOnce) {
    TLoadRecorder loads;
    HMODULE version = SystemLibrary(L"version.dll");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(SystemLibrary(L"VERSION.DLL"), version);
    EXPECT_NE(SystemProc(L"version.dll", "VerQueryValueW"), nullptr);
    // By its full path there: a library of that name loaded from elsewhere is
    // not taken for it.
    ASSERT_EQ(loads.Loads.size(), 1u);
    EXPECT_EQ(loads.Loads[0].Name, SystemFolder() + L"\\version.dll");
    EXPECT_EQ(loads.Loads[0].Flags, static_cast<DWORD>(LOAD_LIBRARY_SEARCH_SYSTEM32));
    // And what it loads is the library of the system folder.
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(version, path, MAX_PATH);
    EXPECT_EQ(CompareStringOrdinal(path, -1, (SystemFolder() + L"\\version.dll").c_str(), -1, TRUE),
              CSTR_EQUAL)
        << Narrow(path);
}

TEST(SystemLibrary, WithoutSearchFlagsItsFullPathInTheSystemFolderIsLoaded) {
    TLoadRecorder loads(TLoadRecorder::TAnswer::NoSearchFlags);
    EXPECT_NE(SystemLibrary(L"version.dll"), nullptr);
    ASSERT_EQ(loads.Loads.size(), 2u);
    EXPECT_EQ(loads.Loads[0].Name, SystemFolder() + L"\\version.dll");
    EXPECT_EQ(loads.Loads[1].Name, SystemFolder() + L"\\version.dll");
    EXPECT_EQ(loads.Loads[1].Flags, static_cast<DWORD>(LOAD_WITH_ALTERED_SEARCH_PATH));
}

TEST(SystemLibrary, AMissingLibraryIsNullAndIsNotAskedForAgain) {
    TLoadRecorder loads(TLoadRecorder::TAnswer::Missing);
    EXPECT_EQ(SystemLibrary(L"version.dll"), nullptr);
    EXPECT_EQ(SystemProc(L"version.dll", "VerQueryValueW"), nullptr);
    EXPECT_EQ(loads.Loads.size(), 1u);
}

TEST(SystemLibrary, AMissingEntryPointIsNull) {
    TLoadRecorder loads;
    EXPECT_EQ(SystemProc(L"version.dll", "NoSuchFunctionInVersion"), nullptr);
    EXPECT_NE(SystemProc(L"version.dll", "GetFileVersionInfoW"), nullptr);
}

// The version information of a file that has some, when version.dll or its
// entry points cannot be had: the record stays as it was, nothing fails.
TEST(SystemLibrary, WithoutVersionLibraryTheVersionInformationStaysEmpty) {
    {
        TLoadRecorder loads;
        ASSERT_EQ(GetFileVersion(VersionFixture()), L"1.2.3 (試験)");
    }
    for (auto answer : {TLoadRecorder::TAnswer::Missing, TLoadRecorder::TAnswer::OtherLibrary}) {
        TLoadRecorder loads(answer);
        if (answer == TLoadRecorder::TAnswer::OtherLibrary) {
            ASSERT_EQ(SystemProc(L"version.dll", "GetFileVersionInfoSizeW"), nullptr)
                << "the stand-in library has the entry point";
        }
        TMyFileVersionInfo info;
        info.FileVersion = L"kept";
        ReadFileVersionInfo(VersionFixture(), info);
        EXPECT_EQ(info.FileVersion, L"kept");
        EXPECT_EQ(info.ProductName, L"");
        EXPECT_EQ(GetFileVersion(VersionFixture()), L"");
    }
}

// Any library: a copy of the test's planted one, under a name that is no
// system library's.
void PlaceLibrary(const std::wstring& Path) {
    ASSERT_TRUE(
        CopyFileW((e2e::ExeFolder() + L"\\planted\\version.dll").c_str(), Path.c_str(), FALSE));
}

// The probe's exit code: 0 when it loaded the library by its name.
DWORD RunProbe(const std::wstring& Program, const std::wstring& Arguments,
               const std::wstring& CurrentFolder) {
    std::wstring commandLine = L"\"" + Program + L"\" " + Arguments;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(Program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        CurrentFolder.c_str(), &si, &pi))
        return 99;
    CloseHandle(pi.hThread);
    DWORD code = 98;
    if (WaitForSingleObject(pi.hProcess, 20000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    return code;
}

TEST(HardenLibrarySearch, NeitherTheProgramsFolderNorTheCurrentOneIsSearchedAnyMore) {
    TTempDir programFolder;
    TTempDir currentFolder;
    const std::wstring probe = programFolder.File(L"harden_probe.exe");
    ASSERT_TRUE(CopyFileW((e2e::ExeFolder() + L"\\planted\\harden_probe.exe").c_str(),
                          probe.c_str(), FALSE));
    PlaceLibrary(programFolder.File(L"pelk_beside.dll"));
    PlaceLibrary(currentFolder.File(L"pelk_current.dll"));
    struct TCase {
        const char* What;
        std::wstring Arguments;
        DWORD Expected;
    };
    const TCase cases[] = {
        {"beside the program, before", L"pelk_beside.dll", 0},
        {"in the current folder, before", L"pelk_current.dll", 0},
        {"beside the program, after", L"pelk_beside.dll --harden", 1},
        {"in the current folder, after", L"pelk_current.dll --harden", 1},
        {"a system library, after", L"imm32.dll --harden", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(RunProbe(probe, c.Arguments, currentFolder.Path()), c.Expected);
    }
}

} // namespace
