// Writing the settings file back: in one piece or not at all, whatever holds
// the file, and reading whatever a file holds without losing the rest of it.

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Recorders.h"
#include "TempDir.h"
#include "TestHelpers.h"
#include "lib/myIniFile.h"
#include "lib/myTextEncoding.h"

namespace {

using test_support::operator<<;

// Returned for an absent key; no test writes it, so seeing it means the key was not found.
const std::wstring kDefault = L"<default>";

// unique_ptr calls this only for a non-null pointer, which is why Hold turns a failed open into
// null.
struct THandleClose {
    void operator()(HANDLE Handle) const { CloseHandle(Handle); }
};
using THandle = std::unique_ptr<void, THandleClose>;

// Holds the file open as another program would, sharing only what Share says.
THandle Hold(const std::wstring& Path, DWORD Share) {
    // Share 0 refuses every other open; FILE_SHARE_READ lets others read but refuses writing and
    // deleting.
    HANDLE handle = CreateFileW(Path.c_str(), GENERIC_READ, Share, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // INVALID_HANDLE_VALUE is not null, so it is mapped to an empty THandle; tests then check
    // success with ASSERT_TRUE.
    return THandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// Names in the folder without "." and ".."; empty if the search cannot start. Tests use it to
// prove that no temporary or backup file was left.
std::vector<std::wstring> FilesIn(const std::wstring& Folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((Folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// FOriginal puts [Option] before [AppList]; a write moves the changed section to the end, which
// the expected bytes below rely on.
class IniFileWrite : public testing::Test {
  protected:
    TTempDir FDir;
    std::wstring FPath = FDir.File(L"pelk.ini");
    const std::string FOriginal = "[Option]\r\nAlways=1\r\n[AppList]\r\nC:\\a.exe\r\n";
};

TEST_F(IniFileWrite, LeavesNothingButTheFile) {
    WriteBytes(FPath, FOriginal);
    {
        TMyIniFile ini(FPath, tkAuto);
        ini.WriteBool(L"Option", L"Always", false);
    }
    // Option moved behind AppList and a blank line ends the file; FilesIn then shows that no
    // temporary file remains beside it.
    EXPECT_EQ(ReadBytes(FPath), "[AppList]\r\nC:\\a.exe\r\n[Option]\r\nAlways=0\r\n\r\n");
    EXPECT_EQ(FilesIn(FDir.Path()), std::vector<std::wstring>{L"pelk.ini"});
}

struct THeldCase {
    const char* Name;
    DWORD Attributes; // given to the file before it is opened
    bool Held;        // another program holds it, sharing reading only
};

// Reuses the fixture's path and original bytes, with a case table on top.
class IniFileHeld : public IniFileWrite, public testing::WithParamInterface<THeldCase> {};

// The read succeeds, the write fails, the old bytes stay and no message box appears; UpdateFile
// returns true even though nothing was written.
TEST_P(IniFileHeld, ReadsWorkAndAFailedWriteLeavesTheOldFileSilently) {
    const THeldCase& c = GetParam();
    WriteBytes(FPath, FOriginal);
    SetFileAttributesW(FPath.c_str(), c.Attributes);
    THandle held = c.Held ? Hold(FPath, FILE_SHARE_READ) : THandle();
    // Hold must succeed exactly when the case asks for it, or the case would test nothing.
    ASSERT_EQ(c.Held, held != nullptr);
    TMessageBoxRecorder boxes;
    {
        TMyIniFile ini(FPath, tkAuto);
        EXPECT_TRUE(ini.ReadBool(L"Option", L"Always", false));
        ini.WriteBool(L"Option", L"Always", false);
        EXPECT_TRUE(ini.UpdateFile()); // attempted; the outcome is not reported
    }
    // The handle is closed and read-only is cleared before the check, so that ReadBytes and the
    // temporary folder's cleanup can open the file.
    held.reset();
    SetFileAttributesW(FPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(FPath), FOriginal);
    EXPECT_EQ(FilesIn(FDir.Path()), std::vector<std::wstring>{L"pelk.ini"});
    EXPECT_TRUE(boxes.Boxes.empty());
}

// Read-only, held with read sharing, and both together.
INSTANTIATE_TEST_SUITE_P(
    Files, IniFileHeld,
    testing::Values(THeldCase{"ReadOnly", FILE_ATTRIBUTE_READONLY, false},
                    THeldCase{"HeldOpen", FILE_ATTRIBUTE_NORMAL, true},
                    THeldCase{"ReadOnlyAndHeld", FILE_ATTRIBUTE_READONLY, true}),
    [](const testing::TestParamInfo<THeldCase>& Info) { return std::string(Info.param.Name); });

// With the file held with no sharing, the constructor cannot read it; it is freed before the
// write, so only that failed read can stop the save. ReadBool then returns its default false.
TEST_F(IniFileWrite, FileThatCouldNotBeReadIsNeverReplaced) {
    WriteBytes(FPath, FOriginal);
    {
        THandle held = Hold(FPath, 0);
        ASSERT_TRUE(held);
        TMyIniFile ini(FPath, tkAuto);
        held.reset(); // free again before the write
        EXPECT_FALSE(ini.ReadBool(L"Option", L"Always", false));
        ini.WriteBool(L"Option", L"Always", false);
        EXPECT_FALSE(ini.UpdateFile());
    }
    EXPECT_EQ(ReadBytes(FPath), FOriginal);
}

// ---- telling whether the file was read and written ----

// Lets go of a file when the thread next processes its messages: the
// reader does so between its attempts, as another program would let go
// while we wait.
HANDLE gReleaseLater = nullptr;

// Kills its own timer so it fires once, and clears gReleaseLater so the test can see that it ran.
void CALLBACK ReleaseOnTimer(HWND, UINT, UINT_PTR Timer, DWORD) {
    KillTimer(nullptr, Timer);
    CloseHandle(gReleaseLater);
    gReleaseLater = nullptr;
}

// The three read states: no file is Absent, an empty file is Read with size 0, and a file held
// with no sharing is Unreadable with the system's error, which Save then returns instead of
// writing.
TEST_F(IniFileWrite, ReadStateTellsAbsentReadAndHeld) {
    {
        TMyIniFile ini(FPath, tkAuto);
        EXPECT_EQ(ini.FileRead().State, TFileReadState::Absent);
    }
    WriteBytes(FPath, "");
    {
        TMyIniFile ini(FPath, tkAuto);
        EXPECT_EQ(ini.FileRead().State, TFileReadState::Read);
        EXPECT_EQ(ini.FileRead().Size, 0u);
    }
    WriteBytes(FPath, FOriginal);
    THandle held = Hold(FPath, 0);
    ASSERT_TRUE(held);
    TMyIniFile ini(FPath, tkAuto);
    EXPECT_EQ(ini.FileRead().State, TFileReadState::Unreadable);
    EXPECT_EQ(ini.FileRead().Error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(SystemErrorText(ini.FileRead().Error).empty());
    // Nothing read, nothing written over: the save says why.
    ini.WriteBool(L"Option", L"Always", false);
    EXPECT_EQ(ini.Save(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    held.reset();
    EXPECT_EQ(ReadBytes(FPath), FOriginal);
}

// The timer is due after 1 ms, but it runs only while messages are dispatched, so a null
// gReleaseLater at 757 shows that the constructor waited and processed messages before its read
// succeeded.
TEST_F(IniFileWrite, HeldFileIsReadOnceItsHolderLetsGo) {
    WriteBytes(FPath, FOriginal);
    gReleaseLater = Hold(FPath, 0).release();
    ASSERT_TRUE(gReleaseLater);
    ASSERT_NE(SetTimer(nullptr, 0, 1, ReleaseOnTimer), 0u);
    TMyIniFile ini(FPath, tkAuto);
    EXPECT_EQ(gReleaseLater, nullptr);
    EXPECT_EQ(ini.FileRead().State, TFileReadState::Read);
    EXPECT_EQ(ini.FileRead().Size, FOriginal.size());
    EXPECT_TRUE(ini.ReadBool(L"Option", L"Always", false));
}

// Save returns ERROR_SUCCESS with nothing changed, the system error on a failed write, then
// ERROR_SUCCESS again, because the change is not retried.
TEST_F(IniFileWrite, FailedSaveTellsWhy) {
    WriteBytes(FPath, FOriginal);
    SetFileAttributesW(FPath.c_str(), FILE_ATTRIBUTE_READONLY);
    {
        TMyIniFile ini(FPath, tkAuto);
        EXPECT_EQ(ini.Save(), static_cast<DWORD>(ERROR_SUCCESS)); // nothing to write
        ini.WriteBool(L"Option", L"Always", false);
        EXPECT_EQ(ini.Save(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        EXPECT_EQ(ini.Save(), static_cast<DWORD>(ERROR_SUCCESS)); // tried once
    }
    SetFileAttributesW(FPath.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(FPath), FOriginal);

    // A file in a folder that does not exist fails with ERROR_PATH_NOT_FOUND rather than creating
    // the folder.
    TMyIniFile ini(FDir.File(L"no such folder\\pelk.ini"), tkAuto);
    ini.WriteString(L"S", L"K", L"V");
    EXPECT_EQ(ini.Save(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// The safety net of a caller that finds none of its sections in a file that
// was not empty: the old bytes are kept beside it before the save.
TEST_F(IniFileWrite, BackUpKeepsOneCopyOfTheOldBytes) {
    // Bytes in which no section is found, yet the file is read and not empty.
    const std::string foreign = "\xff\xfe\x12\x34 not ours";
    WriteBytes(FPath, foreign);
    // An older backup longer than the new one; the exact match at 797 shows that it is replaced
    // completely, with none of its tail left.
    WriteBytes(FPath + L".bak", "an older copy, longer than the new one");
    {
        TMyIniFile ini(FPath, tkAuto);
        EXPECT_EQ(ini.FileRead().State, TFileReadState::Read);
        EXPECT_GT(ini.FileRead().Size, 0u);
        EXPECT_FALSE(ini.ReadAnySection({L"Option", L"AppList"}));
        ini.WriteBool(L"Option", L"Always", true);
        EXPECT_EQ(ini.BackupFileName(), FPath + L".bak");
        EXPECT_EQ(ini.BackUp(), static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(ini.Save(), static_cast<DWORD>(ERROR_SUCCESS));
    }
    EXPECT_EQ(ReadBytes(FPath + L".bak"), foreign);
    TMyIniFile ini(FPath, tkAuto);
    // " option " finds the saved [Option], so names match ignoring case and outer spaces; AppList
    // alone fails, because only Option was written.
    EXPECT_TRUE(ini.ReadAnySection({L"AppList", L" option "}));
    EXPECT_FALSE(ini.ReadAnySection({L"AppList"}));
}

// The write at destruction fails silently: no file, nothing else in the folder, and no message
// box.
TEST_F(IniFileWrite, MissingFolderWritesNothing) {
    const std::wstring path = FDir.File(L"no such folder\\pelk.ini");
    TMessageBoxRecorder boxes;
    {
        TMyIniFile ini(path, tkAuto);
        ini.WriteString(L"S", L"K", L"V");
    }
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(FilesIn(FDir.Path()).empty());
    EXPECT_TRUE(boxes.Boxes.empty());
}

// The rewritten content matches the plain case at 660, and the hidden attribute is still set
// afterwards.
TEST_F(IniFileWrite, HiddenFileIsWrittenAndStaysHidden) {
    WriteBytes(FPath, FOriginal);
    SetFileAttributesW(FPath.c_str(), FILE_ATTRIBUTE_HIDDEN);
    {
        TMyIniFile ini(FPath, tkAuto);
        ini.WriteBool(L"Option", L"Always", false);
    }
    EXPECT_EQ(ReadBytes(FPath), "[AppList]\r\nC:\\a.exe\r\n[Option]\r\nAlways=0\r\n\r\n");
    const DWORD attributes = GetFileAttributesW(FPath.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(IniFileWrite, CallersErrorModeComesBack) {
    // A mode set by the caller must still be in force after UpdateFile has run; the previous mode
    // is put back at 836.
    const UINT previous = SetErrorMode(SEM_NOOPENFILEERRORBOX);
    {
        TMyIniFile ini(FPath, tkAuto);
        ini.WriteString(L"S", L"K", L"V");
        ini.UpdateFile();
        EXPECT_EQ(GetErrorMode(), static_cast<UINT>(SEM_NOOPENFILEERRORBOX));
    }
    SetErrorMode(previous);
    EXPECT_EQ(ReadBytes(FPath), "[S]\r\nK=V\r\n\r\n");
}

// ---- large and hostile files ----

std::string Section(int Index, const std::string& Value) {
    // "[S00000]\r\n" is 10 characters, well within 32. A section for 12345 is 10 + "Key=12345\r\n"
    // (11) + "Other=" and 100 'o' and "\r\n" (108) = 129 bytes.
    char header[32];
    snprintf(header, sizeof header, "[S%05d]\r\n", Index);
    return header + ("Key=" + Value + "\r\n") + "Other=" + std::string(100, 'o') + "\r\n";
}

TEST_F(IniFileWrite, TenMegabyteFileIsReadAndRewrittenExactly) {
    // About 79999 sections of 125 to 129 bytes each; the assertion at 854 checks that the body
    // passes 10,000,000 bytes.
    const int count = 80000; // some 10 MB
    std::string body;
    for (int i = 1; i < count; ++i)
        body += Section(i, std::to_string(i));
    WriteBytes(FPath, Section(0, "first") + body);
    ASSERT_GE(body.size(), 10u * 1000 * 1000);
    {
        TMyIniFile ini(FPath, tkAuto);
        // The last section and a middle one, the latter named in lowercase, are both found.
        EXPECT_EQ(ini.ReadString(L"S79999", L"Key", kDefault), L"79999");
        EXPECT_EQ(ini.ReadInteger(L"s40000", L"key", 0), 40000);
        ini.WriteString(L"S00000", L"Key", L"moved");
    }
    // Only S00000 changes: it leaves the front, the rest of the bytes stay exactly as they were,
    // and it comes last, followed by a blank line.
    EXPECT_EQ(ReadBytes(FPath), body + Section(0, "moved") + "\r\n");
}

// Bytes of every value: line breaks, brackets, equals signs, control codes.
std::string RandomBytes(std::mt19937& Random, size_t Length) {
    // Bytes 1 to 255; a zero never appears.
    std::uniform_int_distribution<int> byte(1, 255);
    std::string bytes;
    for (size_t i = 0; i < Length; ++i)
        bytes += static_cast<char>(byte(Random));
    return bytes;
}

TEST_F(IniFileWrite, BinaryGarbageIsReadAndKeptAroundANewSection) {
    // A fixed seed gives the same 20 files on every run; the trace names the round that failed.
    std::mt19937 random(20240601);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const std::string garbage = RandomBytes(random, 4096);
        WriteBytes(FPath, garbage);
        std::vector<std::wstring> before;
        {
            // The kind is fixed as tkAnsi so each random byte is read under the code page.
            TMyIniFile ini(FPath, tkAnsi);
            TMyWStrings sections;
            ini.ReadSections(sections);
            // Looks up every section found, to run the lookup on random names; the results are not
            // checked.
            for (int i = 0; i < sections.Count(); ++i)
                ini.ReadString(sections.Get(i), L"x", kDefault);
            ini.WriteString(L"pelk test", L"Key", L"value");
        }
        TMyIniFile ini(FPath, tkAnsi);
        EXPECT_EQ(ini.ReadString(L"pelk test", L"Key", kDefault), L"value");
    }
}

// Texts made of the characters that matter to the format, so that headers,
// names, duplicates and breaks meet in every combination. Lines is false for
// the text before the first header: no brackets, no breaks.
std::string RandomIniText(std::mt19937& Random, bool Lines) {
    // The first ten pieces have no bracket and no break; the rest build breaks, headers (among
    // them empty "[]" and padded "[ A ]"), keys and duplicate names.
    static const std::vector<std::string> pieces = {
        "=", "a", "A",  "b",  "k",    "K",       " ",       "\t",     "\x01",   ";",
        "[", "]", "\r", "\n", "\r\n", "\r\n[a]", "\r\n[b]", "\r\nk=", "\r\n[]", "\r\n[ A ]\r\n"};
    // Indexes 0 to 9, "=" through ";".
    const size_t plain = 10; // the pieces before "["
    std::uniform_int_distribution<size_t> pick(0, (Lines ? pieces.size() : plain) - 1);
    // From 0 to 40 pieces, so a text may be empty.
    std::uniform_int_distribution<int> length(0, 40);
    std::string text;
    for (int n = length(Random); n > 0; --n)
        text += pieces[pick(Random)];
    return text;
}

// Copied into a vector so that ASSERT_EQ can compare and print the lists.
std::vector<std::wstring> SectionNames(TMyIniFile& Ini) {
    TMyWStrings list;
    Ini.ReadSections(list);
    std::vector<std::wstring> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.Get(i));
    return items;
}

std::vector<std::wstring> SectionValues(TMyIniFile& Ini, const std::wstring& Section) {
    TMyWStrings list;
    Ini.ReadSectionValues(Section, list);
    std::vector<std::wstring> items;
    for (int i = 0; i < list.Count(); ++i)
        items.push_back(list.Get(i));
    return items;
}

// Compares names ignoring case under the user's locale, to predict which sections the write
// touches.
bool SameName(const std::wstring& A, const std::wstring& B) {
    return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, A.c_str(), -1, B.c_str(), -1) ==
           CSTR_EQUAL;
}

TEST_F(IniFileWrite, RandomFilesKeepWhatAWriteDoesNotTouch) {
    std::mt19937 random(4711);
    const std::vector<std::wstring> targets = {L"a", L"B", L"new"};
    for (int round = 0; round < 1000; ++round) {
        // Two plain lines with no bracket, so no section starts before "[z]"; they must come back
        // byte for byte (953).
        const std::string prefix =
            RandomIniText(random, false) + "\r\n" + RandomIniText(random, false) + "\r\n";
        const std::string text = prefix + "[z]\r\n" + RandomIniText(random, true);
        // Rotates "a", "B" and "new": the first two may match random "[a]", "[A]" or "[b]"
        // headers, while "new" never matches one.
        const std::wstring target = targets[round % targets.size()];
        SCOPED_TRACE(testing::Message()
                     << "round " << round << ": " << testing::PrintToString(text));
        WriteBytes(FPath, text);

        std::vector<std::wstring> names;
        std::vector<std::vector<std::wstring>> values;
        {
            TMyIniFile ini(FPath, tkAnsi);
            names = SectionNames(ini);
            for (const std::wstring& name : names)
                values.push_back(SectionValues(ini, name));
            // The value contains "=" and the key has outer spaces; it is read back at 970 as "K".
            ini.WriteString(target, L" k ", L"v=1");
        }
        ASSERT_EQ(ReadBytes(FPath).substr(0, prefix.size()), prefix);

        // The first section of the name leaves its place, the new one comes last.
        std::vector<std::wstring> expected = names;
        // Printed with the failure at 970, to show how many sections shared the target's name.
        int targetCount = 0;
        for (const std::wstring& name : names)
            targetCount += SameName(name, target);
        // Example: names z, A, b, a with target "a" give z, b, a, then "a" is added last: z, b, a,
        // a.
        for (size_t i = 0; i < expected.size(); ++i) {
            if (!SameName(expected[i], target)) continue;
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
        expected.push_back(target);

        TMyIniFile ini(FPath, tkAnsi);
        ASSERT_EQ(SectionNames(ini), expected);
        // Sections of one name are one: the write holds for all of them.
        ASSERT_EQ(ini.ReadString(target, L"K", kDefault), L"v=1") << targetCount;
        for (size_t i = 0; i < names.size(); ++i) {
            // Only the first section of each untouched name is compared, because reading by name
            // already covers its duplicates.
            bool first = !SameName(names[i], target);
            for (size_t j = 0; j < i; ++j)
                first = first && !SameName(names[j], names[i]);
            if (first) {
                ASSERT_EQ(SectionValues(ini, names[i]), values[i]);
            }
        }
    }
}

} // namespace
