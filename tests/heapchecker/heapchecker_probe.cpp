// A small program built with the heap-leak checker, started by its tests.
// The first argument chooses what it does:
//   leak [noclass] [nodump]  leaks six known blocks and writes, beside
//                            itself, "<exe>.blocks": per block its address
//                            and its first pointer, in hexadecimal
//   clean                    allocates in every way a program does and frees
//                            everything, some of it only at exit
//   threads                  two threads allocate and free at the same time
//   failures                 sizes that cannot be had fail as allocations
//   front | behind | both    overwrites guard words of a block, then frees it
//   early                    allocates before the checker is in place
// Exit codes: 0 done, 2 a block not aligned as promised, 3 the early run got
// as far as main, 4 a failed allocation not reported as such.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "ui/HeapChecker.h"

namespace probe {

class TLeakedWidget {
  public:
    virtual ~TLeakedWidget() = default;
    virtual std::uint32_t Value() const { return FValue; }

  private:
    std::uint32_t FValue = 0x44434241;

  protected:
    // Never read: bytes of the block for the dump to show.
    std::uint32_t FMarks = 0x1F1A1900;
};

// One class of each kind the runtime describes differently: no base (above),
// one base, more than one base.
class TLeakedButton : public TLeakedWidget {};

struct TTag {
    std::uint64_t FTag = 0x4C4B4A4948474645;
};

class TLeakedPanel : public TLeakedWidget, public TTag {};

} // namespace probe

namespace {

bool HasArgument(int Argc, char** Argv, const char* Name) {
    for (int i = 2; i < Argc; ++i)
        if (std::strcmp(Argv[i], Name) == 0) return true;
    return false;
}

// ---- Before the checker ---------------------------------------------------

void* volatile GEarlyBlock = nullptr;

void AllocateEarly() {
    if (std::wcsstr(GetCommandLineW(), L" early")) GEarlyBlock = ::operator new(16);
}

} // namespace

// An entry of the runtime's initialiser table in ".CRT$XCB" runs before the
// checker's object: before MSVC's compiler segment, before every constructor
// that GCC runs.
#if defined(_MSC_VER)
#pragma section(".CRT$XCB", read)
extern "C" __declspec(allocate(".CRT$XCB")) void(__cdecl* const GEarlyInit)() = AllocateEarly;
#pragma comment(linker, "/include:GEarlyInit")
#else
__attribute__((section(".CRT$XCB"), used)) void (*const GEarlyInit)() = AllocateEarly;
#endif

namespace {

// ---- Leaks ----------------------------------------------------------------

constexpr const char* kNotAVTable = "a pointer into the image, not to a vtable";

int Leak(int Argc, char** Argv) {
    HeapCheckerSetReportOptions(!HasArgument(Argc, Argv, "noclass"),
                                !HasArgument(Argc, Argv, "nodump"));
    char* text = new char[20];
    std::memcpy(text, "0123456789ABCDEFGHIJ", 20);
    auto* bytes = new unsigned char[24]{0x00, 0x01, 0x09, 0x0A, 0x0D, 0x18, 0x19, 0x1A,
                                        0x1B, 0x1F, 0x20, 0x41, 0x61, 0x7E, 0x7F, 0x80,
                                        0x81, 0x9F, 0xA0, 0xDF, 0xE0, 0xFC, 0xFE, 0xFF};
    probe::TLeakedWidget* widgets[] = {new probe::TLeakedWidget, new probe::TLeakedButton,
                                       new probe::TLeakedPanel};
    auto* pointer = new const char*(kNotAVTable);

    std::string list;
    for (const void* block :
         {static_cast<const void*>(text), static_cast<const void*>(bytes),
          static_cast<const void*>(widgets[0]), static_cast<const void*>(widgets[1]),
          static_cast<const void*>(widgets[2]), static_cast<const void*>(pointer)}) {
        char line[64];
        std::snprintf(line, sizeof line, "%016llX %016llX\n",
                      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(block)),
                      static_cast<unsigned long long>(*static_cast<const std::uintptr_t*>(block)));
        list += line;
    }
    wchar_t path[MAX_PATH + 16] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring listPath = std::wstring(path) + L".blocks";
    HANDLE file = CreateFileW(listPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD written = 0;
    WriteFile(file, list.data(), static_cast<DWORD>(list.size()), &written, nullptr);
    CloseHandle(file);
    return 0;
}

// Overwrites the guard words around a block before freeing it: the one in
// front of the caller's part, the one behind it, or both. As on a machine
// without a debugger, the break that both call for ends the process, with the
// break's code.
LONG WINAPI EndOnUnhandledException(EXCEPTION_POINTERS*) {
    return EXCEPTION_EXECUTE_HANDLER;
}

int Guards(const std::string& Which) {
    SetUnhandledExceptionFilter(&EndOnUnhandledException);
    constexpr std::size_t kSize = 24;
    // Through a volatile pointer: the compiler must not know the block's bounds.
    unsigned char* volatile allocated = static_cast<unsigned char*>(::operator new(kSize));
    volatile unsigned char* block = allocated;
    if (Which != "behind")
        for (std::size_t i = 1; i <= sizeof(void*); ++i)
            block[-static_cast<std::ptrdiff_t>(i)] = 0xEE;
    if (Which != "front")
        for (std::size_t i = 0; i < sizeof(void*); ++i)
            block[kSize + i] = 0xEE;
    ::operator delete(const_cast<unsigned char*>(block));
    return 0;
}

// ---- Runs that free everything -------------------------------------------

// Static objects allocate when constructed and free when destroyed, all of
// it before the report.
std::vector<std::string> GNames = {"a name long enough to live on the heap, not inside the string",
                                   "another one of the same kind, also on the heap"};
std::unique_ptr<probe::TLeakedWidget> GWidget = std::make_unique<probe::TLeakedWidget>();
void* GFreedAtExit = nullptr;
thread_local std::string GThreadText(100, 't');

struct alignas(64) TWide {
    unsigned char Bytes[64];
};

bool IsAligned(const void* P, std::size_t Alignment) {
    return reinterpret_cast<std::uintptr_t>(P) % Alignment == 0;
}

int Clean() {
    HeapCheckerSetReportOptions(true, true);
    static std::string functionStatic(200, 'f');
    GFreedAtExit = ::operator new(40);
    std::atexit([] { ::operator delete(GFreedAtExit); });
    GThreadText += "touched";

    std::vector<void*> blocks;
    bool aligned = true;
    for (std::size_t size = 0; size < 300; ++size) {
        blocks.push_back(::operator new(size));
        blocks.push_back(::operator new[](size, std::nothrow));
        aligned = aligned &&
                  IsAligned(blocks[blocks.size() - 2], __STDCPP_DEFAULT_NEW_ALIGNMENT__) &&
                  IsAligned(blocks.back(), __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    }
    for (std::size_t i = 0; i < blocks.size(); i += 2) {
        ::operator delete(blocks[i], i / 2);
        ::operator delete[](blocks[i + 1]);
    }
    std::vector<std::unique_ptr<TWide>> wide;
    for (int i = 0; i < 50; ++i) {
        wide.push_back(std::make_unique<TWide>());
        aligned = aligned && IsAligned(wide.back().get(), alignof(TWide));
    }
    void* page = ::operator new (10, std::align_val_t{4096}, std::nothrow);
    aligned = aligned && IsAligned(page, 4096);
    ::operator delete (page, std::align_val_t{4096});
    std::thread([] { std::string s(1000, 'x'); }).join();
    return aligned ? 0 : 2;
}

int Threads() {
    HeapCheckerSetReportOptions(true, true);
    auto work = [](std::size_t Seed) {
        std::vector<std::unique_ptr<char[]>> held(64);
        for (std::size_t i = 0; i < 200000; ++i)
            held[(i * 7 + Seed) % held.size()] = std::make_unique<char[]>(1 + (i + Seed) % 200);
    };
    std::thread first(work, 1);
    std::thread second(work, 2);
    first.join();
    second.join();
    return 0;
}

int Failures() {
    HeapCheckerSetReportOptions(true, true);
    int failed = 0;
    // Past the largest size the checker can add its own bytes to, and a size
    // that the system cannot give.
    for (std::size_t size : {SIZE_MAX - 8, SIZE_MAX / 2}) {
        try {
            void* p = ::operator new(size);
            ::operator delete(p);
            ++failed;
        } catch (const std::bad_alloc&) {
        }
        void* q = ::operator new(size, std::nothrow);
        if (q) {
            ::operator delete(q);
            ++failed;
        }
        void* r = ::operator new[](size, std::align_val_t{64}, std::nothrow);
        if (r) {
            ::operator delete[](r, std::align_val_t{64});
            ++failed;
        }
    }
    return failed ? 4 : 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "leak") return Leak(argc, argv);
    if (mode == "clean") return Clean();
    if (mode == "threads") return Threads();
    if (mode == "failures") return Failures();
    if (mode == "early") return 3;
    if (mode == "front" || mode == "behind" || mode == "both") return Guards(mode);
    return 1;
}
