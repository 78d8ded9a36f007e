#pragma once
// Small helpers that many tests share: a list's items as a vector, case
// tables that print by name, and texts for failure messages.

#include <windows.h>

#include <ostream>
#include <string>
#include <vector>

#include "lib/myWStrings.h"

inline std::vector<std::wstring> Items(TMyWStrings& List) {
    std::vector<std::wstring> items;
    for (int i = 0; i < List.Count(); ++i)
        items.push_back(List.Get(i));
    return items;
}

inline void Fill(TMyWStrings& List, const std::vector<std::wstring>& Texts) {
    for (const auto& t : Texts)
        List.Add(t);
}

// Case tables print as their names in test listings. A test file brings it
// into the namespace of its case structs with "using test_support::operator<<;"
// so that GoogleTest finds it there.
namespace test_support {
template <class TCase>
auto operator<<(std::ostream& Out, const TCase& Case) -> decltype(Case.Name, Out) {
    return Out << Case.Name;
}
} // namespace test_support

// ASCII for failure messages: anything else shows as "?".
inline std::string Narrow(const std::wstring& Text) {
    std::string s;
    for (wchar_t c : Text)
        s += c < 128 ? static_cast<char>(c) : '?';
    return s;
}

// The path of the running test program.
inline std::wstring OwnExePath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}
