#pragma once
// A folder of its own for one test, removed with everything in it afterwards.

#include <windows.h>

#include <string>

class TTempDir {
  public:
    TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    ~TTempDir();

    const std::wstring& Path() const { return FPath; }
    // Path of a file Name inside the folder.
    std::wstring File(const std::wstring& Name) const { return FPath + L"\\" + Name; }

  private:
    std::wstring FPath;
};

// Removes a folder with everything in it.
void RemoveTree(const std::wstring& Path);
// Whole-file helpers for tests: raw bytes in and out; empty when unreadable.
void WriteBytes(const std::wstring& Path, const std::string& Bytes);
std::string ReadBytes(const std::wstring& Path);
