// The settings file's float values, a unit of their own: the program never
// reads or writes a float, and the standard library's float conversions
// would add some 200 KB to pelk.exe if they were linked in with the rest.

#include <charconv>
#include <string>

#include "lib/myIniFile.h"
#include "lib/myString.h"

namespace {

std::wstring FloatToText(long double Value) {
    // The shortest text that reads back as the same double, "." whatever the locale.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(Value));
    return std::wstring(buffer, result.ptr);
}

bool TextToFloat(const std::wstring& Text, long double& Value) {
    std::wstring text = TrimText(Text);
    if (!text.empty() && text[0] == L'+') text.erase(0, 1);
    std::string narrow;
    for (wchar_t c : text) {
        if (c > 0x7F) return false;
        narrow += static_cast<char>(c);
    }
    double value = 0;
    const char* end = narrow.data() + narrow.size();
    const auto result = std::from_chars(narrow.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return false;
    Value = value;
    return true;
}

} // namespace

long double TMyIniFile::ReadFloat(const std::wstring& Section, const std::wstring& Key,
                                  long double Default) {
    long double value = 0;
    return TextToFloat(ReadString(Section, Key, FloatToText(Default)), value) ? value : 0;
}

void TMyIniFile::WriteFloat(const std::wstring& Section, const std::wstring& Key,
                            long double Value) {
    WriteString(Section, Key, FloatToText(Value));
}
