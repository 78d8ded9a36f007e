#pragma once
// Paths taken apart, files and folders found, the version information of
// executables, and files handed to the shell. Nothing here keeps state or
// raises on a missing or unreadable file: each routine has an empty or false
// result instead.

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "lib/mySystemCall.h"

struct TMyFileVersionInfo {
    std::wstring Comments;
    std::wstring CompanyName;
    std::wstring FileDescription;
    std::wstring FileVersion;
    std::wstring InternalName;
    std::wstring LegalCopyright;
    std::wstring LegalTrademarks;
    std::wstring OriginalFilename;
    std::wstring PrivateBuild;
    std::wstring ProductName;
    std::wstring ProductVersion;
    std::wstring SpecialBuild;
};

// The folder part without its trailing separator ("C:\a\b.exe" gives "C:\a",
// "C:\b.exe" gives "C:"); empty when there is none.
std::wstring ExtractDir(const std::wstring& Path);
// The folder part with a trailing separator ("C:b.exe" gives "C:\"); empty
// when there is none.
std::wstring ExtractPath(const std::wstring& Path);
// Everything after the last "\", "/" or ":".
std::wstring ExtractName(const std::wstring& Path);
// From the last "." of the name part on, dot included; empty without one.
std::wstring ExtractExt(const std::wstring& Path);
// Path with its extension replaced by (or extended with) Ext.
std::wstring ChangeExt(const std::wstring& Path, const std::wstring& Ext);

// Whether Path names an existing file or folder. Both take "*" and "?"
// wildcards: then whether any match is a file, or a folder.
bool IsFile(const std::wstring& Path);
bool IsDirectory(const std::wstring& Path);
// Whether two names lead to one file: the same volume and file index, so
// that short names, other letter case, links and ".." all count; names
// that cannot be opened are compared as full paths.
bool IsSameFile(const std::wstring& A, const std::wstring& B);
// The attributes of the first match of Path other than "." and ".." (and
// other than folders when FilesOnly); INVALID_FILE_ATTRIBUTES when none.
DWORD FindFirstAttributes(const std::wstring& Path, bool FilesOnly);

// Fills the fields found under the file's first translation; the others, and
// every field of a file without version information, stay as they were.
void ReadFileVersionInfo(const std::wstring& Path, TMyFileVersionInfo& Info);
std::wstring GetFileVersion(const std::wstring& Path);

// The program's own executable: the one that owns the application window,
// or else the first argument of the command line.
std::wstring GetAppExeName();
// The "FileVersion" text of the program's own version information.
std::wstring GetAppVersion();
// The first argument of a command line; empty for an empty one.
std::wstring GetFirstArg(const std::wstring& CommandLine);

// Shell actions; what the shell makes of them is not examined.
// The shell's properties sheet of the file.
void ShowFileProperties(const std::wstring& Path);
// The file manager on the folder that holds the file.
void ExploreFileFolder(const std::wstring& Path);
// Opens the file with its default action, passing Params when not empty.
void ShellOpen(const std::wstring& File, const std::wstring& Params);
void ShellOpenFile(const std::wstring& File);

// The shell calls behind the actions above, replaceable so that a test can
// see what would be asked for without a properties sheet or a file manager
// opening.
extern TMySystemCall<BOOL(SHELLEXECUTEINFOW* Info)> MyShellExecuteEx;
extern TMySystemCall<HINSTANCE(HWND Owner, LPCWSTR Verb, LPCWSTR File, LPCWSTR Parameters,
                               LPCWSTR Folder, INT ShowCommand)>
    MyShellExecute;
