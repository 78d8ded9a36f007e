// The main form for a user whose Windows is not Japanese: every caption,
// label, menu item and hint that it shows is English, and none is empty.
// Runs under an English user-interface language (see CMakeLists.txt).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MainFormTestSupport.h"
#include "lib/myTexts.h"
#include "lib/myWindow.h"

namespace {

bool IsPlainEnglish(const std::wstring& Text) {
    for (wchar_t c : Text)
        if (c >= 0x80) return false;
    return true;
}

class EnglishForm : public MainFormTest {
  protected:
    void SetUp() override {
        MainFormTest::SetUp();
        ASSERT_EQ(UserLanguage(), TMyLanguage::English) << "run under LC_ALL=en_US.UTF-8";
        Make({FProgram});
        Boxes.Boxes.clear();
    }
    void ExpectEnglish(const std::vector<std::wstring>& Texts, const char* Where) {
        EXPECT_FALSE(Texts.empty()) << Where;
        for (const std::wstring& text : Texts) {
            EXPECT_NE(text, L"") << Where;
            EXPECT_TRUE(IsPlainEnglish(text)) << Where << ": " << Narrow(text);
        }
    }
};

TEST_F(EnglishForm, CaptionsAndLabelsAreEnglish) {
    std::vector<std::wstring> texts = {GetWindowCaption(Form->Handle())};
    for (TMyLabel* label : {&Form->lblTtl_FileName, &Form->lblTtl_FileVersion,
                            &Form->lblTtl_Company, &Form->lblTtl_ProductName,
                            &Form->lblTtl_Description, &Form->lblWindow, &Form->lblAppList})
        texts.push_back(label->Caption());
    texts.push_back(GetWindowCaption(Form->chkAlways.Handle()));
    ExpectEnglish(texts, "the form");
}

TEST_F(EnglishForm, EveryMenuItemAndHintIsEnglish) {
    Form->lstAppList.SetSelected(0, true);
    Form->actWindow_RefleshExecute();
    Form->lstWindow.SetSelected(0, true);
    // Hidden, the form's menu offers to show it too.
    ShowWindow(Form->Handle(), SW_HIDE);
    for (TMyPopupMenu* menu : {&Form->mnuMain, &Form->mnuAppList, &Form->mnuWindow}) {
        std::vector<std::wstring> items;
        for (const std::wstring& text : MenuTextsOf(*menu))
            if (text != L"-") items.push_back(text);
        ExpectEnglish(items, "a menu");
    }
    ExpectEnglish({Form->actFile_Close.Hint(), Form->actOption_Always.Hint()}, "the hints");
}

TEST_F(EnglishForm, TheCheckBoxShowsItsWholeCaption) {
    HWND box = Form->chkAlways.Handle();
    RECT r = {};
    GetClientRect(box, &r);
    HDC dc = GetDC(box);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
    const std::wstring caption = GetWindowCaption(box);
    SIZE size = {};
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(box, dc);
    // The box itself and its gap take about a character's height.
    EXPECT_LE(size.cx + size.cy + 4, r.right - r.left) << Narrow(caption);
}

} // namespace
