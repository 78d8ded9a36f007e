#pragma once
// Files dropped on a window, made as the shell makes them, for tests that
// send WM_DROPFILES themselves.

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <string>
#include <vector>

// Wide paths, each ending in a zero, and one zero more; Point in the
// receiving window's client coordinates. The receiver frees it (DragFinish).
inline HDROP MakeDrop(const std::vector<std::wstring>& Paths, POINT Point, bool InNonClientArea) {
    size_t chars = 1;
    for (const std::wstring& p : Paths)
        chars += p.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    if (!memory) return nullptr;
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = Point;
    drop->fNC = InNonClientArea;
    drop->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(drop + 1);
    for (const std::wstring& p : Paths)
        text = std::copy(p.begin(), p.end(), text) + 1;
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}
