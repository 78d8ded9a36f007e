#pragma once
// Shortcuts (".lnk" files) resolved to the file or folder they point at.

#include <windows.h>

#include <string>

#include "lib/myErrors.h"

// The target of a shortcut: Path itself when it is not a ".lnk" (in any
// letter case) or cannot be loaded as one, empty for a link that has no
// file-system target. The caller initialises COM on this thread; when the
// link object cannot be created, EOleSysError is raised.
std::wstring ResolveShortcut(const std::wstring& Path);
