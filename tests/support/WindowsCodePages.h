#pragma once
// The system's code-page conversions held to the rules that Windows applies
// and Wine does not: UTF-8 (the system code page under "Unicode UTF-8 for
// worldwide language support") and GB18030 take no flag but the one that
// makes an invalid sequence an error; UTF-7, ISO-2022-JP and the other
// stateful code pages take no flag at all; UTF-7 and UTF-8 take no default
// character. A call against the rules fails as it fails on Windows; the
// others go to the system. Every call is recorded.
//
// https://learn.microsoft.com/windows/win32/api/stringapiset/nf-stringapiset-widechartomultibyte
// https://learn.microsoft.com/windows/win32/api/stringapiset/nf-stringapiset-multibytetowidechar

#include <windows.h>

#include <vector>

#include "lib/myCodePage.h"

class TWindowsCodePages : public TMyCodePageSystem {
  public:
    struct TCall {
        bool Encoding; // WideCharToMultiByte, else MultiByteToWideChar
        UINT CodePage;
        DWORD Flags;
        bool DefaultChar; // a default character or the used-default flag was passed
        bool Refused;
    };

    TWindowsCodePages() : FPrevious(SetCodePageSystem(this)) {}
    ~TWindowsCodePages() override { SetCodePageSystem(FPrevious); }

    int WideToMultiByte(UINT CodePage, DWORD Flags, const wchar_t* Text, int Length, char* Bytes,
                        int Size, const char* DefaultChar, BOOL* UsedDefault) override {
        const bool defaults = DefaultChar || UsedDefault;
        DWORD error = Check(CodePage, Flags, WC_ERR_INVALID_CHARS, defaults);
        // A system that cannot convert at all, as Windows for UTF-8 given
        // the flags that other code pages take.
        if (RefuseEncoding) error = ERROR_INVALID_FLAGS;
        Calls.push_back({true, CodePage, Flags, defaults, error != 0});
        if (error) {
            SetLastError(error);
            return 0;
        }
        return ::WideCharToMultiByte(CodePage, Flags, Text, Length, Bytes, Size, DefaultChar,
                                     UsedDefault);
    }

    int MultiByteToWide(UINT CodePage, DWORD Flags, const char* Bytes, int Length, wchar_t* Text,
                        int Size) override {
        const DWORD error = Check(CodePage, Flags, MB_ERR_INVALID_CHARS, false);
        Calls.push_back({false, CodePage, Flags, false, error != 0});
        if (error) {
            SetLastError(error);
            return 0;
        }
        return ::MultiByteToWideChar(CodePage, Flags, Bytes, Length, Text, Size);
    }

    int RefusedCalls() const {
        int refused = 0;
        for (const TCall& call : Calls)
            refused += call.Refused && !RefuseEncoding;
        return refused;
    }

    std::vector<TCall> Calls;
    bool RefuseEncoding = false;

  private:
    static DWORD Check(UINT CodePage, DWORD Flags, DWORD ErrorFlag, bool Defaults) {
        const bool takesNone = CodePage == 50220 || CodePage == 50221 || CodePage == 50222 ||
                               CodePage == 50225 || CodePage == 50227 || CodePage == 50229 ||
                               (CodePage >= 57002 && CodePage <= 57011) || CodePage == 65000 ||
                               CodePage == 42;
        const bool takesErrorFlag = CodePage == 65001 || CodePage == 54936;
        if ((takesNone && Flags != 0) || (takesErrorFlag && (Flags & ~ErrorFlag) != 0))
            return ERROR_INVALID_FLAGS;
        if ((CodePage == 65000 || CodePage == 65001) && Defaults) return ERROR_INVALID_PARAMETER;
        return 0;
    }

    TMyCodePageSystem* FPrevious;
};
