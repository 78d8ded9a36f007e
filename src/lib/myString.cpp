#include "lib/myString.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string_view>

namespace {

bool StartsWith(std::wstring_view S, std::wstring_view Prefix) {
    return S.size() >= Prefix.size() && S.substr(0, Prefix.size()) == Prefix;
}

bool EndsWith(std::wstring_view S, std::wstring_view Suffix) {
    return S.size() >= Suffix.size() && S.substr(S.size() - Suffix.size()) == Suffix;
}

// Occurrences of Old in Text without overlap, left to right.
size_t CountOccurrences(std::wstring_view Text, std::wstring_view Old) {
    size_t count = 0;
    for (size_t at = Text.find(Old); at != std::wstring_view::npos;
         at = Text.find(Old, at + Old.size()))
        ++count;
    return count;
}

} // namespace

std::wstring RemovePrefix(const std::wstring& S, const std::wstring& Prefix) {
    return StartsWith(S, Prefix) ? S.substr(Prefix.size()) : S;
}

std::wstring RemoveSuffix(const std::wstring& S, const std::wstring& Suffix) {
    return EndsWith(S, Suffix) ? S.substr(0, S.size() - Suffix.size()) : S;
}

std::wstring RemoveSuffixAll(const std::wstring& S, const std::wstring& Suffix) {
    // An empty suffix never shortens anything; stripping it would not end.
    if (Suffix.empty()) return S;
    std::wstring_view rest = S;
    while (EndsWith(rest, Suffix))
        rest.remove_suffix(Suffix.size());
    return std::wstring(rest);
}

std::wstring AddSuffix(const std::wstring& S, const std::wstring& Suffix) {
    return EndsWith(S, Suffix) ? S : S + Suffix;
}

std::wstring ReplaceAll(const std::wstring& S, const std::wstring& OldText,
                        const std::wstring& NewText, bool CaseSensitive) {
    // An empty search text would match everywhere without ever moving on.
    if (S.empty() || OldText.empty()) return S;
    // The upper-cased copies keep S's positions, so the pieces can be cut
    // from S itself.
    const std::wstring upperS = CaseSensitive ? std::wstring() : UpperCaseText(S);
    const std::wstring upperOld = CaseSensitive ? std::wstring() : UpperCaseText(OldText);
    const std::wstring_view text = CaseSensitive ? std::wstring_view(S) : upperS;
    const std::wstring_view old = CaseSensitive ? std::wstring_view(OldText) : upperOld;

    const size_t count = CountOccurrences(text, old);
    if (count == 0) return S;
    // Matches never overlap, so they cover at most all of S.
    const size_t length = S.size() - count * old.size() + count * NewText.size();
    std::wstring result;
    if (length == 0) return result;
    result.reserve(length);
    size_t from = 0;
    for (size_t at = text.find(old); at != std::wstring_view::npos; at = text.find(old, from)) {
        result.append(S, from, at - from);
        result += NewText;
        from = at + old.size();
    }
    result.append(S, from, std::wstring::npos);
    return result;
}

std::wstring UpperCaseText(const std::wstring& S) {
    std::wstring upper = S;
    // The call takes a 32-bit length: a longer text goes in pieces.
    for (size_t at = 0; at < upper.size();) {
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(upper.size() - at, MAXDWORD));
        CharUpperBuffW(upper.data() + at, piece);
        at += piece;
    }
    return upper;
}

bool SamePath(const std::wstring& A, const std::wstring& B) {
    return A.size() == B.size() && UpperCaseText(A) == UpperCaseText(B);
}

std::wstring TrimText(const std::wstring& S) {
    size_t first = 0;
    size_t last = S.size();
    while (first < last && S[first] <= L' ')
        ++first;
    while (last > first && S[last - 1] <= L' ')
        --last;
    return S.substr(first, last - first);
}

std::wstring CutText(const std::wstring& Text, size_t MaxLength) {
    if (Text.size() <= MaxLength) return Text;
    if (MaxLength == 0) return {};
    size_t length = MaxLength - 1;
    // Half a character would show as a box, or end the text for some readers.
    if (length > 0 && IS_HIGH_SURROGATE(Text[length - 1])) --length;
    return Text.substr(0, length) + L"…";
}

int CompareLocaleText(std::wstring_view A, std::wstring_view B, DWORD Flags) {
    const int la = static_cast<int>(std::min<size_t>(A.size(), INT_MAX));
    const int lb = static_cast<int>(std::min<size_t>(B.size(), INT_MAX));
    return CompareStringW(LOCALE_USER_DEFAULT, Flags, A.data(), la, B.data(), lb) - 2;
}
