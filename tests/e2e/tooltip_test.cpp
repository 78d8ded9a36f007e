// The tip over a registered path too long for the list, on the real
// pelk.exe with the real pointer: it shows the whole path where the item
// is, and goes when the pointer leaves the list.

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "PelkScenario.h"
#include "lib/myWindow.h"

namespace {

using namespace e2e;

// A visible tooltip of pelk's; null when none shows.
HWND VisibleTip(DWORD ProcessId) {
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == ProcessId && IsWindowVisible(w) && GetWindowClassName(w) == L"tooltips_class32")
            return w;
    }
    return nullptr;
}

std::wstring TipText(HWND Tip) {
    wchar_t buffer[1024] = {};
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(Tip, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL, kWait,
                        &copied);
    return buffer;
}

TEST(TooltipE2e, ALongRegisteredPathShowsWholeInATipOverItsItem) {
    TPelkRun run;
    // Longer than the registered list of a form of any sensible width.
    std::wstring folder = run.Folder();
    for (const wchar_t* part :
         {L"a folder with a long name", L"another folder with a long name", L"長い名前のフォルダ",
          L"and one more folder", L"and yet another one"}) {
        folder += std::wstring(L"\\") + part;
        ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    }
    const std::wstring path = folder + L"\\the program.exe";
    WriteBytes(path, "MZ");
    WriteSettings(run.IniPath(), {L"C:\\a.exe", path});
    ASSERT_TRUE(run.Start());
    HWND main = MainWindow(run);
    ASSERT_NE(main, nullptr);
    const TLists lists = ListsOf(main);
    ASSERT_NE(lists.AppList, nullptr);
    ASSERT_EQ(SendWithin(lists.AppList, LB_GETCOUNT, 0, 0), 2);
    // Whatever order the list keeps them in.
    const int longItem = SendWithin(lists.AppList, LB_GETTEXTLEN, 0, 0) >
                                 SendWithin(lists.AppList, LB_GETTEXTLEN, 1, 0)
                             ? 0
                             : 1;
    const int shortItem = 1 - longItem;
    RECT client = {};
    GetClientRect(lists.AppList, &client);

    // Onto the short item first: no tip.
    MouseTo(ItemPoint(lists.AppList, shortItem));
    ASSERT_TRUE(WaitForPosted(lists.AppList));
    EXPECT_EQ(VisibleTip(run.ProcessId()), nullptr);

    MouseTo(ItemPoint(lists.AppList, longItem));
    HWND tip = nullptr;
    EXPECT_TRUE(WaitUntil(
        [&] {
            tip = VisibleTip(run.ProcessId());
            return tip && TipText(tip) == path;
        },
        kWait))
        << (tip ? Narrow(TipText(tip)) : "no tip");
    ASSERT_NE(tip, nullptr);
    // Over the item, and beyond the list's right edge where the path goes on.
    RECT item = {};
    SendWithin(lists.AppList, LB_GETITEMRECT, longItem, reinterpret_cast<LPARAM>(&item));
    MapWindowPoints(lists.AppList, nullptr, reinterpret_cast<POINT*>(&item), 2);
    RECT shown = {};
    GetWindowRect(tip, &shown);
    EXPECT_LE(shown.left, item.left + 10);
    EXPECT_LT(shown.top, (item.top + item.bottom) / 2);
    EXPECT_GT(shown.bottom, (item.top + item.bottom) / 2);
    POINT listRight = {client.right, 0};
    ClientToScreen(lists.AppList, &listRight);
    EXPECT_GT(shown.right, listRight.x);

    // Away from the list, onto the form's title bar.
    RECT form = {};
    GetWindowRect(main, &form);
    MouseTo(POINT{(form.left + form.right) / 2, form.top + 8});
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(tip); }, kWait));

    e2e::CloseWindow(main);
    EXPECT_EQ(run.WaitForExit(kWait), 0u);
}

} // namespace
