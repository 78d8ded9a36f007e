// pelk_props: seeded random inputs through every parser and round trip of
// pelk, each checked against its invariant. For each property it prints the
// count of inputs, of failures and the seed; every failing input goes to the
// failures file, which --replay checks again.
//
//   pelk_props [--count N] [--seed S] [--only NAME] [--failures FILE] [--folder DIR]
//   pelk_props --replay FILE [--failures FILE] [--folder DIR]
//   pelk_props --list
//
// The files that properties write go to a folder of the run's own inside DIR
// (the temporary folder when not given). Exit code: 0 when every input
// passed, 1 when any failed, 2 for bad arguments.

#include <windows.h>
#include <objbase.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "PropsCore.h"

namespace {

std::wstring Folder;

void RemoveTree(const std::wstring& Path) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((Path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const std::wstring child = Path + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(Path.c_str());
}

// A folder of the run's own in Parent (or the temporary folder); relative paths that the
// properties register resolve inside it, where nothing exists.
bool MakeFolder(std::wstring Parent) {
    wchar_t temp[MAX_PATH + 1] = {};
    if (Parent.empty() && GetTempPathW(MAX_PATH, temp)) Parent = temp;
    if (Parent.empty()) return false;
    if (Parent.back() != L'\\') Parent += L'\\';
    Folder = Parent + L"pelk_props-" + std::to_wstring(GetCurrentProcessId());
    RemoveTree(Folder);
    if (!CreateDirectoryW(Folder.c_str(), nullptr)) return false;
    const std::wstring empty = Folder + L"\\empty";
    return CreateDirectoryW(empty.c_str(), nullptr) && SetCurrentDirectoryW(empty.c_str());
}

// Arguments in the code page: file names are handed to the narrow file calls.
std::string Narrow(const wchar_t* Text) {
    const int n = WideCharToMultiByte(CP_ACP, 0, Text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string narrow(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, Text, -1, narrow.data(), n, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(n - 1));
    return narrow;
}

std::string FullPath(const std::string& Path) {
    char full[MAX_PATH * 4] = {};
    const DWORD n = GetFullPathNameA(Path.c_str(), sizeof full, full, nullptr);
    return n > 0 && n < sizeof full ? std::string(full, n) : Path;
}

int Usage() {
    std::printf("usage: pelk_props [--count N] [--seed S] [--only NAME] [--failures FILE]"
                " [--folder DIR]\n"
                "       pelk_props --replay FILE [--failures FILE] [--folder DIR]\n"
                "       pelk_props --list\n");
    return 2;
}

} // namespace

const std::wstring& PropsFolder() {
    return Folder;
}

int wmain(int argc, wchar_t** argv) {
    TRunOptions options;
    options.FailuresFile = "pelk_props-failures.txt";
    std::string replay;
    std::wstring parent;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = Narrow(argv[i]);
        const bool hasValue = i + 1 < argc;
        try {
            if (arg == "--count" && hasValue)
                options.Count = std::stoull(Narrow(argv[++i]));
            else if (arg == "--seed" && hasValue)
                options.Seed = std::stoull(Narrow(argv[++i]));
            else if (arg == "--only" && hasValue)
                options.Only = Narrow(argv[++i]);
            else if (arg == "--failures" && hasValue)
                options.FailuresFile = Narrow(argv[++i]);
            else if (arg == "--replay" && hasValue)
                replay = Narrow(argv[++i]);
            else if (arg == "--folder" && hasValue)
                parent = argv[++i];
            else if (arg == "--list")
                list = true;
            else
                return Usage();
        } catch (...) {
            return Usage();
        }
    }

    std::vector<TProperty> properties;
    AddTextFileProperties(properties);
    AddEncodingProperties(properties);
    AddSettingsProperties(properties);
    AddCommandLineProperties(properties);
    AddIntegerProperties(properties);
    AddNaturalOrderProperties(properties);
    if (list) {
        for (const TProperty& p : properties)
            std::printf("%-24s %s\n", p.Name.c_str(), p.Invariant.c_str());
        return 0;
    }
    if (!options.Only.empty()) {
        bool known = false;
        for (const TProperty& p : properties)
            known = known || p.Name == options.Only;
        if (!known) return Usage();
    }

    // The run works in a folder of its own: file names given are taken from here.
    options.FailuresFile = FullPath(options.FailuresFile);
    if (!replay.empty()) replay = FullPath(replay);

    // As pelk itself runs: COM in a single-threaded apartment (the system's
    // language detection and shortcuts need it).
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (!MakeFolder(parent)) {
        std::printf("cannot make a working folder\n");
        return 2;
    }
    const char* locale = std::getenv("LC_ALL");
    std::printf("pelk_props: code page %u (LC_ALL=%s), ", GetACP(), locale ? locale : "");
    if (replay.empty())
        std::printf("seed %llu, %llu inputs per property\n",
                    static_cast<unsigned long long>(options.Seed),
                    static_cast<unsigned long long>(options.Count));
    else
        std::printf("replaying %s\n", replay.c_str());
    std::fflush(stdout);
    const uint64_t failed = replay.empty()
                                ? RunProperties(properties, options)
                                : ReplayFailures(properties, replay, options.FailuresFile);
    SetCurrentDirectoryW(L"\\");
    RemoveTree(Folder);
    if (SUCCEEDED(com)) CoUninitialize();
    std::printf("%s\n", failed ? "FAILED" : "passed");
    return failed ? 1 : 0;
}
