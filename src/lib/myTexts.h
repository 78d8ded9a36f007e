#pragma once
// Every text that pelk shows a user, in each language it speaks. Japanese
// users see the texts pelk was made with; every other user sees English.
// A further language is one more table in myTexts.cpp.

#include <windows.h>

enum class TMyLanguage { Japanese, English };

// The language of the user's user-interface (GetUserDefaultUILanguage):
// Japanese for Japanese, English for any other. Read once per run.
TMyLanguage UserLanguage();
// The language that a user-interface language id gives.
TMyLanguage LanguageOf(LANGID Language);

enum class TMyText {
    // The information panel's titles.
    FileNameTitle,
    VersionTitle,
    CompanyTitle,
    ProductTitle,
    DescriptionTitle,
    // The action categories.
    CategoryFile,
    CategoryList,
    CategoryWindowList,
    CategoryOption,
    // The actions and their hints.
    Exit,
    Show,
    Delete,
    AddFromDialog,
    Close,
    CloseHint,
    AddUnderMouse,
    AddToRegistered,
    Refresh,
    Always,
    AlwaysHint,
    Properties,
    Explore,
    Run,
    StartWithWindows,
    LetScreenSleep,
    // The lists' titles and the open-file dialog.
    RunningPrograms,
    RegisteredFiles,
    OpenDialogTitle,
    // The open-file dialog could not hand over the choice: the names were
    // too long for its buffer (it opens again), still too long, or it failed
    // otherwise (its error code follows).
    OpenDialogReopens,
    OpenDialogTooLong,
    OpenDialogFailed,
    // The pick window.
    PickCaption,
    PickAdd,
    PickCancel,
    PickInstructions,
    PickKeyTitle,
    PickKeyShift,
    PickKeySpace,
    PickKeyF12,
    PickKeyRightClick,
    // Messages and questions.
    FolderRefused,
    AlreadyRegistered,
    SelfRefused,
    AlreadyRunning,
    NotAnswering,
    NotRegistered,
    // The settings file: what the user is told after its path; the reason
    // or the copy's path follows.
    SettingsReadFailed,
    SettingsSaveFailed,
    SettingsBackedUp,
    ConfirmCaption,
    ConfirmDelete,
    ConfirmRun,
    StartupNotMade,
    StartupNotRemoved,
    // The information panel's note on a marked entry.
    SystemOnlySuffix,
    // The notification area's tip and the reason line.
    TrayTip,
    AlwaysReason,
    SystemOnlyReason,
    // The lists' own errors and progress.
    ListDuplicate,
    ListTooLarge,
    ListFailed,
    ListSorting,
    Count
};

// The text in the user's language.
const wchar_t* MyText(TMyText Id);
// The text in a given language; null for an id that the language's table
// lacks (the tests check that none does).
const wchar_t* MyText(TMyText Id, TMyLanguage Language);
