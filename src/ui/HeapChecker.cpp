#include "ui/HeapChecker.h"

#include <windows.h>

#include "ui/HeapCheckerClassName.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

// The checker's object must be the first static object constructed, so that
// its destructor, which reports, is the last to run: static destructors run in
// the reverse order of construction, interleaved with atexit handlers by the
// time they were registered. MSVC constructs the "compiler" segment before the
// runtime library's own objects and every object of ours; GCC and Clang give
// 101 to the first priority open to programs.
#if defined(_MSC_VER)
#pragma warning(disable : 4074)
#pragma init_seg(compiler)
#define HEAPCHECKER_CONSTRUCTED_FIRST
#else
#define HEAPCHECKER_CONSTRUCTED_FIRST __attribute__((init_priority(101)))
#endif

namespace {

// The record in front of every tracked block. On x64:
//   0 link towards newer blocks (the anchor for the newest block)
//   8 link towards older blocks (the anchor for the oldest block)
//  16 the size the caller asked for
//  24 the record's own address (first guard word)
//  32 the caller's part
//  32 + size the record's own address again (second guard word, unaligned)
// The record's size is a multiple of what operator new promises, so the
// caller's part is aligned as well as the system's block is.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) TBlock {
    TBlock* Newer;
    TBlock* Older;
    std::size_t Size;
    TBlock* Guard;
};

constexpr std::size_t kDefaultAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr std::size_t kOverhead = sizeof(TBlock) + sizeof(TBlock*);

// Everything below is constant-initialised: operator new works from the first
// instruction of the process, before any constructor has run.
constinit TBlock GAnchor{&GAnchor, &GAnchor, 0, nullptr};
// The runtime and the program allocate from more than one thread: the list
// and the count change only under this lock. Nothing inside it allocates.
constinit SRWLOCK GLock = SRWLOCK_INIT;
constinit std::ptrdiff_t GLiveCount = 0;
constinit bool GClassNameOption = false;
constinit bool GDumpOption = false;
constinit bool GInstallFailed = false;

class TLock {
  public:
    TLock() { AcquireSRWLockExclusive(&GLock); }
    ~TLock() { ReleaseSRWLockExclusive(&GLock); }
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;
};

std::ptrdiff_t LiveCount() {
    TLock lock;
    return GLiveCount;
}

void* CallersPart(TBlock* Block) {
    return Block + 1;
}
TBlock* BlockOf(void* P) {
    return static_cast<TBlock*>(P) - 1;
}

TBlock* SecondGuard(const TBlock* Block) {
    TBlock* guard;
    std::memcpy(&guard, reinterpret_cast<const char*>(Block + 1) + Block->Size, sizeof guard);
    return guard;
}

void* Track(TBlock* Block, std::size_t Size) {
    Block->Size = Size;
    Block->Guard = Block;
    std::memcpy(reinterpret_cast<char*>(Block + 1) + Size, &Block, sizeof Block);
    TLock lock;
    Block->Newer = &GAnchor;
    Block->Older = GAnchor.Older;
    GAnchor.Older->Newer = Block;
    GAnchor.Older = Block;
    ++GLiveCount;
    return CallersPart(Block);
}

// Null when the size cannot be had, the size overflow included.
void* Allocate(std::size_t Size) {
    if (Size > SIZE_MAX - kOverhead) return nullptr;
    void* raw = GlobalAlloc(GMEM_FIXED, Size + kOverhead);
    if (!raw) return nullptr;
    return Track(static_cast<TBlock*>(raw), Size);
}

// A block aligned above the default: the record moves up to the alignment and
// the system's address is kept in the word before it.
void* AllocateAligned(std::size_t Size, std::size_t Alignment) {
    if (Alignment < kDefaultAlignment) Alignment = kDefaultAlignment;
    const std::size_t head = sizeof(void*) + sizeof(TBlock);
    if (Alignment > SIZE_MAX - kOverhead - sizeof(void*)) return nullptr;
    const std::size_t extra = kOverhead + sizeof(void*) + Alignment;
    if (Size > SIZE_MAX - extra) return nullptr;
    void* raw = GlobalAlloc(GMEM_FIXED, Size + extra);
    if (!raw) return nullptr;
    const std::uintptr_t part =
        (reinterpret_cast<std::uintptr_t>(raw) + head + Alignment - 1) & ~(Alignment - 1);
    TBlock* block = BlockOf(reinterpret_cast<void*>(part));
    reinterpret_cast<void**>(block)[-1] = raw;
    return Track(block, Size);
}

// A block is accepted while either guard word still holds its address.
void Validate(TBlock* Block) {
    if (Block->Guard == Block) return;
    if (SecondGuard(Block) == Block) return;
    DebugBreak();
}

void Release(void* P, bool Aligned) {
    if (!P) return;
    TBlock* block = BlockOf(P);
    Validate(block);
    void* raw = Aligned ? reinterpret_cast<void**>(block)[-1] : block;
    {
        TLock lock;
        block->Older->Newer = block->Newer;
        block->Newer->Older = block->Older;
        --GLiveCount;
    }
    // Counted out before it is freed, to pass the lock once: a block that
    // the system would not free is counted in again.
    if (GlobalFree(raw) != nullptr) {
        TLock lock;
        ++GLiveCount;
    }
}

// As the runtime's operator new does: a new-handler may make room.
void* AllocateOrThrow(std::size_t Size, std::size_t Alignment) {
    for (;;) {
        void* p = Alignment ? AllocateAligned(Size, Alignment) : Allocate(Size);
        if (p) return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void* AllocateOrNull(std::size_t Size, std::size_t Alignment) noexcept {
    try {
        return AllocateOrThrow(Size, Alignment);
    } catch (...) {
        return nullptr;
    }
}

// ---- Texts, boxes and the log ---------------------------------------------

// The texts are bytes of code page 932.
// "個のヒープ領域が未開放です。"
constexpr char kUnfreedText[] = "\x8C\xC2\x82\xCC\x83\x71\x81\x5B\x83\x76\x97\xCC\x88\xE6\x82\xAA"
                                "\x96\xA2\x8A\x4A\x95\xFA\x82\xC5\x82\xB7\x81\x42";
// "詳細を出力しますか？"
constexpr char kAskDetailsText[] =
    "\x8F\xDA\x8D\xD7\x82\xF0\x8F\x6F\x97\xCD\x82\xB5\x82\xDC\x82\xB7"
    "\x82\xA9\x81\x48";
// "HeapCheckerの使い方が間違っています。" and what to do about it:
// "HeapCheckerはプログラムで最初に初期化されるようにしてください。"
constexpr char kUsageErrorText[] =
    "HeapChecker\x82\xCC\x8E\x67\x82\xA2\x95\xFB\x82\xAA\x8A\xD4\x88\xE1\x82\xC1\x82\xC4\x82\xA2"
    "\x82\xDC\x82\xB7\x81\x42\r\n"
    "HeapChecker\x82\xCD\x83\x76\x83\x8D\x83\x4F\x83\x89\x83\x80\x82\xC5\x8D\xC5\x8F\x89\x82\xC9"
    "\x8F\x89\x8A\xFA\x89\xBB\x82\xB3\x82\xEA\x82\xE9\x82\xE6\x82\xA4\x82\xC9\x82\xB5\x82\xC4\x82"
    "\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
// "レポートオブジェクトの初期化に失敗しました"
constexpr char kLogFailedText[] = "\x83\x8C\x83\x7C\x81\x5B\x83\x67\x83\x49\x83\x75\x83\x57\x83\x46"
                                  "\x83\x4E\x83\x67\x82\xCC\x8F\x89\x8A\xFA\x89\xBB\x82\xC9\x8E\xB8"
                                  "\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "未解放領域"
constexpr char kLeakTitle[] = "\x96\xA2\x89\xF0\x95\xFA\x97\xCC\x88\xE6";
// "(推定クラス名:"
constexpr char kClassPrefix[] = "(\x90\x84\x92\xE8\x83\x4E\x83\x89\x83\x58\x96\xBC:";
constexpr char kCaption[] = "HeapChecker";
constexpr wchar_t kLogSuffix[] = L".heapchecker.log";

constexpr std::size_t kMaxPath = 32768;
constexpr std::size_t kMaxClassName = 4096;

// A text in a fixed buffer: nothing here may allocate through the list it
// reports on. What does not fit is cut off.
template <std::size_t N> class TText {
  public:
    void Append(const char* S, std::size_t Length) {
        if (Length > N - 1 - FLength) Length = N - 1 - FLength;
        std::memcpy(FData + FLength, S, Length);
        FLength += Length;
        FData[FLength] = '\0';
    }
    void Append(const char* S) { Append(S, std::strlen(S)); }
    void AppendDecimal(long long Value) {
        char digits[24];
        std::size_t n = sizeof digits;
        const bool negative = Value < 0;
        unsigned long long v = negative ? 0ull - static_cast<unsigned long long>(Value)
                                        : static_cast<unsigned long long>(Value);
        do {
            digits[--n] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        if (negative) digits[--n] = '-';
        Append(digits + n, sizeof digits - n);
    }
    const char* Data() const { return FData; }
    std::size_t Length() const { return FLength; }

  private:
    char FData[N] = {};
    std::size_t FLength = 0;
};

// The program's full path; wide for the file system, in the ANSI code page
// for an ANSI caption.
const wchar_t* ProgramPath() {
    static wchar_t path[kMaxPath];
    const DWORD n = GetModuleFileNameW(nullptr, path, kMaxPath - 32);
    path[n < kMaxPath - 32 ? n : 0] = L'\0';
    return path;
}

const char* ProgramPathAnsi() {
    static char path[kMaxPath];
    const DWORD n = GetModuleFileNameA(nullptr, path, kMaxPath);
    path[n < kMaxPath ? n : 0] = '\0';
    return path;
}

// The texts are code page 932 bytes for MessageBoxA. Under another ANSI code
// page those bytes would show as garbage, so there the same text goes through
// MessageBoxW, decoded from code page 932.
int ShowBox(const char* Text, bool PathCaption, UINT Flags) {
    static wchar_t wide[1024];
    if (GetACP() != 932) {
        const int n = MultiByteToWideChar(932, 0, Text, -1, wide, 1024);
        if (n > 0) {
            const wchar_t* caption = PathCaption ? ProgramPath() : L"HeapChecker";
            return MessageBoxW(nullptr, wide, caption, Flags);
        }
    }
    return MessageBoxA(nullptr, Text, PathCaption ? ProgramPathAnsi() : kCaption, Flags);
}

class TLogFile {
  public:
    explicit TLogFile(HANDLE File) : FFile(File) {}
    ~TLogFile() {
        Flush();
        CloseHandle(FFile);
    }
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;

    void Write(const char* S, std::size_t Length) {
        while (Length) {
            if (FUsed == sizeof FBuffer) Flush();
            std::size_t n = sizeof FBuffer - FUsed;
            if (n > Length) n = Length;
            std::memcpy(FBuffer + FUsed, S, n);
            FUsed += n;
            S += n;
            Length -= n;
        }
    }

  private:
    void Flush() {
        DWORD written = 0;
        if (FUsed) WriteFile(FFile, FBuffer, static_cast<DWORD>(FUsed), &written, nullptr);
        FUsed = 0;
    }
    HANDLE FFile;
    char FBuffer[8192];
    std::size_t FUsed = 0;
};

// ---- The report ------------------------------------------------------------

constexpr int kAddressDigits = static_cast<int>(2 * sizeof(void*));
constexpr int kHexColumn = kAddressDigits + 3;
constexpr int kCharColumn = kHexColumn + 16 * 3 + 2;
constexpr int kLineWidth = kCharColumn + 16;
constexpr char kHexDigits[] = "0123456789ABCDEF";

void WriteHex(char* Out, std::uintptr_t Value, int Digits) {
    for (int i = Digits - 1; i >= 0; --i, Value >>= 4)
        Out[i] = kHexDigits[Value & 15];
}

void WriteRule(TLogFile& Log) {
    char line[kLineWidth + 2];
    std::memset(line, '-', kLineWidth);
    line[kLineWidth] = '\r';
    line[kLineWidth + 1] = '\n';
    Log.Write(line, sizeof line);
}

// The dump of one block. Its lines follow the template
// "<address> |                        -                        | ????????????????"
// with the address in as many hexadecimal digits as a pointer has.
template <std::size_t N> void DumpBlock(TLogFile& Log, const TBlock* Block, const TText<N>& Title) {
    WriteRule(Log);
    char head[kAddressDigits + 3];
    std::memset(head, ' ', sizeof head);
    std::memcpy(head + kAddressDigits - 7, "ADDRESS", 7);
    head[kAddressDigits + 1] = '|';
    Log.Write(head, sizeof head);
    TText<64> size;
    size.Append("(size:");
    size.AppendDecimal(static_cast<long long>(Block->Size));
    size.Append(")\r\n");
    Log.Write(Title.Data(), Title.Length());
    Log.Write(size.Data(), size.Length());
    WriteRule(Log);

    const auto bytes = reinterpret_cast<const unsigned char*>(Block + 1);
    for (std::size_t at = 0; at < Block->Size; at += 16) {
        char line[kLineWidth + 2];
        std::memset(line, ' ', kLineWidth);
        WriteHex(line, reinterpret_cast<std::uintptr_t>(bytes + at), kAddressDigits);
        line[kAddressDigits + 1] = '|';
        line[kHexColumn + 23] = '-';
        line[kCharColumn - 2] = '|';
        for (std::size_t k = 0; k < 16; ++k) {
            if (at + k >= Block->Size) break;
            const unsigned char b = bytes[at + k];
            WriteHex(line + kHexColumn + 3 * k, b, 2);
            line[kCharColumn + k] = b > 25 ? static_cast<char>(b) : '?';
        }
        line[kLineWidth] = '\r';
        line[kLineWidth + 1] = '\n';
        Log.Write(line, sizeof line);
    }
    WriteRule(Log);
}

void Report() {
    if (GInstallFailed) return;
    const std::ptrdiff_t live = LiveCount();
    if (live == 0) return;

    TText<256> question;
    question.AppendDecimal(live);
    question.Append(kUnfreedText);
    question.Append("\r\n");
    question.Append(kAskDetailsText);
    if (ShowBox(question.Data(), false, MB_YESNO) != IDYES) return;

    static wchar_t logPath[kMaxPath];
    const wchar_t* program = ProgramPath();
    const std::size_t length = std::wcslen(program);
    std::memcpy(logPath, program, length * sizeof(wchar_t));
    std::memcpy(logPath + length, kLogSuffix, sizeof kLogSuffix);
    HANDLE file = CreateFileW(logPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowBox(kLogFailedText, true, MB_ICONERROR);
        return;
    }
    TLogFile log(file);
    if (!GDumpOption) return;
    TLock lock;
    long long number = 1;
    for (const TBlock* b = GAnchor.Newer; b != &GAnchor; b = b->Newer, ++number) {
        TText<kMaxClassName + 64> title;
        title.Append(kLeakTitle);
        title.AppendDecimal(number);
        char className[kMaxClassName];
        if (GClassNameOption && b->Size >= sizeof(void*) &&
            GuessClassName(*reinterpret_cast<const void* const*>(b + 1), className,
                           sizeof className)) {
            title.Append(kClassPrefix);
            title.Append(className);
            title.Append(")");
        }
        DumpBlock(log, b, title);
    }
}

// Installation when constructed; the report when destroyed, at the very end.
class THeapCheckerUnit {
  public:
    THeapCheckerUnit() {
        // Whatever was allocated before us would be freed only after the
        // report and be reported as a leak.
        if (LiveCount() != 0) {
            GInstallFailed = true;
            ShowBox(kUsageErrorText, true, MB_ICONERROR);
            ExitProcess(1);
        }
    }
    ~THeapCheckerUnit() { Report(); }
    THeapCheckerUnit(const THeapCheckerUnit&) = delete;
    THeapCheckerUnit& operator=(const THeapCheckerUnit&) = delete;
};

THeapCheckerUnit GHeapCheckerUnit HEAPCHECKER_CONSTRUCTED_FIRST;

} // namespace

void HeapCheckerSetReportOptions(bool ClassName, bool Dump) {
    GClassNameOption = ClassName;
    GDumpOption = Dump;
}

// ---- The replaced operators ------------------------------------------------

void* operator new(std::size_t Size) {
    return AllocateOrThrow(Size, 0);
}
void* operator new[](std::size_t Size) {
    return AllocateOrThrow(Size, 0);
}
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(Size, 0);
}
void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept {
    return AllocateOrNull(Size, 0);
}
void* operator new(std::size_t Size, std::align_val_t Alignment) {
    return AllocateOrThrow(Size, static_cast<std::size_t>(Alignment));
}
void* operator new[](std::size_t Size, std::align_val_t Alignment) {
    return AllocateOrThrow(Size, static_cast<std::size_t>(Alignment));
}
void* operator new(std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(Size, static_cast<std::size_t>(Alignment));
}
void* operator new[](std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept {
    return AllocateOrNull(Size, static_cast<std::size_t>(Alignment));
}

void operator delete(void* P) noexcept {
    Release(P, false);
}
void operator delete[](void* P) noexcept {
    Release(P, false);
}
void operator delete(void* P, std::size_t) noexcept {
    Release(P, false);
}
void operator delete[](void* P, std::size_t) noexcept {
    Release(P, false);
}
void operator delete(void* P, const std::nothrow_t&) noexcept {
    Release(P, false);
}
void operator delete[](void* P, const std::nothrow_t&) noexcept {
    Release(P, false);
}
void operator delete(void* P, std::align_val_t) noexcept {
    Release(P, true);
}
void operator delete[](void* P, std::align_val_t) noexcept {
    Release(P, true);
}
void operator delete(void* P, std::size_t, std::align_val_t) noexcept {
    Release(P, true);
}
void operator delete[](void* P, std::size_t, std::align_val_t) noexcept {
    Release(P, true);
}
void operator delete(void* P, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(P, true);
}
void operator delete[](void* P, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(P, true);
}
