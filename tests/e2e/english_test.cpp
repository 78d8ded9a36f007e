// pelk.exe for a user whose Windows is not Japanese: the main window, a
// second start's box and a registration message in English, none empty.
// Runs under an English user-interface language (see CMakeLists.txt).

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PelkScenario.h"
#include "lib/myTexts.h"
#include "lib/myWindow.h"

namespace {

using namespace e2e;

// Any character from 0x80 up fails the check, so accented letters fail too, not only Japanese.
bool IsPlainEnglish(const std::wstring& Text) {
    for (wchar_t c : Text)
        if (c >= 0x80) return false;
    return true;
}

// Collects the caption of every visible child with text and checks each is ASCII, then checks that
// each listed English label appears among them exactly as the table gives it; the process must
// also end with 0 after the close.
TEST(English, TheMainWindowShowsNoJapaneseText) {
    // The labels are looked up in the English table, so the run must report English as its user
    // language.
    ASSERT_EQ(UserLanguage(), TMyLanguage::English) << "run under LC_ALL=en_US.UTF-8";
    TPelkRun run;
    ASSERT_TRUE(run.Start());
    HWND main = MainWindow(run);
    ASSERT_NE(main, nullptr);

    EXPECT_TRUE(IsPlainEnglish(GetWindowCaption(main)));
    std::vector<std::wstring> shown;
    for (HWND w : Children(main))
        if (IsWindowVisible(w) && !GetWindowCaption(w).empty()) shown.push_back(GetWindowCaption(w));
    for (const std::wstring& text : shown)
        EXPECT_TRUE(IsPlainEnglish(text)) << Narrow(text);
    // The titles, the lists' headings and the check box are all there.
    for (TMyText id : {TMyText::FileNameTitle, TMyText::VersionTitle, TMyText::CompanyTitle,
                       TMyText::ProductTitle, TMyText::DescriptionTitle, TMyText::RunningPrograms,
                       TMyText::RegisteredFiles, TMyText::Always}) {
        const std::wstring text = MyText(id, TMyLanguage::English);
        EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << Narrow(text);
    }
    e2e::CloseWindow(main);
    EXPECT_EQ(run.WaitForExit(kWait), 0u);
}

// The second copy, in a folder of its own, shows a box captioned pelk in its own process with the
// English already-running text, and ends with 0 once OK is pressed.
TEST(English, ASecondStartSaysInEnglishThatPelkRuns) {
    TPelkRun first;
    ASSERT_TRUE(first.Start());
    HWND main = MainWindow(first);
    ASSERT_NE(main, nullptr);

    TPelkRun second;
    ASSERT_TRUE(second.Start());
    HWND box = WaitForMessageBox(L"pelk", kWait, second.ProcessId());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), MyText(TMyText::AlreadyRunning, TMyLanguage::English));
    PressButton(box, IDOK);
    EXPECT_EQ(second.WaitForExit(kWait), 0u);

    e2e::CloseWindow(main);
    EXPECT_EQ(first.WaitForExit(kWait), 0u);
}

TEST(English, ARefusedRegistrationIsToldInEnglish) {
    TPelkRun run;
    const std::wstring known = run.File(L"known.exe");
    WriteBytes(known, "MZ");
    // The settings list known.exe, so the first instance starts with it registered.
    WriteSettings(run.IniPath(), {known});
    ASSERT_TRUE(run.Start());
    HWND main = MainWindow(run);
    ASSERT_NE(main, nullptr);

    TPelkRun second;
    ASSERT_TRUE(second.Start(Quoted(known) + L" " + Quoted(run.Folder())));
    // The box is looked for in run's process, not second's: the second start passes its file and a
    // folder, and the first instance answers with a box that must carry both the
    // already-registered and the folder-refused texts, in ASCII only.
    HWND box = WaitForMessageBox(L"pelk", kWait, run.ProcessId());
    ASSERT_NE(box, nullptr);
    const std::wstring text = MessageBoxText(box);
    EXPECT_NE(text.find(MyText(TMyText::AlreadyRegistered, TMyLanguage::English)),
              std::wstring::npos)
        << Narrow(text);
    EXPECT_NE(text.find(MyText(TMyText::FolderRefused, TMyLanguage::English)), std::wstring::npos)
        << Narrow(text);
    EXPECT_TRUE(IsPlainEnglish(text)) << Narrow(text);
    PressButton(box, IDOK);
    EXPECT_EQ(second.WaitForExit(kWait), 0u);

    e2e::CloseWindow(main);
    EXPECT_EQ(run.WaitForExit(kWait), 0u);
}

} // namespace
