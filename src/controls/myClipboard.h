#pragma once
// The clipboard as text, for the lists' cut, copy and paste. The clipboard
// is opened for the application window and closed again on every way out.

#include <windows.h>

#include <string>

// The clipboard's text: CF_UNICODETEXT, else CF_TEXT widened with the
// system code page; empty when there is none or the clipboard is busy.
std::wstring GetClipboardWideText();
// Puts Text on the clipboard as CF_UNICODETEXT and CF_TEXT (system code
// page); an empty Text leaves the clipboard alone.
void SetClipboardWideText(const std::wstring& Text);
