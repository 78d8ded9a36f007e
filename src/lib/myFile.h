#pragma once
// Paths taken apart and the version information of executables. Nothing here
// keeps state or raises on a missing or unreadable file.

#include <windows.h>

#include <string>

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

// Everything after the last "\", "/" or ":".
std::wstring ExtractName(const std::wstring& Path);
// From the last "." of the name part on, dot included; empty without one.
std::wstring ExtractExt(const std::wstring& Path);
// Path with its extension replaced by (or extended with) Ext.
std::wstring ChangeExt(const std::wstring& Path, const std::wstring& Ext);

// Fills the fields found under the file's first translation; the others, and
// every field of a file without version information, stay as they were.
void ReadFileVersionInfo(const std::wstring& Path, TMyFileVersionInfo& Info);
std::wstring GetFileVersion(const std::wstring& Path);
