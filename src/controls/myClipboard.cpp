/*
 * Moves text between the clipboard and std::wstring. Reading prefers Unicode text over ANSI text;
 * writing puts both forms.
 */
#include "controls/myClipboard.h"

#include <cstring>
#include <cwchar>

#include "lib/myApp.h"
#include "lib/myHandle.h"
#include "lib/myTextEncoding.h"

namespace {

void PutClipboardBlock(UINT Format, const void* Data, size_t Bytes) {
    // The block is zeroed, so any padding beyond the copied bytes reads as a terminator.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, Bytes);
    if (!block) return;
    if (void* p = GlobalLock(block)) {
        std::memcpy(p, Data, Bytes);
        GlobalUnlock(block);
        // The clipboard owns the block once it has taken it.
        if (SetClipboardData(Format, block)) return;
    }
    // Reached when locking fails or the clipboard refuses the block, which is then still ours to
    // free.
    GlobalFree(block);
}

} // namespace

std::wstring GetClipboardWideText() {
    UINT formats[] = {CF_UNICODETEXT, CF_TEXT};
    const int format = GetPriorityClipboardFormat(formats, 2);
    // GetPriorityClipboardFormat gives 0 for an empty clipboard and -1 when none of the formats is
    // offered; both mean no text.
    if (format <= 0) return {};
    if (!OpenClipboard(ApplicationWindow())) return {};
    TMyScopeExit close([] { CloseClipboard(); });
    HANDLE data = GetClipboardData(static_cast<UINT>(format));
    if (!data || GlobalFlags(data) == GMEM_INVALID_HANDLE) return {};
    const void* p = GlobalLock(data);
    if (!p) return {};
    // Never past the block, whether or not another program ended its text.
    const size_t bytes = GlobalSize(data);
    std::wstring text;
    if (format == CF_UNICODETEXT) {
        const auto* w = static_cast<const wchar_t*>(p);
        // The length is capped at the block's size: a 10-byte block without a terminator yields at
        // most 5 characters.
        text.assign(w, wcsnlen(w, bytes / sizeof(wchar_t)));
    } else {
        const auto* a = static_cast<const char*>(p);
        text = AnsiToWide(std::string(a, strnlen(a, bytes)));
    }
    GlobalUnlock(data);
    return text;
}

void SetClipboardWideText(const std::wstring& Text) {
    if (Text.empty()) return;
    if (!OpenClipboard(ApplicationWindow())) return;
    TMyScopeExit close([] { CloseClipboard(); });
    // The clipboard is emptied first, so no stale format remains beside the new text.
    EmptyClipboard();
    // The size includes the terminating null.
    PutClipboardBlock(CF_UNICODETEXT, Text.c_str(), (Text.size() + 1) * sizeof(wchar_t));
    const std::string ansi = WideToAnsi(Text);
    PutClipboardBlock(CF_TEXT, ansi.c_str(), ansi.size() + 1);
}
