// Runs in the folder where the release zip was unpacked (RunFromZip.cmake
// starts it there): the pelk.exe and README.txt that a user gets.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <string>

#include "E2eDriver.h"
#include "TempDir.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Every path here is built from the current folder, and pelk is started with it as its working
// folder, because the run begins in the unpacked release.
std::wstring UnpackedFolder() {
    wchar_t path[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, path);
    return path;
}

std::wstring Unpacked(const std::wstring& Name) {
    return UnpackedFolder() + L"\\" + Name;
}

// The project's version as the four numbers of a version resource; missing
// parts are 0.
std::array<WORD, 4> VersionNumbers(const std::string& Text) {
    // Digits add up within a part, and each dot moves to the next part. "1.2.3" gives {1, 2, 3,
    // 0}. In "1.2.3.4.5" the fourth dot makes part reach 4, so the loop stops with {1, 2, 3, 4}.
    std::array<WORD, 4> numbers = {};
    size_t part = 0;
    for (char c : Text) {
        if (c == '.') {
            if (++part == numbers.size()) break;
        } else {
            numbers[part] = static_cast<WORD>(numbers[part] * 10 + (c - '0'));
        }
    }
    return numbers;
}

// Each char becomes one wchar_t unchanged. That holds only for ASCII text, which is what the
// comparison with the resource's version strings needs.
std::wstring Widen(const std::string& Ascii) {
    return std::wstring(Ascii.begin(), Ascii.end());
}

// A started pelk.exe that is ended and released however the test ends.
class TStartedPelk {
  public:
    // The path is quoted so that one with spaces stays a single argument. CreateProcessW may write
    // into its command line, so a writable buffer is passed. If the start fails, FProcess stays
    // null and Started() reports false.
    explicit TStartedPelk(const std::wstring& Exe) {
        std::wstring commandLine = L"\"" + Exe + L"\"";
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessW(Exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            UnpackedFolder().c_str(), &si, &pi))
            return;
        // Only the process handle is needed, for waiting and ending, so the thread handle is
        // closed at once.
        CloseHandle(pi.hThread);
        FProcess = pi.hProcess;
        FProcessId = pi.dwProcessId;
    }
    TStartedPelk(const TStartedPelk&) = delete;
    TStartedPelk& operator=(const TStartedPelk&) = delete;
    // A zero-timeout wait only polls. A pelk that is still running is ended with code 99 and given
    // up to 5 s to go before its handle is closed.
    ~TStartedPelk() {
        if (!FProcess) return;
        if (WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(FProcess, 99);
            WaitForSingleObject(FProcess, 5000);
        }
        CloseHandle(FProcess);
    }

    bool Started() const { return FProcess != nullptr; }
    DWORD ProcessId() const { return FProcessId; }
    // The exit code, or STILL_ACTIVE when it has not ended in time.
    DWORD WaitForExit(DWORD TimeoutMs) const {
        DWORD code = STILL_ACTIVE;
        if (WaitForSingleObject(FProcess, TimeoutMs) == WAIT_OBJECT_0)
            GetExitCodeProcess(FProcess, &code);
        return code;
    }

  private:
    HANDLE FProcess = nullptr;
    DWORD FProcessId = 0;
};

// The main window is looked for by class, only within this pelk's process id. Closing it must end
// the process with exit code 0 within 20 s.
TEST(Package, UnpackedPelkShowsItsMainWindowAndEndsOnClose) {
    TStartedPelk pelk(Unpacked(L"pelk.exe"));
    ASSERT_TRUE(pelk.Started());
    HWND main = e2e::WaitForWindow(L"TRev_ERIREzeVuzirIr", L"", 20000, pelk.ProcessId());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(e2e::WaitForVisible(main, 20000));

    e2e::CloseWindow(main);
    EXPECT_EQ(pelk.WaitForExit(20000), 0u);
}

TEST(Package, VersionResourceAndManifestCarryTheProjectVersion) {
    const std::string version = PELK_PROJECT_VERSION;
    const std::array<WORD, 4> numbers = VersionNumbers(version);
    const std::wstring exe = Unpacked(L"pelk.exe");

    DWORD handle = 0;
    // A size of 0 means no version resource could be read, so the test stops here.
    DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &handle);
    ASSERT_GT(size, 0u);
    std::string info(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // MAKELONG(low, high) puts the first number in the high word. For "1.2.3", MS is 0x00010002
    // and LS is 0x00030000.
    EXPECT_EQ(fixed->dwFileVersionMS, static_cast<DWORD>(MAKELONG(numbers[1], numbers[0])));
    EXPECT_EQ(fixed->dwFileVersionLS, static_cast<DWORD>(MAKELONG(numbers[3], numbers[2])));
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
    EXPECT_EQ(fixed->dwProductVersionLS, fixed->dwFileVersionLS);

    // The string values must equal the version text as written, not padded to four numbers:
    // "1.2.3" stays "1.2.3".
    for (const wchar_t* key : {L"FileVersion", L"ProductVersion"}) {
        std::wstring query = std::wstring(L"\\StringFileInfo\\041104B0\\") + key;
        wchar_t* text = nullptr;
        ASSERT_TRUE(
            VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &length))
            << "no " << testing::PrintToString(query);
        EXPECT_EQ(std::wstring(text), Widen(version)) << testing::PrintToString(query);
    }

    // The executable is loaded as a data file, so none of its code runs. If manifest resource 1 is
    // missing, manifest stays empty and the checks below fail.
    HMODULE image = LoadLibraryExW(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(image, nullptr);
    std::string manifest;
    if (HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), RT_MANIFEST)) {
        const char* bytes = static_cast<const char*>(LockResource(LoadResource(image, found)));
        if (bytes) manifest.assign(bytes, SizeofResource(image, found));
    }
    FreeLibrary(image);
    std::string quad = std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." +
                       std::to_string(numbers[2]) + "." + std::to_string(numbers[3]);
    EXPECT_THAT(manifest, HasSubstr("name=\"pelk\" version=\"" + quad + "\""));
    EXPECT_THAT(manifest, Not(HasSubstr("@")));
    // Per-monitor V2 where the system has it (the caption, menus, boxes and
    // the file dialog follow the monitor), per-monitor before that.
    EXPECT_THAT(manifest, HasSubstr(">PerMonitorV2, PerMonitor</dpiAwareness>"));
    // This is the older setting, for systems that do not read dpiAwareness.
    EXPECT_THAT(manifest, HasSubstr(">true/pm</dpiAware>"));
}

// Notepad of older Windows needs the byte-order mark to read UTF-8, and CR LF
// to break lines.
TEST(Package, ReadmeIsUtf8WithByteOrderMarkAndCrLfLineEnds) {
    // ReadBytes gives an empty text for a missing file, so the size check fails first. More than
    // three bytes means something follows the mark.
    std::string text = ReadBytes(Unpacked(L"README.txt"));
    ASSERT_GT(text.size(), 3u);
    EXPECT_EQ(text.substr(0, 3), "\xEF\xBB\xBF");
    // Each LF must have a CR just before it, and the search resumes after the LF it found. For
    // "a\r\nb\n", the LF at byte 4 follows 'b' and fails.
    for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        ASSERT_EQ(text[i - 1], '\r') << "bare LF at byte " << i;
    EXPECT_THAT(text, HasSubstr("pelk.ini"));
    EXPECT_THAT(text, HasSubstr("shell:startup"));
}

} // namespace
