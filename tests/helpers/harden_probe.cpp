// Loads a library by its bare name, after the start-up's hardening of the
// library search when "--harden" follows the name. Exit code 0 when the
// library was loaded, 1 when not.

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "lib/my_safedll.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count < 2) return 2;
    if (count > 2 && wcscmp(args[2], L"--harden") == 0) HardenLibrarySearch();
    const bool loaded = LoadLibraryW(args[1]) != nullptr;
    LocalFree(args);
    return loaded ? 0 : 1;
}
