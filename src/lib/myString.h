#pragma once
// Small routines on wide strings. Each returns a new string and leaves its
// arguments alone; comparisons are code unit by code unit unless a routine
// says otherwise.

#include <windows.h>

#include <string>
#include <string_view>

// S without Prefix at its start, when it has it.
std::wstring RemovePrefix(const std::wstring& S, const std::wstring& Prefix);
// S without Suffix at its end, when it has it.
std::wstring RemoveSuffix(const std::wstring& S, const std::wstring& Suffix);
// S without any number of repetitions of Suffix at its end ("C:\a\\\" gives
// "C:\a" for "\").
std::wstring RemoveSuffixAll(const std::wstring& S, const std::wstring& Suffix);
// S ending with Suffix: appended unless S already ends with it.
std::wstring AddSuffix(const std::wstring& S, const std::wstring& Suffix);

// Every occurrence of OldText replaced by NewText, searched from left to
// right without overlap ("aaa", "aa" -> "b" gives "ba"). Case-insensitive
// means through the system's upper-casing; the text kept is S's own. An
// empty S or OldText gives S.
std::wstring ReplaceAll(const std::wstring& S, const std::wstring& OldText,
                        const std::wstring& NewText, bool CaseSensitive = true);

// A and B compared by CompareStringW in the user's locale with Flags
// (NORM_IGNORECASE and the like), the whole of each view: -1, 0 or +1, and
// -2 when the system cannot compare them.
int CompareLocaleText(std::wstring_view A, std::wstring_view B, DWORD Flags);

// S upper-cased by the system's Unicode mapping (CharUpperBuffW), one code
// unit for one, so positions in the result are those of S.
std::wstring UpperCaseText(const std::wstring& S);
// Whether two paths name the same file, the one rule wherever paths are
// compared: equal once both are upper-cased by UpperCaseText, code unit by
// code unit, as the file system compares names. Letter case is all that is
// ignored: "Straße" and "Strasse", a composed and a decomposed letter, a
// soft hyphen, all make different paths.
bool SamePath(const std::wstring& A, const std::wstring& B);
// S without the leading and trailing characters whose code is 32 or less.
std::wstring TrimText(const std::wstring& S);

// Text cut to at most MaxLength characters, ending in "…" when cut; never
// between the two halves of a surrogate pair.
std::wstring CutText(const std::wstring& Text, size_t MaxLength);
