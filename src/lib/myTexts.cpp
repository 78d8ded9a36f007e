/*
 * Maps each TMyText id to its text in Japanese or English through two constant tables of
 * id-and-text rows, and picks the table by the user's interface language. MyText with an explicit
 * language looks the id up in one table through Find, which tries the row at the id's own position
 * first and scans the whole table only when that row holds another id. The one-argument MyText
 * uses the language that UserLanguage reads once per run. It falls back to English and then to an
 * empty string, so its callers never receive null.
 */
#include "lib/myTexts.h"

#include <iterator>

namespace {

// One row of a text table: the id it answers and a pointer to a wide string literal, so both
// tables are constexpr and need no construction at run time.
struct TRow {
    TMyText Id;
    const wchar_t* Text;
};

// In the order of TMyText; each table is checked against it by the tests.
constexpr TRow kJapanese[] = {
    {TMyText::FileNameTitle, L"ﾌｧｲﾙ名"},
    {TMyText::VersionTitle, L"ﾊﾞｰｼﾞｮﾝ"},
    {TMyText::CompanyTitle, L"会社名"},
    {TMyText::ProductTitle, L"製品名"},
    {TMyText::DescriptionTitle, L"説明"},
    {TMyText::CategoryFile, L"ファイル"},
    {TMyText::CategoryList, L"リスト"},
    {TMyText::CategoryWindowList, L"ウィンドウリスト"},
    {TMyText::CategoryOption, L"オプション"},
    {TMyText::Exit, L"終了(&X)"},
    {TMyText::Show, L"表示(&V)"},
    {TMyText::Delete, L"削除(&D)"},
    {TMyText::AddFromDialog, L"ダイアログから追加(&O)"},
    {TMyText::Close, L"閉じる(&C)"},
    {TMyText::CloseHint, L"フォームを閉じます。終了はしません。"},
    {TMyText::AddUnderMouse, L"マウス下のプログラムを追加"},
    {TMyText::AddToRegistered, L"登録ファイルへ追加(&A)"},
    {TMyText::Refresh, L"更新(&F)"},
    {TMyText::Always, L"常に抑止"},
    {TMyText::AlwaysHint,
     L"リストの内容にかかわらず常にスクリーンセーバーやシステムスタンバイを抑止する"},
    {TMyText::Properties, L"プロパティ(&R)"},
    {TMyText::Explore, L"エクスプローラー(&X)"},
    {TMyText::Run, L"実行(&E)"},
    {TMyText::StartWithWindows, L"Windows の起動時に開始"},
    {TMyText::LetScreenSleep, L"画面はオフにしてよい"},
    {TMyText::RunningPrograms, L"実行中のプログラム"},
    {TMyText::RegisteredFiles, L"登録ファイル"},
    {TMyText::OpenDialogTitle, L"スクリーンセーバーを抑止するアプリケーションを選択"},
    {TMyText::OpenDialogReopens, L"選択したファイル名が長すぎて受け取れませんでした。すべて受け取れ"
                                 L"るようにしてダイアログを開き直します。"},
    {TMyText::OpenDialogTooLong,
     L"選択したファイル名が長すぎて受け取れませんでした。選ぶファイルを減らしてください。"},
    {TMyText::OpenDialogFailed, L"ファイルを開くダイアログでエラーが発生しました。エラーコード: "},
    {TMyText::PickCaption, L"マウス下のフォームから追加"},
    {TMyText::PickAdd, L"追加"},
    {TMyText::PickCancel, L"キャンセル"},
    {TMyText::PickInstructions,
     L"追加したいプログラムの上にマウスカーソルをもっていき[選択キー]を押してください"},
    {TMyText::PickKeyTitle, L"選択キー"},
    {TMyText::PickKeyShift, L"シフトキー"},
    {TMyText::PickKeySpace, L"スペースキー"},
    {TMyText::PickKeyF12, L"F12"},
    {TMyText::PickKeyRightClick, L"右クリック"},
    {TMyText::FolderRefused, L"フォルダは登録できません"},
    {TMyText::AlreadyRegistered, L"リストに登録済みです"},
    {TMyText::SelfRefused, L"pelk自身は登録できません"},
    {TMyText::AlreadyRunning, L"すでに起動しています"},
    {TMyText::NotAnswering, L"起動中の pelk が応答しません"},
    {TMyText::NotRegistered, L"次のファイルは登録されていません:"},
    {TMyText::SettingsReadFailed,
     L"設定ファイルを読み込めませんでした。読み込めるようになるまで上書きしません。"},
    {TMyText::SettingsSaveFailed, L"設定ファイルに保存できませんでした。"},
    {TMyText::SettingsBackedUp,
     L"pelk の設定が見つからないファイルだったため、元の内容を次のファイルに残しました。"},
    {TMyText::ConfirmCaption, L"確認"},
    {TMyText::ConfirmDelete, L"選択ファイルをリストから削除しますか"},
    {TMyText::ConfirmRun, L"選択ファイルを実行しますか"},
    {TMyText::StartupNotMade, L"スタートアップにショートカットを作成できませんでした"},
    {TMyText::StartupNotRemoved, L"スタートアップのショートカットを削除できませんでした"},
    {TMyText::SystemOnlySuffix, L"（画面はオフにしてよい）"},
    {TMyText::TrayTip, L"スクリーンセーバー抑止"},
    {TMyText::AlwaysReason, L"常に抑止"},
    {TMyText::SystemOnlyReason, L"スリープのみ抑止: "},
    {TMyText::ListDuplicate, L"文字列リストは重複を許しません"},
    {TMyText::ListTooLarge, L"データが大きすぎて操作が完了できませんでした"},
    {TMyText::ListFailed, L"操作が完了できませんでした"},
    {TMyText::ListSorting, L"リストのソート中"},
};

// The table for every language other than Japanese, and the fallback for any id that the chosen
// table lacks. An ampersand marks the menu access key, as in the Japanese rows: E&xit marks x.
constexpr TRow kEnglish[] = {
    {TMyText::FileNameTitle, L"File"},
    {TMyText::VersionTitle, L"Version"},
    {TMyText::CompanyTitle, L"Company"},
    {TMyText::ProductTitle, L"Product"},
    {TMyText::DescriptionTitle, L"About"},
    {TMyText::CategoryFile, L"File"},
    {TMyText::CategoryList, L"List"},
    {TMyText::CategoryWindowList, L"Window list"},
    {TMyText::CategoryOption, L"Options"},
    {TMyText::Exit, L"E&xit"},
    {TMyText::Show, L"&Show"},
    {TMyText::Delete, L"&Delete"},
    {TMyText::AddFromDialog, L"Add from dial&og..."},
    {TMyText::Close, L"&Close"},
    {TMyText::CloseHint, L"Closes the window. pelk keeps running."},
    {TMyText::AddUnderMouse, L"Add program under the mouse"},
    {TMyText::AddToRegistered, L"&Add to registered files"},
    {TMyText::Refresh, L"Re&fresh"},
    {TMyText::Always, L"Always keep awake"},
    {TMyText::AlwaysHint,
     L"Always keep the screen saver and standby away, whatever the list holds"},
    {TMyText::Properties, L"P&roperties"},
    {TMyText::Explore, L"Show in E&xplorer"},
    {TMyText::Run, L"&Run"},
    {TMyText::StartWithWindows, L"Start with &Windows"},
    {TMyText::LetScreenSleep, L"Let the screen turn off"},
    {TMyText::RunningPrograms, L"Running programs"},
    {TMyText::RegisteredFiles, L"Registered files"},
    {TMyText::OpenDialogTitle, L"Select programs that keep the screen awake"},
    {TMyText::OpenDialogReopens, L"The chosen file names were too long to take in. The dialog "
                                 L"opens again with room for all of them."},
    {TMyText::OpenDialogTooLong,
     L"The chosen file names were too long to take in. Please choose fewer files."},
    {TMyText::OpenDialogFailed, L"The open-file dialog failed. Error code: "},
    {TMyText::PickCaption, L"Add from the window under the mouse"},
    {TMyText::PickAdd, L"Add"},
    {TMyText::PickCancel, L"Cancel"},
    {TMyText::PickInstructions,
     L"Move the mouse pointer over the program to add and press the selection key."},
    {TMyText::PickKeyTitle, L"Selection key"},
    {TMyText::PickKeyShift, L"Shift"},
    {TMyText::PickKeySpace, L"Space"},
    {TMyText::PickKeyF12, L"F12"},
    {TMyText::PickKeyRightClick, L"Right click"},
    {TMyText::FolderRefused, L"Folders cannot be registered."},
    {TMyText::AlreadyRegistered, L"Already in the list."},
    {TMyText::SelfRefused, L"pelk itself cannot be registered."},
    {TMyText::AlreadyRunning, L"pelk is already running."},
    {TMyText::NotAnswering, L"The running pelk does not answer."},
    {TMyText::NotRegistered, L"These files were not registered:"},
    {TMyText::SettingsReadFailed,
     L"The settings file could not be read. It will not be written over until it can be read."},
    {TMyText::SettingsSaveFailed, L"The settings could not be saved to the settings file."},
    {TMyText::SettingsBackedUp,
     L"This file held no settings of pelk, so its former content was kept in this file:"},
    {TMyText::ConfirmCaption, L"Confirm"},
    {TMyText::ConfirmDelete, L"Remove the selected files from the list?"},
    {TMyText::ConfirmRun, L"Run the selected file?"},
    {TMyText::StartupNotMade, L"The shortcut in the Startup folder could not be made."},
    {TMyText::StartupNotRemoved, L"The shortcut in the Startup folder could not be removed."},
    {TMyText::SystemOnlySuffix, L" (the screen may turn off)"},
    {TMyText::TrayTip, L"Keeping the screen awake"},
    {TMyText::AlwaysReason, L"Always keep awake"},
    {TMyText::SystemOnlyReason, L"Sleep only: "},
    {TMyText::ListDuplicate, L"The list does not allow duplicates."},
    {TMyText::ListTooLarge, L"The data is too large; the operation could not be completed."},
    {TMyText::ListFailed, L"The operation could not be completed."},
    {TMyText::ListSorting, L"Sorting the list"},
};

// Taking the table as a reference to an array gives N, its row count, at compile time, so one
// template serves both tables. The result is the row's text, or null when no row carries the id.
template <size_t N> const wchar_t* Find(const TRow (&Table)[N], TMyText Id) {
    // An id's underlying value is its position in TMyText. Exit, the tenth id, gives 9, and
    // kJapanese[9] is the Exit row, so a table kept in order answers with a single comparison.
    const auto index = static_cast<size_t>(Id);
    // The rows stand in the order of the ids; a table that lost its order
    // is still read right, only slower.
    if (index < N && Table[index].Id == Id) return Table[index].Text;
    // The fallback scan takes the first row with the id, so an id that is duplicated answers with
    // its earlier row.
    for (const TRow& row : Table)
        if (row.Id == Id) return row.Text;
    // Reached for an id that is in no row, such as TMyText::Count. Its value equals the number of
    // ids, so it fails the position test of a complete table and the scan as well.
    return nullptr;
}

} // namespace

// PRIMARYLANGID drops the sublanguage bits, so every Japanese variant maps to Japanese. Any other
// primary language, neutral included, gives English.
TMyLanguage LanguageOf(LANGID Language) {
    return PRIMARYLANGID(Language) == LANG_JAPANESE ? TMyLanguage::Japanese : TMyLanguage::English;
}

TMyLanguage UserLanguage() {
    // A function-local static: the interface language is asked for on the first call only and kept
    // for the rest of the run, so a change of the setting while running is not seen. The language
    // guarantees that this first initialisation runs once, even across threads.
    static const TMyLanguage language = LanguageOf(GetUserDefaultUILanguage());
    return language;
}

// Chooses the table by language and returns Find's answer, null included.
const wchar_t* MyText(TMyText Id, TMyLanguage Language) {
    switch (Language) {
    case TMyLanguage::Japanese:
        return Find(kJapanese, Id);
    case TMyLanguage::English:
        return Find(kEnglish, Id);
    }
    // Reached only for a TMyLanguage value outside its two enumerators, one made by a cast for
    // example; it answers null, like a missing row.
    return nullptr;
}

// The user's table is tried first, so a Japanese user gets Japanese for every id that kJapanese
// holds.
const wchar_t* MyText(TMyText Id) {
    const wchar_t* text = MyText(Id, UserLanguage());
    // A text missing from a table shows in English rather than not at all.
    if (!text) text = MyText(Id, TMyLanguage::English);
    // An id missing from both tables, such as TMyText::Count, gives an empty string, so the result
    // can be passed on without a null check.
    return text ? text : L"";
}
