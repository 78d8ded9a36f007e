/*
 * Gives each test a new folder under the system temp path and removes it, with all its contents,
 * when the TTempDir goes. Whole-file helpers write and read raw bytes for the tests.
 */
#include "TempDir.h"


#include <stdexcept>

// The walk is depth-first because RemoveDirectoryW removes only an empty folder. Clearing the
// attributes lets a read-only file be deleted. Failures are ignored, so whatever cannot be removed
// stays.
void RemoveTree(const std::wstring& Path) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((Path + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..") continue;
            std::wstring full = Path + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(full);
            } else {
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(Path.c_str());
}

TTempDir::TTempDir() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // The counter is shared by every TTempDir in the process. A name already taken, for instance
    // by an earlier run with the same process id, moves on to the next number. Any other error
    // throws.
    static unsigned counter = 0;
    for (;;) {
        FPath = std::wstring(base) + L"pelk-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(++counter);
        if (CreateDirectoryW(FPath.c_str(), nullptr)) break;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot create a temporary folder");
    }
}

TTempDir::~TTempDir() { RemoveTree(FPath); }

void WriteBytes(const std::wstring& Path, const std::string& Bytes) {
    HANDLE h = CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create a test file");
    DWORD written = 0;
    BOOL ok = WriteFile(h, Bytes.data(), static_cast<DWORD>(Bytes.size()), &written, nullptr);
    CloseHandle(h);
    if (!ok || written != Bytes.size()) throw std::runtime_error("cannot write a test file");
}

// Reads in 64 KiB chunks until ReadFile reports 0 bytes. The share flags let a file still open for
// writing elsewhere be read.
std::string ReadBytes(const std::wstring& Path) {
    HANDLE h = CreateFileW(Path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char chunk[65536];
    DWORD read = 0;
    while (ReadFile(h, chunk, sizeof(chunk), &read, nullptr) && read > 0) bytes.append(chunk, read);
    CloseHandle(h);
    return bytes;
}
