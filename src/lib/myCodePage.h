#pragma once
// The system's code-page conversions, WideCharToMultiByte and
// MultiByteToWideChar, through which the text encodings convert. Each code
// page is given only the flags and the default character that Windows lets
// it take: UTF-8 (the system code page under "Unicode UTF-8 for worldwide
// language support") and GB18030 take no flag but the one that makes an
// invalid sequence an error, and no default character; UTF-7, ISO-2022-JP
// and the like take no flag at all. Wine accepts them all, so a test can
// stand in with the rules of Windows.

#include <windows.h>

#include <string>
#include <string_view>

class TMyCodePageSystem {
  public:
    TMyCodePageSystem() = default;
    TMyCodePageSystem(const TMyCodePageSystem&) = delete;
    TMyCodePageSystem& operator=(const TMyCodePageSystem&) = delete;
    virtual ~TMyCodePageSystem() = default;

    // The code page is always a number, never CP_ACP.
    virtual int WideToMultiByte(UINT CodePage, DWORD Flags, const wchar_t* Text, int Length,
                                char* Bytes, int Size, const char* DefaultChar,
                                BOOL* UsedDefault) = 0;
    virtual int MultiByteToWide(UINT CodePage, DWORD Flags, const char* Bytes, int Length,
                                wchar_t* Text, int Size) = 0;
};

TMyCodePageSystem& CodePageSystem();
// Returns the previous one so it can be put back; null puts back the system's.
TMyCodePageSystem* SetCodePageSystem(TMyCodePageSystem* System);

// CodePage may be CP_ACP, the system code page. A text or byte count beyond
// what the system takes raises ERangeError.

// The whole text, zeros included; empty when the system cannot convert it.
std::wstring CodePageToWide(UINT CodePage, std::string_view Bytes);
// Whether every byte belongs to a character of the code page.
bool DecodesStrictly(UINT CodePage, std::string_view Bytes);
// The bytes, converted with as many of Flags as the code page takes; empty
// when the system cannot convert the text. UsedDefault, when given, tells
// whether the code page could not hold every character: through the default
// character 0x01 where the code page takes one, else by converting back.
std::string WideToCodePage(UINT CodePage, DWORD Flags, std::wstring_view Text,
                           BOOL* UsedDefault = nullptr);
