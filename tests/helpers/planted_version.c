/* A version.dll such as a browser may have saved beside pelk.exe in a
   downloads folder. Loaded, it leaves a marker beside itself (its own path
   followed by ".loaded"); each of the three version functions that pelk
   uses, when called, leaves another (".called") and fails. */

#include <windows.h>

/* The three are exported by planted_version.def: windows.h declares them
   already, and a redeclaration may not add dllexport. */

static HINSTANCE FInstance;

static void WriteMarker(const wchar_t* Suffix) {
    wchar_t path[MAX_PATH + 8];
    DWORD length = GetModuleFileNameW(FInstance, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    lstrcpyW(path + length, Suffix);
    HANDLE file =
        CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

BOOL WINAPI DllMain(HINSTANCE Instance, DWORD Reason, LPVOID Reserved) {
    (void)Reserved;
    if (Reason == DLL_PROCESS_ATTACH) {
        FInstance = Instance;
        WriteMarker(L".loaded");
    }
    return TRUE;
}

DWORD WINAPI GetFileVersionInfoSizeW(LPCWSTR FileName, LPDWORD Handle) {
    (void)FileName;
    WriteMarker(L".called");
    if (Handle) *Handle = 0;
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return 0;
}

BOOL WINAPI
    GetFileVersionInfoW(LPCWSTR FileName, DWORD Handle, DWORD Length, LPVOID Data) {
    (void)FileName;
    (void)Handle;
    (void)Length;
    (void)Data;
    WriteMarker(L".called");
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
}

BOOL WINAPI
    VerQueryValueW(LPCVOID Block, LPCWSTR SubBlock, LPVOID* Buffer, PUINT Length) {
    (void)Block;
    (void)SubBlock;
    WriteMarker(L".called");
    if (Buffer) *Buffer = NULL;
    if (Length) *Length = 0;
    return FALSE;
}
