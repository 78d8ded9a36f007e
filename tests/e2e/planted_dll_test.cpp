// A pelk.exe in a downloads folder where a file named like a system library
// lies beside it: pelk neither loads it nor calls it.

#include <gtest/gtest.h>

#include <string>

#include "PelkScenario.h"
#include "lib/myFile.h"
#include "lib/myWindow.h"

namespace {

using namespace e2e;

std::wstring Planted(const std::wstring& Name) {
    return ExeFolder() + L"\\planted\\" + Name;
}

bool Exists(const std::wstring& Path) {
    return GetFileAttributesW(Path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool PlantBeside(const std::wstring& Folder) {
    return CopyFileW(Planted(L"version.dll").c_str(), (Folder + L"\\version.dll").c_str(), FALSE);
}

// What became of the planted library in a folder where a program ran.
struct TPlantedUse {
    bool Loaded;
    bool Called;
};

TPlantedUse UseIn(const std::wstring& Folder) {
    return {Exists(Folder + L"\\version.dll.loaded"), Exists(Folder + L"\\version.dll.called")};
}

// A probe program started in a folder with the planted library.
TPlantedUse UseByProbe(const std::wstring& Probe) {
    TTempDir folder;
    const std::wstring program = folder.File(Probe);
    if (!PlantBeside(folder.Path()) || !CopyFileW(Planted(Probe).c_str(), program.c_str(), FALSE))
        return {false, false};
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    std::wstring commandLine = Quoted(program);
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.Path().c_str(), &si, &pi))
        return {false, false};
    CloseHandle(pi.hThread);
    WaitForSingleObject(pi.hProcess, kWait);
    CloseHandle(pi.hProcess);
    return UseIn(folder.Path());
}

// Run with WINEDLLOVERRIDES=version=n,b: Wine prefers its built-in
// libraries; Windows looks for a library outside KnownDLLs in the program's
// folder first, and so does Wine with this setting.
TEST(PlantedLibrary, AVersionDllBesidePelkIsNeitherCalledNorLoadedByIt) {
    // The set-up can show the fault: a program that imports version.dll
    // loads the one beside it and calls it.
    const TPlantedUse fault = UseByProbe(L"imports_version.exe");
    ASSERT_TRUE(fault.Loaded && fault.Called)
        << "the planted library was not used: is WINEDLLOVERRIDES=version=n,b set?";
    // Wine's own user32 imports version.dll and calls it, so that under Wine
    // any program with a window loads and calls the planted one; the system
    // libraries of Windows do not. Only what pelk adds can be judged.
    const TPlantedUse system = UseByProbe(L"imports_system.exe");

    TPelkRun run;
    ASSERT_TRUE(PlantBeside(run.Folder()));
    ASSERT_TRUE(run.Start());
    HWND main = MainWindow(run);
    ASSERT_NE(main, nullptr);
    // pelk's own version information comes from the system's library: the
    // planted one would have failed it.
    const std::wstring version = GetFileVersion(run.ExePath());
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(GetWindowCaption(main), L"pelk Ver:" + version);
    e2e::CloseWindow(main);
    EXPECT_EQ(run.WaitForExit(kWait), 0u);
    const TPlantedUse pelk = UseIn(run.Folder());
    if (!system.Loaded) {
        EXPECT_FALSE(pelk.Loaded);
    }
    if (!system.Called) {
        EXPECT_FALSE(pelk.Called);
    }
}

} // namespace
