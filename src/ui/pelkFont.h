#pragma once
// The font of pelk's forms in the user's language: the Japanese face the
// forms were laid out with, or the dialog face that every Windows has.

#include "controls/myGraphics.h"
#include "lib/myTexts.h"

inline TMyFontArgs FormFont() {
    if (UserLanguage() == TMyLanguage::Japanese)
        return {.Name = L"ＭＳ Ｐゴシック", .Height = -12, .Charset = SHIFTJIS_CHARSET};
    return {.Name = L"Tahoma", .Height = -11, .Charset = DEFAULT_CHARSET};
}
