#pragma once
// Starting with Windows: a shortcut to the program in the user's Startup
// folder. The shortcut is the setting itself, so that a user sees and removes
// it the Windows way; nothing about it is kept anywhere else.

#include <string>

// The name of the shortcut made in the Startup folder.
inline constexpr wchar_t kStartupLinkName[] = L"pelk.lnk";

// The user's Startup known folder; empty when the system cannot tell it.
// Create makes it when it is missing.
std::wstring StartupFolder(bool Create = false);

// The shortcuts to one executable in the user's Startup folder. The caller
// initialises COM on this thread.
class TMyStartupShortcut {
  public:
    explicit TMyStartupShortcut(std::wstring ExePath);

    // Whether some shortcut in the folder starts ExePath, whatever its name.
    // A "pelk.lnk" that starts another copy of the program does not count.
    bool IsSet() const;
    // On: "<Startup>\pelk.lnk" made anew (replacing one that starts something
    // else) to start ExePath minimised, in its own folder. Off: every
    // shortcut in the folder that starts ExePath removed. False when the
    // folder or the shortcut could not be made, or one could not be removed.
    bool Set(bool On) const;

    // "<Startup>\pelk.lnk"; empty when the folder is unknown. The folder
    // is asked for anew each time: the user may move it.
    std::wstring LinkPath() const;

  private:
    std::wstring FExePath;
};
