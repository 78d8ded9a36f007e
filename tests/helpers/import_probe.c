/* Started beside the planted version.dll, it shows what the system loads
   from a program's folder. Built twice: importing version.dll, as pelk.exe
   once did (the fault is then seen), and importing only the KnownDLLs that
   pelk.exe imports (whatever the system's own libraries load by themselves). */

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

int WINAPI WinMain(HINSTANCE Instance, HINSTANCE Previous, LPSTR CommandLine, int Show) {
    (void)Instance;
    (void)Previous;
    (void)CommandLine;
    (void)Show;
#ifdef IMPORT_VERSION
    DWORD handle = 0;
    return GetFileVersionInfoSizeW(L"kernel32.dll", &handle) != 0 ? 0 : 1;
#else
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    LocalFree(args);
    CoTaskMemFree(NULL);
    return GetStockObject(WHITE_BRUSH) != NULL && GetDesktopWindow() != NULL ? 0 : 1;
#endif
}
