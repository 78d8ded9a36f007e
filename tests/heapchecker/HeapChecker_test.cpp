// The heap-leak checker seen from outside: the probe program built with it
// runs in a folder of its own, the test answers the real boxes it shows at
// its end and reads its log byte for byte.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "E2eDriver.h"
#include "TempDir.h"
#include "TestHelpers.h"

namespace {

constexpr DWORD kWait = 30000;
constexpr wchar_t kProbeName[] = L"pelk_heapchecker_probe.exe";

// The probe copied into a temporary folder: its log and its list of blocks
// land beside the copy.
class TProbeRun {
  public:
    TProbeRun() {
        CopyFileW((e2e::ExeFolder() + L"\\" + kProbeName).c_str(), ExePath().c_str(), FALSE);
    }
    TProbeRun(const TProbeRun&) = delete;
    TProbeRun& operator=(const TProbeRun&) = delete;
    ~TProbeRun() {
        if (!FProcess) return;
        if (WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(FProcess, 99);
            WaitForSingleObject(FProcess, 5000);
        }
        CloseHandle(FProcess);
    }

    std::wstring ExePath() const { return FDir.File(kProbeName); }
    std::wstring LogPath() const { return ExePath() + L".heapchecker.log"; }
    std::wstring BlocksPath() const { return ExePath() + L".blocks"; }
    DWORD ProcessId() const { return FProcessId; }

    bool Start(const std::wstring& Arguments) {
        std::wstring commandLine = L"\"" + ExePath() + L"\" " + Arguments;
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessW(ExePath().c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                            nullptr, FDir.Path().c_str(), &si, &pi))
            return false;
        CloseHandle(pi.hThread);
        FProcess = pi.hProcess;
        FProcessId = pi.dwProcessId;
        return true;
    }

    // A message box of the probe, once it shows (and so has its text).
    HWND WaitForBox(const std::wstring& Caption) const {
        HWND box = e2e::WaitForMessageBox(Caption, kWait, FProcessId);
        return box && e2e::WaitForVisible(box, kWait) ? box : nullptr;
    }

    // The exit code, or STILL_ACTIVE when the probe has not ended in time.
    DWORD WaitForExit(DWORD TimeoutMs) {
        if (!FProcess || WaitForSingleObject(FProcess, TimeoutMs) != WAIT_OBJECT_0)
            return STILL_ACTIVE;
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(FProcess, &code);
        return code;
    }

    // Waits for the end; a box shown on the way is read and answered so
    // that the run still ends. Returns the exit code.
    DWORD WaitForExitAnsweringBoxes(std::vector<std::wstring>& Boxes) {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < kWait) {
            if (WaitForSingleObject(FProcess, 50) == WAIT_OBJECT_0) return WaitForExit(0);
            if (HWND box = e2e::WaitForWindow(L"#32770", L"", 0, FProcessId)) {
                e2e::WaitForVisible(box, kWait);
                Boxes.push_back(e2e::MessageBoxText(box));
                if (!e2e::PressButton(box, IDNO)) e2e::PressButton(box, IDOK);
                while (IsWindow(box) && GetTickCount() - start < kWait)
                    Sleep(20);
            }
        }
        return STILL_ACTIVE;
    }

  private:
    TTempDir FDir;
    HANDLE FProcess = nullptr;
    DWORD FProcessId = 0;
};

// The log's Japanese texts are code page 932 whatever the system's code page.
std::string Cp932(const std::wstring& Text) {
    const int n = WideCharToMultiByte(932, 0, Text.c_str(), static_cast<int>(Text.size()), nullptr,
                                      0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(932, 0, Text.c_str(), static_cast<int>(Text.size()), bytes.data(), n,
                        nullptr, nullptr);
    return bytes;
}

std::string Hex16(std::uint64_t Value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(Value));
    return text;
}

// A leaked block as the probe saw it: where it is and its first pointer.
struct TBlockSeen {
    std::uint64_t Address = 0;
    std::uint64_t First = 0;
};

std::vector<TBlockSeen> ReadBlocks(const std::wstring& Path) {
    std::istringstream in(ReadBytes(Path));
    std::vector<TBlockSeen> blocks;
    TBlockSeen b;
    while (in >> std::hex >> b.Address >> b.First)
        blocks.push_back(b);
    return blocks;
}

// The eight bytes of a pointer as a dump line shows them: hexadecimal cells,
// then the character cells (a byte of 25 or less as "?").
std::string HexCells(std::uint64_t Word) {
    std::string cells;
    for (int i = 0; i < 8; ++i) {
        char cell[4];
        std::snprintf(cell, sizeof cell, i ? " %02X" : "%02X",
                      static_cast<unsigned>((Word >> (8 * i)) & 0xFF));
        cells += cell;
    }
    return cells;
}

std::string CharCells(std::uint64_t Word) {
    std::string cells;
    for (int i = 0; i < 8; ++i) {
        const auto b = static_cast<unsigned char>((Word >> (8 * i)) & 0xFF);
        cells += b > 25 ? static_cast<char>(b) : '?';
    }
    return cells;
}

// The log for the probe's six leaked blocks.
std::string ExpectedLog(const std::vector<TBlockSeen>& B, bool ClassNames) {
    const std::string rule = std::string(85, '-') + "\r\n";
    auto head = [&](const char* Number, const char* Size, const wchar_t* ClassName) {
        const std::string classPart =
            ClassNames && *ClassName ? Cp932(std::wstring(L"(推定クラス名:") + ClassName + L")")
                                     : std::string();
        return rule + "         ADDRESS | " + Cp932(L"未解放領域") + Number + classPart +
               "(size:" + Size + ")\r\n" + rule;
    };
    auto line = [](std::uint64_t Address, const std::string& Hex, const std::string& Chars) {
        return Hex16(Address) + " | " + Hex + " | " + Chars + "\r\n";
    };
    // An object: its vptr, then "ABCD" and four bytes about 25.
    auto object = [&](const TBlockSeen& Block) {
        return line(Block.Address, HexCells(Block.First) + "-41 42 43 44 00 19 1A 1F",
                    CharCells(Block.First) + "ABCD??\x1A\x1F");
    };
    std::string log;
    log += head("1", "20", L"");
    log +=
        line(B[0].Address, "30 31 32 33 34 35 36 37-38 39 41 42 43 44 45 46", "0123456789ABCDEF");
    log += line(B[0].Address + 16, "47 48 49 4A            -                       ",
                "GHIJ            ");
    log += rule;
    log += head("2", "24", L"");
    log += line(B[1].Address, "00 01 09 0A 0D 18 19 1A-1B 1F 20 41 61 7E 7F 80",
                "???????\x1A\x1B\x1F Aa~\x7F\x80");
    log += line(B[1].Address + 16, "81 9F A0 DF E0 FC FE FF-                       ",
                "\x81\x9F\xA0\xDF\xE0\xFC\xFE\xFF        ");
    log += rule;
    log += head("3", "16", L"probe::TLeakedWidget") + object(B[2]) + rule;
    log += head("4", "16", L"probe::TLeakedButton") + object(B[3]) + rule;
    log += head("5", "24", L"probe::TLeakedPanel") + object(B[4]);
    log += line(B[4].Address + 16, "45 46 47 48 49 4A 4B 4C-                       ",
                "EFGHIJKL        ");
    log += rule;
    // A pointer into the image that is not a vtable names no class.
    log += head("6", "8", L"");
    log += line(B[5].Address, HexCells(B[5].First) + "-                       ",
                CharCells(B[5].First) + "        ");
    log += rule;
    return log;
}

const std::wstring kQuestion = L"6個のヒープ領域が未開放です。\r\n詳細を出力しますか？";

struct TLeakCase {
    const char* Name;
    std::wstring Arguments;
    bool ClassNames;
    bool Dump;
};
using test_support::operator<<;

class LeakReportTest : public testing::TestWithParam<TLeakCase> {};

TEST_P(LeakReportTest, AsksWithTheCountAndOverwritesTheLogWithEveryBlockOldestFirst) {
    TProbeRun run;
    WriteBytes(run.LogPath(), std::string(4000, 'x') + "an older report\r\n");
    ASSERT_TRUE(run.Start(L"leak " + GetParam().Arguments));
    HWND box = run.WaitForBox(L"HeapChecker");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(e2e::MessageBoxText(box), kQuestion);
    ASSERT_TRUE(e2e::PressButton(box, IDYES));
    ASSERT_EQ(run.WaitForExit(kWait), 0u);

    const auto blocks = ReadBlocks(run.BlocksPath());
    ASSERT_EQ(blocks.size(), 6u);
    const std::string expected = GetParam().Dump ? ExpectedLog(blocks, GetParam().ClassNames) : "";
    EXPECT_EQ(ReadBytes(run.LogPath()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    HeapChecker, LeakReportTest,
    testing::Values(TLeakCase{"ClassNamesAndDump", L"", true, true},
                    TLeakCase{"DumpWithoutClassNames", L"noclass", false, true},
                    TLeakCase{"NoDumpLeavesAnEmptyLog", L"nodump", true, false}),
    [](const testing::TestParamInfo<TLeakCase>& Info) { return std::string(Info.param.Name); });

TEST(HeapChecker, AnsweringNoWritesNoLog) {
    TProbeRun run;
    ASSERT_TRUE(run.Start(L"leak"));
    HWND box = run.WaitForBox(L"HeapChecker");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(e2e::PressButton(box, IDNO));
    ASSERT_EQ(run.WaitForExit(kWait), 0u);
    EXPECT_EQ(GetFileAttributesW(run.LogPath().c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(HeapChecker, ALogThatCannotBeCreatedIsReportedCaptionedWithTheProgramPath) {
    TProbeRun run;
    ASSERT_TRUE(CreateDirectoryW(run.LogPath().c_str(), nullptr));
    ASSERT_TRUE(run.Start(L"leak"));
    HWND box = run.WaitForBox(L"HeapChecker");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(e2e::PressButton(box, IDYES));
    HWND error = run.WaitForBox(run.ExePath());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(e2e::MessageBoxText(error), L"レポートオブジェクトの初期化に失敗しました");
    ASSERT_TRUE(e2e::PressButton(error, IDOK));
    EXPECT_EQ(run.WaitForExit(kWait), 0u);
}

TEST(HeapChecker, AnAllocationBeforeTheCheckerIsAUsageErrorThatEndsWithCode1) {
    TProbeRun run;
    ASSERT_TRUE(run.Start(L"early"));
    HWND box = run.WaitForBox(run.ExePath());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(e2e::MessageBoxText(box),
              L"HeapCheckerの使い方が間違っています。\r\n"
              L"HeapCheckerはプログラムで最初に初期化されるようにしてください。");
    ASSERT_TRUE(e2e::PressButton(box, IDOK));
    EXPECT_EQ(run.WaitForExit(kWait), 1u);
}

// Runs that free everything they allocate end without any box: static
// objects, atexit handlers and thread-local objects are gone before the
// report, two threads at once keep the count right, and sizes that cannot be
// had fail as allocations.
struct TCleanCase {
    const char* Name;
    std::wstring Mode;
};

class CleanRunTest : public testing::TestWithParam<TCleanCase> {};

TEST_P(CleanRunTest, EndsWithoutAnyBox) {
    TProbeRun run;
    ASSERT_TRUE(run.Start(GetParam().Mode));
    std::vector<std::wstring> boxes;
    EXPECT_EQ(run.WaitForExitAnsweringBoxes(boxes), 0u);
    for (const auto& text : boxes)
        ADD_FAILURE() << "a box was shown: " << Narrow(text);
}

INSTANTIATE_TEST_SUITE_P(HeapChecker, CleanRunTest,
                         testing::Values(TCleanCase{"EveryKindOfAllocation", L"clean"},
                                         TCleanCase{"TwoThreadsAtOnce", L"threads"},
                                         TCleanCase{"SizesThatCannotBeHad", L"failures"}),
                         [](const testing::TestParamInfo<TCleanCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// A block is freed while either guard word still holds its address; with
// both gone the checker breaks into the debugger, and without one that ends
// the process.
struct TGuardCase {
    const char* Name;
    std::wstring Mode;
    DWORD ExitCode;
};

class GuardWordsTest : public testing::TestWithParam<TGuardCase> {};

TEST_P(GuardWordsTest, FreeingABlockWithOverwrittenGuards) {
    TProbeRun run;
    ASSERT_TRUE(run.Start(GetParam().Mode));
    std::vector<std::wstring> boxes;
    EXPECT_EQ(run.WaitForExitAnsweringBoxes(boxes), GetParam().ExitCode);
    for (const auto& text : boxes)
        ADD_FAILURE() << "a box was shown: " << Narrow(text);
}

INSTANTIATE_TEST_SUITE_P(HeapChecker, GuardWordsTest,
                         testing::Values(TGuardCase{"FrontOverwritten", L"front", 0},
                                         TGuardCase{"BehindOverwritten", L"behind", 0},
                                         TGuardCase{"BothOverwrittenBreaks", L"both",
                                                    static_cast<DWORD>(EXCEPTION_BREAKPOINT)}),
                         [](const testing::TestParamInfo<TGuardCase>& Info) {
                             return std::string(Info.param.Name);
                         });

} // namespace
