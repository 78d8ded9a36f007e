/*
 * Splits a command line into tokens with a quote-aware scanner, then TMyParam joins each "/name:"
 * to the token after it and classifies every item as an option or a file, filling Items, Params,
 * Files and Options in parallel order. MyParam() parses the process's own line once, at first use.
 * ParamText scans the raw line again rather than the tokens, so that quotes are kept.
 * GetFullPathParams pairs each parameter with its Options entry to decide which tokens to resolve
 * to full paths.
 */
#include "lib/myParam.h"

#include <windows.h>

#include "lib/myString.h"

namespace {

bool IsBlank(wchar_t c) {
    return c == L'\t' || c == L'\n' || c == L'\r' || c == L' ';
}

std::vector<std::wstring> SplitTokens(const std::wstring& Text) {
    std::vector<std::wstring> tokens;
    std::wstring token;
    bool quoted = false;
    bool pendingQuote = false;
    const size_t n = Text.size();
    for (size_t i = 0; i < n; ++i) {
        const wchar_t c = Text[i];
        // Blanks inside quotes are kept; outside they end a non-empty token, so runs of blanks
        // give no empty tokens.
        if (IsBlank(c)) {
            if (quoted) {
                token += c;
            } else if (!token.empty()) {
                tokens.push_back(std::move(token));
                token.clear();
            }
        } else if (c != L'"') {
            token += c;
        } else if (!quoted) {
            quoted = true;
            if (!token.empty()) {
                tokens.push_back(std::move(token));
                token.clear();
            }
        } else if (pendingQuote) {
            pendingQuote = false;
            token += L'"';
        } else if (i + 1 < n && Text[i + 1] == L'"') {
            pendingQuote = true;
        } else {
            // A closing quote: "" stands for an empty token.
            quoted = false;
            tokens.push_back(std::move(token));
            token.clear();
        }
    }
    // An unterminated quote keeps what it collected, but a lone " at the end adds nothing.
    if (!token.empty()) tokens.push_back(std::move(token));
    return tokens;
}

// "/name:" takes the token after it as its value.
bool WantsNextToken(const std::wstring& Token) {
    return !Token.empty() && Token.front() == L'/' && Token.back() == L':';
}

void Fill(TMyWStrings& List, std::vector<std::wstring>::const_iterator First,
          std::vector<std::wstring>::const_iterator Last) {
    List.SetCapacity(static_cast<int>(Last - First));
    for (auto it = First; it != Last; ++it)
        List.Add(*it);
}

std::wstring ProcessCommandLine() {
    const wchar_t* line = GetCommandLineW();
    return line ? std::wstring(line) : std::wstring();
}

} // namespace

int SplitParams(const std::wstring& Text, TMyWStrings& List) {
    List.Clear();
    const std::vector<std::wstring> tokens = SplitTokens(Text);
    Fill(List, tokens.begin(), tokens.end());
    // For example, three tokens give 2 and an empty text gives -1.
    return List.Count() - 1;
}

TMyParamOption::TMyParamOption(const std::wstring& Token, int TokenIndex, int FilesBefore,
                               int OptionsBefore)
    : Index(TokenIndex), IsOption(Token.size() >= 2 && Token.front() == L'/'), Param(Token) {
    if (!IsOption) {
        FileIndex = FilesBefore;
        return;
    }
    OptionIndex = OptionsBefore;
    const size_t colon = Token.find(L':');
    HasValue = colon != std::wstring::npos;
    if (HasValue) {
        // Split at the first colon only, so "/path:C:\x" gives Name "path" and Value "C:\x".
        Name = Token.substr(1, colon - 1);
        Value = Token.substr(colon + 1);
    } else {
        Name = Token.substr(1);
    }
    NameUpper = UpperCaseText(Name);
    ValueUpper = UpperCaseText(Value);
    // /x:"a ""b""" carries the text a "b".
    std::wstring text = TrimText(Value);
    // One quote is removed at each end at most, and only after the blanks outside them are
    // trimmed.
    text = RemovePrefix(text, L"\"");
    text = RemoveSuffix(text, L"\"");
    Text = ReplaceAll(TrimText(text), L"\"\"", L"\"");
    TextUpper = UpperCaseText(Text);
}

TMyParam::TMyParam() : TMyParam(ProcessCommandLine()) {}

TMyParam::TMyParam(const std::wstring& Text) : CommandLine(Text) {
    std::vector<std::wstring> tokens = SplitTokens(Text);
    // An open option takes the next token as it was split, never one already
    // joined: "/a:" "/b:" "x" give "/a:/b:" and "x".
    std::vector<std::wstring> items;
    items.reserve(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) {
        items.push_back(std::move(tokens[i]));
        // The ++i consumes the joined token, so it is never examined as an option itself.
        if (i + 1 < tokens.size() && WantsNextToken(items.back())) items.back() += tokens[++i];
    }

    Options.reserve(items.size());
    std::vector<std::wstring> files;
    for (const std::wstring& item : items) {
        // Options.size() before the insert is this item's position, which is the same as its index
        // in Items.
        Options.emplace_back(item, static_cast<int>(Options.size()), FileCount, OptionCount);
        if (Options.back().IsOption) {
            ++OptionCount;
        } else {
            ++FileCount;
            files.push_back(item);
        }
    }
    Fill(Items, items.begin(), items.end());
    Fill(Files, files.begin(), files.end());
    if (!items.empty()) {
        // With an empty line, ExeName and Params stay empty.
        ExeName = items.front();
        Fill(Params, items.begin() + 1, items.end());
    }
}

std::wstring TMyParam::ParamText() const {
    const std::wstring& line = CommandLine;
    const size_t n = line.size();
    bool started = false;
    bool quoted = false;
    for (size_t i = 0; i < n; ++i) {
        const wchar_t c = line[i];
        if (!started) {
            // Leading blanks are skipped; the first other character starts the program's name and
            // tells whether it is quoted.
            started = c != L' ' && c != L'\t';
            quoted = c == L'"';
        } else if (quoted) {
            // The program's name ends at the first quote not followed by
            // another one.
            if (c != L'"') continue;
            // A closing quote that is the last character leaves no parameters.
            if (i + 1 == n) return {};
            if (line[i + 1] != L'"') return TrimText(line.substr(i + 1));
        } else if (c == L'"') {
            quoted = true;
        } else if (c == L' ' || c == L'\t') {
            // An unquoted name ends at the first blank: p.exe  /x gives "/x".
            return TrimText(line.substr(i + 1));
        }
    }
    return {};
}

TMyParam& MyParam() {
    // Built on first use rather than as a namespace-scope global, so that no
    // other global can reach it before it exists.
    static TMyParam param;
    return param;
}

int GetParamCount() {
    return MyParam().ParamCount();
}

std::wstring GetParamText() {
    return MyParam().ParamText();
}

std::wstring FullPathOfToken(const std::wstring& Token) {
    const std::wstring text = TrimText(Token);
    // A blank-only token comes back untrimmed.
    if (text.empty()) return Token;
    // https://learn.microsoft.com/windows/win32/api/fileapi/nf-fileapi-getfullpathnamew
    // The first call tells the length the path needs; the folder may change
    // between the calls, so ask until it fits.
    std::wstring path(MAX_PATH, L'\0');
    // When the buffer is too small, the call returns the size needed including the terminator;
    // after a resize it returns the length without it. Needing 300 characters returns 301, and the
    // retry returns 300 < 301.
    for (;;) {
        const DWORD length =
            GetFullPathNameW(text.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
        // On failure the original token is returned, untrimmed.
        if (length == 0) return Token;
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);
    }
}

void GetFullPathParams(TMyParam& Param, TMyWStrings& List) {
    List.Clear();
    for (int i = 0; i < Param.Params.Count(); ++i) {
        const std::wstring token = Param.Params.Get(i);
        // Options[0] is the program's own name.
        const size_t option = static_cast<size_t>(i) + 1;
        // The bounds check means a parameter without a matching Options entry is treated as a
        // file.
        const bool isOption = option < Param.Options.size() && Param.Options[option].IsOption;
        List.Add(isOption ? token : FullPathOfToken(token));
    }
}
