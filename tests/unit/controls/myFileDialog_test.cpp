/*
 * Checks how the open-file dialog's result buffer becomes full paths, how a set file name goes to
 * the front of the file list, and how a folder is trimmed before the dialog gets it. Each buffer
 * case holds embedded zeros exactly as the dialog writes them, and ParseOpenFileBuffer is given
 * its length so it never reads past it.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "TestHelpers.h"
#include "controls/myFileDialog.h"

namespace {

using test_support::operator<<;

struct TBufferCase {
    const char* Name;
    std::wstring Buffer; // as the dialog fills it, zeros included
    bool MultiSelect;
    std::vector<std::wstring> Files;
};

class OpenFileBufferTest : public testing::TestWithParam<TBufferCase> {};

TEST_P(OpenFileBufferTest, GivesFullPaths) {
    const TBufferCase& c = GetParam();
    std::wstring buffer = c.Buffer;
    // Four more zeros make the list end in the double zero the dialog writes, well before the
    // buffer's end.
    buffer.append(4, L'\0');
    TMyWStrings files;
    // No expected list contains this entry, so parsing must replace the list's contents, not
    // append to them.
    files.Add(L"left over");
    ParseOpenFileBuffer(buffer.data(), buffer.size(), c.MultiSelect, files);
    EXPECT_EQ(Items(files), c.Files);
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Buffers, OpenFileBufferTest,
    testing::Values(TBufferCase{"FolderAndNames",
                                L"C:\\Apps\0a.exe\0b.exe\0c.exe\0"s,
                                true,
                                {L"C:\\Apps\\a.exe", L"C:\\Apps\\b.exe", L"C:\\Apps\\c.exe"}},
                    TBufferCase{
                        "OneFileIsItsFullPath", L"C:\\Apps\\a.exe\0"s, true, {L"C:\\Apps\\a.exe"}},
                    TBufferCase{"DriveRootGetsOneSeparator",
                                L"C:\\\0a.exe\0b.exe\0"s,
                                true,
                                {L"C:\\a.exe", L"C:\\b.exe"}},
                    TBufferCase{"NamesOutsideTheCodePage",
                                L"C:\\Программы\0файл.exe\0日本.exe\0"s,
                                true,
                                {L"C:\\Программы\\файл.exe", L"C:\\Программы\\日本.exe"}},
                    TBufferCase{"WithoutMultipleSelectionUpToTheFirstZero",
                                L"C:\\Apps\\a.exe\0junk\0"s,
                                false,
                                {L"C:\\Apps\\a.exe"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// With no zeros after the last name, the parser must stop at the given length: the result is
// "C:\Apps\" followed by the 20 x's.
TEST(OpenFileBufferLimitTest, StopsAtTheBuffersEndWithoutItsZeros) {
    // A buffer filled to its last character: nothing beyond it is read.
    std::wstring buffer = L"C:\\Apps"s + L'\0' + std::wstring(20, L'x');
    TMyWStrings files;
    ParseOpenFileBuffer(buffer.data(), buffer.size(), true, files);
    EXPECT_EQ(Items(files), std::vector<std::wstring>{L"C:\\Apps\\" + std::wstring(20, L'x')});
}

TEST(OpenFileDialogTest, FileNameGoesToTheFrontOfTheFiles) {
    TMyOpenFileDialog dialog;
    dialog.SetFileName(L"C:\\b.exe");
    EXPECT_EQ(Items(dialog.Files()), std::vector<std::wstring>{L"C:\\b.exe"});
    dialog.SetFileName(L"C:\\a.exe");
    // Traced: {b} becomes {a, b} and then {b, a}. The existing entry keeps its own spelling in
    // Files, while FileName answers with the spelling just given.
    dialog.SetFileName(L"c:\\B.EXE"); // already there, in other letters: moved
    EXPECT_EQ(dialog.FileName(), L"c:\\B.EXE");
    EXPECT_EQ(Items(dialog.Files()), (std::vector<std::wstring>{L"C:\\b.exe", L"C:\\a.exe"}));
}

TEST(DialogFolderTest, DropsTrailingSeparatorsButKeepsADrivesRoot) {
    struct TCase {
        std::wstring Given;
        std::wstring Passed;
    } cases[] = {
        {L"C:\\Apps\\", L"C:\\Apps"},
        {L"C:\\Apps\\\\", L"C:\\Apps"},
        {L"C:\\Apps", L"C:\\Apps"},
        {L"C:\\", L"C:\\"}, // "C:" would be the drive's current folder
        {L"C:\\\\", L"C:\\"},
        {L"\\\\server\\share\\", L"\\\\server\\share"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DialogFolder(c.Given), c.Passed) << Narrow(c.Given);
}

} // namespace
