/*
 * Exercises SaveTextFile, LoadTextFile and ReadTextFile against real files in a per-test temporary
 * folder: each kind is written and read back, written bytes are compared exactly, and reads are
 * driven by a mark, the requested kind or detection. Every test works on the fixture's FPath,
 * filled through WriteBytes and inspected through ReadBytes, so only the library calls stand
 * between the bytes and the text. The kind travels by reference: a test sets it before the call
 * and checks what the loader left there, including that empty or failed reads leave it as it was.
 * Later groups cover sizes, paths that cannot be read, a file held open by another handle while
 * window messages arrive, and failed writes, with the process error mode checked afterwards.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <winioctl.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "TempDir.h"
#include "lib/myErrors.h"
#include "lib/myTextEncoding.h"
#include "lib/myTextFile.h"

using namespace std::string_literals;

namespace {

// True when the process's ANSI code page is 932; AnsiSample relies on it because tkAnsi writes
// through the system code page, so the sample must be text that page can encode.
bool IsJapaneseSystem() {
    return GetACP() == 932;
}

// Text that the system code page can hold, for the kind that has only it.
std::wstring AnsiSample() {
    // Both samples mix ASCII with characters beyond it and end in a CRLF-separated second line, so
    // line breaks are part of every round trip.
    return IsJapaneseSystem() ? L"a\x65e5\x672c $ \x30c6\x30ad\x30b9\x30c8\r\nline 2"
                              : L"a caf\x00e9 $ \x20ac\r\nline 2";
}

// Holds a surrogate pair, a tab and a CRLF, so only kinds that reach all of Unicode can carry it;
// the round-trip test gives tkAnsi, tkJis and tkEuc other samples.
const std::wstring UnicodeSample = L"a\x3042\xd83d\xde00 $ \xd55c\r\nline 2\tend";
// Used only for tkJis and tkEuc, the two kinds the round-trip test does not give UnicodeSample.
const std::wstring JapaneseSample = L"a\x65e5\x672c\x8a9e\x306e\x30c6\x30ad\x30b9\x30c8\r\nline 2";

// Each test gets a fresh TTempDir. FPath is initialised after FDir because members are built in
// declaration order; placing FPath above FDir would call File on an unconstructed object.
class TextFile : public testing::Test {
  protected:
    TTempDir FDir;
    std::wstring FPath = FDir.File(L"text.txt");

    // Reads FPath with Kind passed in; returns the text, leaves the kind used in Kind.
    std::wstring Read(TTextKind& Kind) {
        // Seeded with text so a test can tell that LoadTextFile replaced the output even when the
        // result is an empty string.
        std::wstring text = L"left over";
        LoadTextFile(FPath, Kind, text);
        return text;
    }
};

// ---- writing and reading back ----

struct TRoundTrip {
    // The kind written with, and the kind the read must report.
    TTextKind Kind;
    std::string Lead; // the file's first bytes
    bool HasMark;     // read back with tkAuto; otherwise with the kind itself
};

// For each kind, writes the chosen sample, checks only the leading bytes, then reads back. Kinds
// with a mark are read with tkAuto to show the mark alone identifies them; the rest are read with
// their own kind, since those bytes alone need not say which kind they are.
TEST_F(TextFile, EveryWritableKindRoundTrips) {
    const std::vector<TRoundTrip> cases = {
        {tkAnsi, "a", false},
        {tkUtf16LE,
         "\xff\xfe"
         "a\0"s,
         true},
        {tkUtf16LENoBom, "a\0"s, false},
        {tkUtf16BE, "\xfe\xff\0a"s, true},
        {tkUtf16BENoBom, "\0a"s, false},
        {tkUtf8,
         "\xef\xbb\xbf"
         "a",
         true},
        {tkUtf8NoBom, "a\xe3\x81\x82", false},
        {tkUtf7, "a+", false},
        {tkJis, "a\x1b$B", false},
        {tkEuc, "a\xc6\xfc", false},
    };
    for (const TRoundTrip& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind));
        // tkAnsi gets the code-page sample and the two Japanese kinds the Japanese one; every
        // other kind takes UnicodeSample.
        std::wstring text = c.Kind == tkAnsi                       ? AnsiSample()
                            : (c.Kind == tkJis || c.Kind == tkEuc) ? JapaneseSample
                                                                   : UnicodeSample;
        ASSERT_TRUE(SaveTextFile(FPath, text, c.Kind));
        // substr clips to Lead's length, so a file shorter than Lead simply fails the comparison
        // instead of reading past its end.
        EXPECT_EQ(ReadBytes(FPath).substr(0, c.Lead.size()), c.Lead);
        TTextKind kind = c.HasMark ? tkAuto : c.Kind;
        EXPECT_EQ(Read(kind), text);
        // The reported kind must be the exact one written, not merely one that decodes the same
        // text: a marked UTF-8 file read with tkAuto must come back as tkUtf8.
        EXPECT_EQ(kind, c.Kind);
    }
}

// With tkAuto, plain ASCII is written with no mark and anything else as UTF-8 with a mark; that
// mark is why the second file reads back as tkUtf8 rather than tkUtf8NoBom.
TEST_F(TextFile, AutomaticKindFallsBackToUtf8) {
    ASSERT_TRUE(SaveTextFile(FPath, L"abc", tkAuto));
    EXPECT_EQ(ReadBytes(FPath), "abc");

    ASSERT_TRUE(SaveTextFile(FPath, L"a\xd55c", tkAuto));
    EXPECT_EQ(ReadBytes(FPath), "\xef\xbb\xbf"
                                "a\xed\x95\x9c");
    TTextKind kind = tkAuto;
    EXPECT_EQ(Read(kind), L"a\xd55c");
    EXPECT_EQ(kind, tkUtf8);
}

// Whole files are compared byte for byte: a leading U+FEFF in the text becomes the kind's single
// mark or is dropped, an empty text still gets a mark where the kind has one, and tkAnsi writes
// nothing for it.
TEST_F(TextFile, WrittenBytesExactly) {
    struct TCase {
        std::wstring Text;
        TTextKind Kind;
        std::string Bytes;
    };
    // Big-endian UTF-16 puts the high byte first, so U+3042 becomes the bytes 30 42 after the FE
    // FF mark. The value 200 is no named kind and falls back like tkHexDump.
    const std::vector<TCase> cases = {
        // A leading mark in the text is not written twice.
        {L"\xfeff"
         L"ab",
         tkUtf16LE,
         "\xff\xfe"
         "a\0b\0"s},
        {L"\xfeff"
         L"ab",
         tkUtf16BENoBom, "\0a\0b"s},
        {L"\xfeff"
         L"ab",
         tkUtf8,
         "\xef\xbb\xbf"
         "ab"},
        {L"\xfeff"
         L"ab",
         tkUtf8NoBom, "ab"},
        {L"", tkUtf8, "\xef\xbb\xbf"},
        {L"", tkUtf16BE, "\xfe\xff"},
        {L"", tkAnsi, ""},
        {L"\x3042", tkUtf16BE, "\xfe\xff\x30\x42"},
        // Kinds without a writer of their own write the system code page.
        {L"abc", tkHexDump, "abc"},
        {L"abc", 200, "abc"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.Kind));
        ASSERT_TRUE(SaveTextFile(FPath, c.Text, c.Kind));
        EXPECT_EQ(ReadBytes(FPath), c.Bytes);
    }
}

// Writing "ab" over 1000 bytes must leave exactly two bytes, so the save has to truncate the old
// file rather than overwrite its start.
TEST_F(TextFile, SaveReplacesALongerFile) {
    WriteBytes(FPath, std::string(1000, 'x'));
    ASSERT_TRUE(SaveTextFile(FPath, L"ab", tkAnsi));
    EXPECT_EQ(ReadBytes(FPath), "ab");
}

// ---- reading what the bytes say ----

struct TReadCase {
    const char* Name;
    std::string Bytes;
    // The kind passed in; tkAuto asks for detection.
    TTextKind KindIn;
    std::wstring Text;
    // The kind the loader must leave behind.
    TTextKind KindOut;
};

// Covers marks that override any requested kind, reading that stops at the first zero character in
// each width, UTF-16 detected from zero bytes without a mark, a dangling odd byte that is dropped,
// requests above 11 treated as detection, and the hexadecimal listing. In the listing the hex part
// is padded to 50 characters and the text part to 16: "61 62" is 5 characters plus 45 spaces, "ab"
// is 2 plus 14, then a CR ends the row.
TEST_F(TextFile, ReadsByMarkKindAndDetection) {
    const std::vector<TReadCase> cases = {
        {"UTF-16LE mark only", "\xff\xfe", tkAuto, L"", tkUtf16LE},
        {"UTF-8 mark only", "\xef\xbb\xbf", tkAuto, L"", tkUtf8},
        {"mark beats kind",
         "\xef\xbb\xbf"
         "a\xe3\x81\x82",
         tkAnsi, L"a\x3042", tkUtf8},
        {"BE mark beats LE kind", "\xfe\xff\0a\0b"s, tkUtf16LE, L"ab", tkUtf16BE},
        {"8-bit stops at zero", "abc\0def"s, tkAnsi, L"abc", tkAnsi},
        {"UTF-8 stops at zero", "ab\0c"s, tkUtf8NoBom, L"ab", tkUtf8NoBom},
        {"UTF-16 stops at zero",
         "\xff\xfe"
         "a\0b\0\0\0c\0"s,
         tkAuto, L"ab", tkUtf16LE},
        {"UTF-16BE stops at zero", "\xfe\xff\0a\0\0\0c"s, tkAuto, L"a", tkUtf16BE},
        {"UTF-16LE detected", "t\0e\0x\0t\0"s, tkAuto, L"text", tkUtf16LENoBom},
        {"UTF-16BE detected", "\0t\0e\0x\0t"s, tkAuto, L"text", tkUtf16BENoBom},
        {"kind above 11 detects", "text", 200, L"text", tkAnsi},
        {"odd UTF-16LE byte",
         "\xff\xfe"
         "a\0b"s,
         tkAuto, L"ab", tkUtf16LE},
        {"odd UTF-16BE byte", "\xfe\xff\0a\0"s, tkAuto, L"a", tkUtf16BE},
        {"UTF-7", "a+MEI-", tkUtf7, L"a\x3042", tkUtf7},
        {"ISO-2022-JP", "\x1b$B$\"\x1b(B", tkJis, L"\x3042", tkJis},
        {"EUC-JP", "\xa4\xa2\x8e\xb1", tkEuc, L"\x3042\xff71", tkEuc},
        {"hexadecimal", "ab", tkHexDump,
         L"61 62" + std::wstring(45, L' ') + L"\tab" + std::wstring(14, L' ') + L"\r", tkHexDump},
        // The listing shows every byte read, a mark included.
        {"hexadecimal with mark", "\xef\xbb\xbf", tkHexDump,
         L"ef bb bf" + std::wstring(42, L' ') + L"\t" + AnsiToWide("\xef\xbb\xbf") +
             std::wstring(13, L' ') + L"\r",
         tkHexDump},
    };
    for (const TReadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case rewrites the same file, so no case can see another's bytes.
        WriteBytes(FPath, c.Bytes);
        TTextKind kind = c.KindIn;
        EXPECT_EQ(Read(kind), c.Text);
        EXPECT_EQ(kind, c.KindOut);
    }
}

// Only the first character is pinned down, because the number of replacement characters a broken
// sequence yields is left open; at least one U+FFFD must appear and the kind must be kept.
TEST_F(TextFile, BrokenSequencesBecomeReplacementCharacters) {
    const std::vector<TReadCase> cases = {
        {"truncated UTF-8", "a\xe3\x81", tkUtf8NoBom, L"a", tkUtf8NoBom},
        {"invalid UTF-8",
         "a\xff"
         "b",
         tkUtf8NoBom, L"a", tkUtf8NoBom},
    };
    for (const TReadCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(FPath, c.Bytes);
        TTextKind kind = c.KindIn;
        std::wstring text = Read(kind);
        EXPECT_EQ(text.substr(0, 1), c.Text);
        EXPECT_NE(text.find(L'\xfffd'), std::wstring::npos);
        EXPECT_EQ(kind, c.KindOut);
    }
}

// Whatever the bytes and whatever kind is asked for, reading ends in a
// defined kind and never reads past what it was given.
TEST_F(TextFile, RandomBytesReadSafely) {
    // A fixed seed gives every run the same 300 files, so the round number in a failure reproduces
    // it.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(1, 300);
    // The range reaches 13, above the 11 that the detection test shows is treated as a request to
    // detect, so some requests are not a named kind.
    std::uniform_int_distribution<int> kindIn(0, 13);
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        for (int n = length(random); n > 0; --n)
            bytes += static_cast<char>(byte(random));
        WriteBytes(FPath, bytes);
        TTextKind kind = static_cast<TTextKind>(kindIn(random));
        TTextKind asked = kind;
        std::wstring text = Read(kind);
        ASSERT_GE(kind, tkAnsi) << "round " << round;
        ASSERT_LE(kind, tkHexDump) << "round " << round;
        // A hex listing spends several characters per byte, so the length bound applies only to
        // the other kinds, where the text may not be longer than the bytes.
        if (asked == tkHexDump) {
            ASSERT_EQ(kind, tkHexDump);
        } else {
            ASSERT_LE(text.size(), bytes.size()) << "round " << round;
        }
    }
}

// ---- sizes and files that are not there ----

TEST_F(TextFile, EmptyMissingOrFolderLeavesTheKind) {
    // The empty file is created first; every case starts the kind at tkEuc and must find it
    // unchanged with the seed text cleared.
    WriteBytes(FPath, "");
    const std::vector<std::pair<const char*, std::wstring>> cases = {
        {"empty file", FPath},
        {"missing file", FDir.File(L"missing.txt")},
        {"missing folder", FDir.File(L"missing\\text.txt")},
        {"folder", FDir.Path()},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        TTextKind kind = tkEuc;
        std::wstring text = L"left over";
        LoadTextFile(path, kind, text);
        EXPECT_EQ(text, L"");
        EXPECT_EQ(kind, tkEuc);
    }
}

// The size comes from the caller, not the file: 0 reads nothing, 2 reads a prefix, and 100, beyond
// the file's 6 bytes, still gives only what the file holds.
TEST_F(TextFile, OnlyTheBytesReadCount) {
    WriteBytes(FPath, "abcdef");
    const std::vector<std::pair<DWORD, std::wstring>> cases = {
        {0, L""}, {2, L"ab"}, {6, L"abcdef"}, {100, L"abcdef"}};
    for (const auto& [size, expected] : cases) {
        TTextKind kind = tkAuto;
        std::wstring text = L"left over";
        ReadTextFile(FPath, kind, size, text);
        EXPECT_EQ(text, expected) << size;
    }
}

// The file went between the size query and the read: every attempt fails.
TEST_F(TextFile, VanishedFileReadsEmpty) {
    // Passing a size of 100 for a path that does not exist acts as if the size query had succeeded
    // before the file vanished.
    TTextKind kind = tkUtf8;
    std::wstring text = L"left over";
    ReadTextFile(FDir.File(L"gone.txt"), kind, 100, text);
    EXPECT_EQ(text, L"");
    EXPECT_EQ(kind, tkUtf8);
}

// Ten mebibytes of 'x' without a line break must come back whole and be detected as tkAnsi;
// find_first_not_of confirms no character changed.
TEST_F(TextFile, TenMegabyteLine) {
    const size_t size = 10 * 1024 * 1024;
    WriteBytes(FPath, std::string(size, 'x'));
    TTextKind kind = tkAuto;
    std::wstring text = Read(kind);
    EXPECT_EQ(kind, tkAnsi);
    ASSERT_EQ(text.size(), size);
    EXPECT_EQ(text.find_first_not_of(L'x'), std::wstring::npos);
}

// A sparse file takes no room, so 4 GiB costs nothing to make.
TEST_F(TextFile, FourGibibytesIsARangeError) {
    {
        // The file is sized by moving the pointer to 0x100000000 bytes, one past what a DWORD can
        // count, and setting the end there; marking it sparse first avoids allocating that space.
        // DeviceIoControl's result is ignored because SetEndOfFile alone decides whether the test
        // runs.
        HANDLE file = CreateFileW(FPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        DWORD returned = 0;
        DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
        LARGE_INTEGER end;
        end.QuadPart = 0x100000000LL;
        bool sized = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
        CloseHandle(file);
        if (!sized) GTEST_SKIP() << "this file system cannot hold a 4 GiB file";
    }
    TTextKind kind = tkEuc;
    std::wstring text = L"left over";
    // A file too large for the reader raises ERangeError, and the kind is left at tkEuc.
    EXPECT_THROW(LoadTextFile(FPath, kind, text), ERangeError);
    EXPECT_EQ(kind, tkEuc);
}

// ---- locked files ----

// A window of this thread that runs Handler for every WM_APP it receives.
class TMessageWindow {
  public:
    // Registers the class and creates a message-only window, passing this as the creation
    // parameter so Proc can find the object again.
    explicit TMessageWindow(std::function<void()> Handler) : FHandler(std::move(Handler)) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"pelkTextFileTestWindow";
        // A second TMessageWindow finds the class already registered; the failure is ignored and
        // CreateWindowExW uses the existing class, which has the same Proc.
        RegisterClassW(&wc);
        FWindow = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  wc.hInstance, this);
    }
    // Copying is deleted because the window keeps this object's address in its user data; a copy
    // would leave that pointing at the original.
    TMessageWindow(const TMessageWindow&) = delete;
    TMessageWindow& operator=(const TMessageWindow&) = delete;
    ~TMessageWindow() { DestroyWindow(FWindow); }

    // PostMessageW only queues; Handler runs when this thread dispatches messages, which the
    // locked-file tests expect the read to do while it waits.
    void Post() { PostMessageW(FWindow, WM_APP, 0, 0); }
    int Received = 0;

  private:
    static LRESULT CALLBACK Proc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
        // WM_NCCREATE arrives inside CreateWindowExW, before any WM_APP can be posted, so the
        // object pointer is stored by the time Proc needs it.
        if (Message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(LParam);
            SetWindowLongPtrW(Window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        } else if (Message == WM_APP) {
            auto* self =
                reinterpret_cast<TMessageWindow*>(GetWindowLongPtrW(Window, GWLP_USERDATA));
            ++self->Received;
            self->FHandler();
            return 0;
        }
        return DefWindowProcW(Window, Message, WParam, LParam);
    }

    std::function<void()> FHandler;
    HWND FWindow = nullptr;
};

// Opens the file with share mode 0, so every other open fails until Unlock closes the handle;
// TearDown unlocks in case the test did not.
class LockedTextFile : public TextFile {
  protected:
    void SetUp() override {
        WriteBytes(FPath, "locked text");
        FLock = CreateFileW(FPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(FLock, INVALID_HANDLE_VALUE);
    }
    void TearDown() override { Unlock(); }
    void Unlock() {
        if (FLock != INVALID_HANDLE_VALUE) CloseHandle(FLock);
        // Resetting the handle makes a second Unlock, from TearDown after a handler already
        // unlocked, do nothing.
        FLock = INVALID_HANDLE_VALUE;
    }
    HANDLE FLock = INVALID_HANDLE_VALUE;
};

// The handler does nothing, so the file stays locked: the read must give up with empty text and
// the kind unchanged, yet the posted message must have been dispatched during the wait.
TEST_F(LockedTextFile, StaysLockedReadsEmptyAndKeepsTheUiAlive) {
    TMessageWindow window([] {});
    window.Post();
    TTextKind kind = tkUtf8;
    std::wstring text = Read(kind);
    EXPECT_EQ(text, L"");
    EXPECT_EQ(kind, tkUtf8);
    EXPECT_EQ(window.Received, 1);
}

// The handler closes the lock, so the text arrives only if the read dispatches messages and then
// tries again; plain ASCII content is detected as tkAnsi.
TEST_F(LockedTextFile, ReadOnALaterAttemptOnceReleased) {
    TMessageWindow window([this] { Unlock(); });
    window.Post();
    TTextKind kind = tkAuto;
    EXPECT_EQ(Read(kind), L"locked text");
    EXPECT_EQ(kind, tkAnsi);
    EXPECT_EQ(window.Received, 1);
}

// ---- failing to write ----

class ErrorModeKept : public TextFile {
  protected:
    // A known error mode is set before each test, and TearDown checks SaveTextFile put it back,
    // whether the save succeeded or failed.
    void SetUp() override { FPrevious = SetErrorMode(FOurs); }
    void TearDown() override {
        EXPECT_EQ(GetErrorMode(), FOurs) << "SaveTextFile left the error mode changed";
        SetErrorMode(FPrevious);
    }
    UINT FOurs = SEM_NOOPENFILEERRORBOX;
    UINT FPrevious = 0;
};

TEST_F(ErrorModeKept, WhenSaving) {
    EXPECT_TRUE(SaveTextFile(FPath, L"abc", tkAnsi));
}

// FPath is opened with share mode 0 and held, so the third case fails because another handle has
// it; the handle is closed only after all three saves.
TEST_F(ErrorModeKept, WhenTheFileCannotBeCreated) {
    HANDLE open = CreateFileW(FPath.c_str(), GENERIC_READ, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(open, INVALID_HANDLE_VALUE);
    const std::vector<std::pair<const char*, std::wstring>> cases = {
        {"missing folder", FDir.File(L"missing\\text.txt")},
        {"a folder", FDir.Path()},
        {"held open", FPath},
    };
    for (const auto& [name, path] : cases)
        EXPECT_FALSE(SaveTextFile(path, L"abc", tkUtf8)) << name;
    CloseHandle(open);
}

// A full disk must not report success. Wine gives us a real one: Linux's
// /dev/full takes the file and refuses every byte written.
TEST_F(ErrorModeKept, WhenTheDiskIsFull) {
    const wchar_t* full = L"Z:\\dev\\full";
    {
        // Only worth running where creating works and writing fails.
        HANDLE probe = CreateFileW(full, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no full device on this system";
        DWORD written = 0;
        BOOL wrote = WriteFile(probe, "abc", 3, &written, nullptr);
        CloseHandle(probe);
        if (wrote && written == 3) GTEST_SKIP() << "the full device takes bytes here";
    }
    // Creating this file succeeds, so SaveTextFile can return false here only if a failed write
    // reaches its result.
    EXPECT_FALSE(SaveTextFile(full, L"abc", tkUtf8));
}

} // namespace
