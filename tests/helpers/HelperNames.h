#pragma once
// What the tests and the helper program they start agree on: how to start
// it, and the names and ids of the windows it makes.

namespace helper {

// pelk_test_helper --marker FILE [WORD...]: writes the words, one a line in
// UTF-8, into FILE and ends.
constexpr wchar_t kMarkerSwitch[] = L"--marker";
// pelk_test_helper --windows: a dialog and then a hidden window, until ended.
constexpr wchar_t kWindowsSwitch[] = L"--windows";
// pelk_test_helper --hang: a window, then no more messages are answered.
constexpr wchar_t kHangSwitch[] = L"--hang";
// pelk_test_helper --hidden-windows N: N hidden top-level windows and no
// other window, until ended. The last one made has the caption
// kLastHiddenCaption, so once it is seen all of them are there.
constexpr wchar_t kHiddenWindowsSwitch[] = L"--hidden-windows";

// pelk_test_helper --hold FILE: opens FILE without sharing, then shows a
// hidden window of kHoldClass; closing that window releases the file and
// ends the helper.
constexpr wchar_t kHoldSwitch[] = L"--hold";

constexpr wchar_t kHoldClass[] = L"PelkTestHelperHold";
constexpr wchar_t kHiddenClass[] = L"PelkTestHelperHidden";
constexpr wchar_t kHungClass[] = L"PelkTestHelperHung";
constexpr wchar_t kHiddenOnlyClass[] = L"PelkTestHelperHiddenOnly";
constexpr wchar_t kLastHiddenCaption[] = L"last hidden window";
constexpr wchar_t kDialogCaption[] = L"pelk test helper";

// The dialog's controls. Edits inside group boxes are children of the group
// box, not of the dialog.
constexpr int kEnabledGroup = 101;
constexpr int kEnabledEdit = 102; // child of kEnabledGroup
constexpr int kDisabledGroup = 103;
constexpr int kDisabledEdit = 104; // child of kDisabledGroup
constexpr int kHiddenEdit = 105;   // an invisible child of the dialog
constexpr int kUpperEdit = 106;    // disabled, above kLowerEdit where they overlap
constexpr int kLowerEdit = 107;    // disabled

constexpr wchar_t kEditText[] = L"ヘルパーの文字列";

// Where the dialog stands on the screen: away from the corner where other
// tests' windows appear.
constexpr int kDialogLeft = 820;
constexpr int kDialogTop = 640;

} // namespace helper
