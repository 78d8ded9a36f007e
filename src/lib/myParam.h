#pragma once
// The command line taken apart: tokens, each an option ("/name" or
// "/name:value") or a file, and the process's own command line, parsed once.

#include <string>
#include <vector>

#include "lib/myWStrings.h"

// Clears List and appends the tokens of Text to it; returns List's new count
// minus one (-1 when Text holds no token). Outside quotes, tab, line feed,
// carriage return and space separate tokens. A quote always begins a new
// token, even inside a word; inside quotes a doubled quote stands for one
// quote, and a closing quote ends the token even when it is empty. An
// unterminated quote runs to the end of the text.
int SplitParams(const std::wstring& Text, TMyWStrings& List);

// One token of the command line, classified.
class TMyParamOption {
  public:
    TMyParamOption(const std::wstring& Token, int TokenIndex, int FilesBefore, int OptionsBefore);

    int Index = 0;
    int OptionIndex = -1; // options before this one; -1 for a file
    int FileIndex = -1;   // files before this one (the program is file 0); -1 for an option
    bool IsOption = false;
    bool HasValue = false;
    // For an option "/Name:Value"; all empty for a file. Text is Value
    // without surrounding blanks and quotes, with "" read as one quote.
    std::wstring Name;
    std::wstring NameUpper;
    std::wstring Value;
    std::wstring ValueUpper;
    std::wstring Text;
    std::wstring TextUpper;
    std::wstring Param; // the token as it stands in the list
};

class TMyParam {
  public:
    // The process's own command line.
    TMyParam();
    explicit TMyParam(const std::wstring& Text);
    TMyParam(const TMyParam&) = delete;
    TMyParam& operator=(const TMyParam&) = delete;

    int Count() { return Items.Count(); }
    // The parameters after the program's name; -1 without any token.
    int ParamCount() { return Count() - 1; }
    // CommandLine after its first token, verbatim (quotes kept) but trimmed.
    std::wstring ParamText() const;

    // The tokens, with an option that ends in ":" joined to the token after
    // it ("/x:" "v w" gives "/x:v w"); the first is the program.
    TMyWStrings Items;
    TMyWStrings Params;                  // Items without the first
    TMyWStrings Files;                   // the tokens that are not options, the program included
    std::vector<TMyParamOption> Options; // one per entry of Items, in order
    int OptionCount = 0;
    int FileCount = 0;
    std::wstring CommandLine;
    std::wstring ExeName;
};

// The process's command line, parsed at the first call and never again.
TMyParam& MyParam();
int GetParamCount();
std::wstring GetParamText();

// A file token as a full path against the current folder (GetFullPathNameW),
// the blanks around it removed first: the token as it stands when it is
// empty or cannot be resolved. A relative name means the folder of the
// process that was given it, so it is resolved there and nowhere else.
std::wstring FullPathOfToken(const std::wstring& Token);
// Clears List and fills it with Param's parameters after the program's name,
// every file token a full path, options as they stand.
void GetFullPathParams(TMyParam& Param, TMyWStrings& List);
