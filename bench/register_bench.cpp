// Registering in numbers: 100, 1,000 and 10,000 files added to the model
// (the add operation's duplicate test, the file tests and the entries), and
// pelk.ini with 1,000 and 10,000 entries loaded. Next to each, the least the
// same work needs: the keys appended to a bare list, without any test. The
// time per file is printed with its ratio to that at 100 files; the goal is
// a ratio within 1.5 at 10,000.

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "model/CheckSystem.h"
#include "model/Program.h"
#include "lib/myString.h"
#include "lib/myTextEncoding.h"

namespace {

// The highest allowed ratio of the time per file at 10,000 files to the time per file at 100, for
// adding and for loading alike.
constexpr double kGoal = 1.5;

// Bounds kept as a plain rectangle that starts at 0,0 to 100,100, so the model gets a form and a
// panel to size without any window being made.
class TRect : public TMyBoundsControl {
  public:
    explicit TRect(std::wstring Name) : FName(std::move(Name)) {}
    std::wstring GetName() const override { return FName; }
    RECT GetBoundsRect() const override { return FBounds; }
    void SetBoundsRect(const RECT& R) override { FBounds = R; }

  private:
    std::wstring FName;
    RECT FBounds{0, 0, 100, 100};
};

class TBounds : public TMainFormBounds {
  public:
    TMyBoundsControl& FormBounds() override { return FForm; }
    TMyBoundsControl& WindowPanelBounds() override { return FPanel; }

  private:
    TRect FForm{kMainFormName};
    TRect FPanel{kWindowPanelName};
};

// Seconds elapsed since Start, on the steady clock, so a clock adjustment during a run cannot skew
// it.
double Seconds(std::chrono::steady_clock::time_point Start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// The scratch folder in the temp directory; CreateDirectoryW failing because it already exists is
// harmless, since only the path is returned.
std::wstring Folder() {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + L"pelk_register_bench";
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

// N paths of programs that are not there (each is still tested on disk).
std::vector<std::wstring> Paths(const std::wstring& Folder, int N) {
    std::vector<std::wstring> paths;
    for (int i = 0; i < N; ++i)
        paths.push_back(Folder + L"\\Tools " + std::to_wstring(i % 37) + L"\\Program" +
                        std::to_wstring(i) + L".exe");
    return paths;
}

struct TFigure {
    int Files;
    double Model;    // seconds
    double Baseline; // seconds
};

// Times AddFiles alone: the check system, the program and the input list are built before the
// clock starts. No window is passed to the check system.
double AddToModel(const std::vector<std::wstring>& Paths, const std::wstring& Ini) {
    TMyWin32CheckSystem system(nullptr, 0, nullptr);
    TBounds bounds;
    TMyProgram program(system, bounds, Ini);
    TMyWStrings list;
    for (const std::wstring& p : Paths)
        list.Add(p);
    const auto start = std::chrono::steady_clock::now();
    program.Lists().AddFiles(list);
    const double took = Seconds(start);
    // Every path differs by its index, so the duplicate test should drop none, and each of the N
    // paths must become an entry.
    if (program.Lists().AppList().Count() != static_cast<int>(Paths.size())) std::printf("  (lost files!)\n");
    return took;
}

// Times only the settings store's Load of the file written in wmain; a count other than N means
// entries were dropped while reading.
double LoadIni(const std::wstring& Ini, int N) {
    TMyWin32CheckSystem system(nullptr, 0, nullptr);
    TBounds bounds;
    TMyProgram program(system, bounds, Ini);
    const auto start = std::chrono::steady_clock::now();
    program.Settings().Load();
    const double took = Seconds(start);
    if (program.Lists().AppList().Count() != N) std::printf("  (lost entries!)\n");
    return took;
}

// The least any registering does: upper-case each key and append it.
double Baseline(const std::vector<std::wstring>& Paths) {
    TMyWStrings list;
    const auto start = std::chrono::steady_clock::now();
    for (const std::wstring& p : Paths)
        list.Add(UpperCaseText(p));
    return Seconds(start);
}

// The median of a few runs of Work, to stand a noisy machine.
template <class TWork> double Median(int Runs, TWork Work) {
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i)
        times.push_back(Work());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Print(const char* What, const std::vector<TFigure>& Figures) {
    std::printf("%s\n", What);
    std::printf("  %7s %12s %14s %14s %10s\n", "files", "total ms", "us per file",
                "baseline us", "vs first");
    // Per-file seconds at the first figure (100 files), so the "vs first" column reads 1.00x
    // there; at 10,000 files, 60 us a file against 50 us at 100 gives 1.20x.
    const double first = Figures.front().Model / Figures.front().Files;
    for (const TFigure& f : Figures) {
        const double perFile = f.Model / f.Files;
        std::printf("  %7d %12.1f %14.2f %14.3f %9.2fx\n", f.Files, f.Model * 1e3, perFile * 1e6,
                    f.Baseline / f.Files * 1e6, perFile / first);
    }
}

} // namespace

int wmain() {
    const std::wstring folder = Folder();
    const std::wstring ini = folder + L"\\pelk.ini";
    const std::wstring none = folder + L"\\none.ini";
    // none.ini is deleted first, so the add runs get an ini path that names no file on disk.
    DeleteFileW(none.c_str());

    std::vector<TFigure> adds;
    for (int n : {100, 1000, 10000}) {
        const std::vector<std::wstring> paths = Paths(folder, n);
        // Each 10,000-file run is the longest, so it gets fewer runs; both counts are odd, so the
        // median is one measured run.
        const int runs = n >= 10000 ? 3 : 7;
        adds.push_back({n, Median(runs, [&] { return AddToModel(paths, none); }),
                        Median(runs, [&] { return Baseline(paths); })});
    }
    Print("adding files to the model (AddFiles, silent)", adds);

    std::vector<TFigure> loads;
    for (int n : {100, 1000, 10000}) {
        const std::vector<std::wstring> paths = Paths(folder, n);
        // The file body is the [AppList] section header followed by one path per line, with CRLF
        // line ends.
        std::wstring text = L"[AppList]\r\n";
        for (const std::wstring& p : paths)
            text += p + L"\r\n";
        // CREATE_ALWAYS overwrites the previous size's file, so each load sees exactly these n
        // entries.
        HANDLE file = CreateFileW(ini.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        // The well-known UTF-8 byte order mark goes before the UTF-8 text.
        const std::string bytes = "\xEF\xBB\xBF" + WideToUtf8(text);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        const int runs = n >= 10000 ? 3 : 7;
        loads.push_back({n, Median(runs, [&] { return LoadIni(ini, n); }),
                         Median(runs, [&] { return Baseline(paths); })});
    }
    Print("loading pelk.ini (the settings store's Load)", loads);

    // back() is the 10,000-file figure and front() the 100-file one, since the loops run 100,
    // 1,000, 10,000; both ratios must be at most kGoal for "met".
    const double addRatio = (adds.back().Model / adds.back().Files) /
                            (adds.front().Model / adds.front().Files);
    const double loadRatio = (loads.back().Model / loads.back().Files) /
                             (loads.front().Model / loads.front().Files);
    std::printf("per file at 10,000 against 100: add %.2fx, load %.2fx (goal: within %.1fx) %s\n",
                addRatio, loadRatio, kGoal,
                addRatio <= kGoal && loadRatio <= kGoal ? "met" : "NOT met");
    DeleteFileW(ini.c_str());
    RemoveDirectoryW(folder.c_str());
    return 0;
}
