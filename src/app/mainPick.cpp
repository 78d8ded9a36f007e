// The running programs' list and the pick of a program from the screen.

#include "app/main.h"

#include <memory>

namespace {

BOOL CALLBACK ListWindow(HWND Window, LPARAM Param) {
    auto& list = *reinterpret_cast<TMyFileInfoList*>(Param);
    try {
        std::unique_ptr<T_FileInfo> entry = T_FileInfo::CreateFromWindow(Window);
        if (!entry->Path.empty() && list.IndexOfPath(entry->Key) < 0) {
            const std::wstring key = entry->Key;
            list.AddObject(key, entry.release());
        }
    } catch (...) {
        // One window that cannot be listed costs that window only.
    }
    return TRUE;
}

} // namespace

void TRev_ERIREzeVuzirIr::actWindow_RefleshExecute() {
    FLogic->ClearWindowList();
    EnumWindows(&ListWindow, reinterpret_cast<LPARAM>(&FLogic->WindowList()));
}

void TRev_ERIREzeVuzirIr::actWindow_AddExecute() {
    for (int i = 0; i < lstWindow.GetCount(); ++i)
        if (lstWindow.Selected(i))
            if (const T_FileInfo* entry = EntryOf(lstWindow, i))
                FLogic->AddFileWithMessage(entry->Path);
}

void TRev_ERIREzeVuzirIr::actList_AddMouseExecute() {}

void TRev_ERIREzeVuzirIr::Timer_MouseTimer() {}
