// The command line: quoting then splitting gives the tokens back; splitting
// and parsing never fail on any text; and the text that a second start hands
// over splits into the files it was given.

#include <windows.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "PropsCore.h"
#include "PropsGen.h"
#include "lib/myParam.h"
#include "lib/myTextEncoding.h"

namespace {

// The characters taken as blanks; a token holding any of them, or a quote, is quoted.
const std::wstring Blanks = L" \t\r\n";

// An empty token needs quotes because bare it would leave nothing to split: L"" and L"a b" need
// them, L"ab" does not.
bool NeedsQuotes(const std::wstring& Token) {
    return Token.empty() || Token.find_first_of(Blanks + L"\"") != std::wstring::npos;
}

// Each quote inside is doubled, so a"b becomes "a""b"; the quote property checks that SplitParams
// undoes exactly this.
std::wstring Quoted(const std::wstring& Token) {
    std::wstring quoted = L"\"";
    for (wchar_t c : Token)
        quoted += c == L'"' ? L"\"\"" : std::wstring(1, c);
    return quoted + L"\"";
}

// Least characters plus Random.Below(3) more, each drawn from From; with Least 0 the separator may
// be empty.
std::wstring Separator(TPropRandom& Random, size_t Least, const std::wstring& From) {
    std::wstring s;
    for (size_t n = Least + Random.Below(3); n > 0; --n)
        s += From[Random.Below(From.size())];
    return s;
}

// A token with more than its share of quotes, blanks, slashes and colons.
std::wstring RandomToken(TPropRandom& Random, bool Zero) {
    // Some tokens are empty, which only a quoted pair "" can carry through the line.
    if (Random.Chance(8)) return L"";
    std::wstring token = RandomText(Random, {.MaxLength = 12, .Zero = Zero});
    // Inserts characters drawn from the eight-character table (quote, two spaces, tab, CR, LF,
    // slash, colon) at random places, so splitting meets them inside tokens.
    for (size_t n = Random.Below(3); n > 0; --n)
        token.insert(Random.Below(token.size() + 1), 1, L"\"  \t\r\n/:"[Random.Below(8)]);
    // A leading slash makes some tokens look like options.
    if (Random.Chance(15)) token.insert(0, 1, L'/');
    return token;
}

// Tokens quoted where they must be (or at random where they need not be),
// joined by blanks where the grammar needs them and sometimes where not.
std::wstring CommandLineOf(TPropRandom& Random, const std::vector<std::wstring>& Tokens,
                           bool ForceQuotes) {
    std::wstring line = Separator(Random, 0, Blanks);
    bool lastQuoted = false;
    for (size_t i = 0; i < Tokens.size(); ++i) {
        // A token is quoted when forced, when it must be, or now and then when it need not be, so
        // both forms of plain tokens get tested.
        const bool quoted = ForceQuotes || NeedsQuotes(Tokens[i]) || Random.Chance(20);
        // Two bare tokens, or two quoted ones, need a blank between them.
        if (i > 0) line += Separator(Random, quoted == lastQuoted ? 1 : 0, Blanks);
        line += quoted ? Quoted(Tokens[i]) : Tokens[i];
        lastQuoted = quoted;
    }
    return line + Separator(Random, 0, Blanks);
}

// Copies SplitParams' list into a vector; the returned last index is not needed here.
std::vector<std::wstring> Split(const std::wstring& Text) {
    TMyWStrings list;
    SplitParams(Text, list);
    std::vector<std::wstring> tokens;
    for (int i = 0; i < list.Count(); ++i)
        tokens.push_back(list.Get(i));
    return tokens;
}

std::string ShowTokens(const std::vector<std::wstring>& Tokens) {
    std::string shown = "{";
    for (size_t i = 0; i < Tokens.size(); ++i)
        shown += (i ? ", " : "") + Show(Tokens[i]);
    return shown + "}";
}

// ---- quoting then splitting ----

TPropInput QuotedTokens(TPropRandom& Random) {
    std::vector<std::wstring> tokens;
    for (size_t n = Random.Below(8); n > 0; --n)
        tokens.push_back(RandomToken(Random, Random.Chance(5)));
    // Texts[0] holds the command line and the rest hold the tokens it must split into;
    // CheckQuotedTokens reads this same layout.
    TPropInput input;
    input.Texts.push_back(CommandLineOf(Random, tokens, false));
    input.Texts.insert(input.Texts.end(), tokens.begin(), tokens.end());
    return input;
}

TPropVerdict CheckQuotedTokens(const TPropInput& Input) {
    const std::wstring& line = Input.Texts.at(0);
    const std::vector<std::wstring> tokens(Input.Texts.begin() + 1, Input.Texts.end());
    TMyWStrings list;
    const int last = SplitParams(line, list);
    std::vector<std::wstring> split;
    for (int i = 0; i < list.Count(); ++i)
        split.push_back(list.Get(i));
    if (split != tokens)
        return Fail("split", Show(line) + " split into " + ShowTokens(split) + ", not " +
                                 ShowTokens(tokens));
    // SplitParams returns the index of the last token: 2 for three tokens, -1 for none.
    if (last != static_cast<int>(tokens.size()) - 1)
        return Fail("split result", "SplitParams returned " + std::to_string(last));
    return Pass();
}

// ---- any text ----

TPropInput AnyCommandLine(TPropRandom& Random) {
    TPropInput input;
    std::wstring text = RandomText(Random, {.MaxLength = 40, .Zero = Random.Chance(5)});
    for (size_t n = Random.Below(8); n > 0; --n)
        text.insert(Random.Below(text.size() + 1), 1, L"\"\"  \t/:"[Random.Below(7)]);
    input.Texts.push_back(text);
    return input;
}

TPropVerdict CheckAnyCommandLine(const TPropInput& Input) {
    const std::wstring& text = Input.Texts.at(0);
    const std::vector<std::wstring> split = Split(text);
    TMyParam param(text);
    const int count = param.Count();
    const std::string where = " for " + Show(text);
    // TMyParam's item count must lie between half the split count and the split count itself: 4
    // split tokens allow 2 to 4 items.
    if (count > static_cast<int>(split.size()) || 2 * count < static_cast<int>(split.size()))
        return Fail("param", std::to_string(split.size()) + " tokens joined into " +
                                 std::to_string(count) + where);
    // One option record per item, options plus files equal the count, the Files list matches
    // FileCount, Params holds every item but the first, and ExeName is the first item, or empty
    // when there are none.
    if (static_cast<int>(param.Options.size()) != count ||
        param.OptionCount + param.FileCount != count || param.Files.Count() != param.FileCount ||
        param.Params.Count() != (count > 0 ? count - 1 : 0) ||
        param.ExeName != (count > 0 ? param.Items.Get(0) : L""))
        return Fail("param", "the counts and lists disagree" + where);
    for (int i = 0; i < count; ++i) {
        const TMyParamOption& option = param.Options[static_cast<size_t>(i)];
        const std::wstring token = param.Items.Get(i);
        // A token is an option exactly when it has at least two characters and starts with a
        // slash, so "/" alone is not one.
        if (option.Param != token || option.Index != i ||
            option.IsOption != (token.size() >= 2 && token[0] == L'/'))
            return Fail("param", "token " + std::to_string(i) + " misclassified" + where);
        // Name and Value must rebuild the token: /a:b gives Name a and Value b, and /a gives Name
        // a with no value.
        if (option.IsOption &&
            L"/" + option.Name + (option.HasValue ? L":" + option.Value : L"") != token)
            return Fail("param", "option " + Show(token) + " taken apart as " + Show(option.Name) +
                                     " and " + Show(option.Value) + where);
        if (option.IsOption && Trimmed(option.Text) != option.Text)
            return Fail("param", "option text " + Show(option.Text) + " not trimmed" + where);
    }
    // Text that does not come from the input would mean ParamText made it up; an empty result is
    // allowed.
    const std::wstring rest = param.ParamText();
    if (!rest.empty() && text.find(rest) == std::wstring::npos)
        return Fail("param text", "ParamText " + Show(rest) + " is not part of" + where);
    return Pass();
}

// ---- the hand-over of a second start ----

std::wstring ProgramPath(TPropRandom& Random, bool& IsQuoted) {
    const wchar_t* const paths[] = {L"C:\\Program Files\\pelk\\pelk.exe", L"pelk.exe",
                                    L"C:\\Users\\\x9AD9\x6A4B\\pelk.exe", L"pelk",
                                    L"D:\\tools\\pelk.exe"};
    std::wstring path = paths[Random.Below(std::size(paths))];
    // A path with a space must be quoted; the others are quoted only at random.
    IsQuoted = path.find(L' ') != std::wstring::npos || Random.Chance(50);
    return IsQuoted ? Quoted(path) : path;
}

TPropInput SecondStart(TPropRandom& Random) {
    std::vector<std::wstring> tokens;
    // At least one token, since a second start hands over at least one file.
    for (size_t n = 1 + Random.Below(6); n > 0; --n) {
        std::wstring token = RandomToken(Random, false);
        tokens.push_back(token);
    }
    bool quotedProgram = false;
    std::wstring line = Separator(Random, 0, L" \t") + ProgramPath(Random, quotedProgram);
    // A file name holds no control character: one that does is quoted, so
    // that trimming the handed-over text cannot take it.
    std::wstring rest = CommandLineOf(Random, tokens, false);
    bool controls = false;
    for (const std::wstring& t : tokens)
        for (wchar_t c : t)
            controls = controls || c < L' ';
    if (controls) rest = CommandLineOf(Random, tokens, true);
    // The program's name ends at a space or tab (and a quoted one at its
    // closing quote, which a following quote would double).
    const std::wstring trimmedRest = Trimmed(rest);
    const bool needBlank = !quotedProgram || (!trimmedRest.empty() && trimmedRest[0] == L'"');
    line +=
        Separator(Random, needBlank ? 1 : 0, L" \t") + trimmedRest + Separator(Random, 0, Blanks);
    TPropInput input;
    input.Texts.push_back(line);
    input.Texts.insert(input.Texts.end(), tokens.begin(), tokens.end());
    return input;
}

TPropVerdict CheckSecondStart(const TPropInput& Input) {
    const std::wstring& line = Input.Texts.at(0);
    const std::vector<std::wstring> tokens(Input.Texts.begin() + 1, Input.Texts.end());
    const std::vector<std::wstring> own = Split(line);
    // The whole line must split into the program's name first, followed by exactly the tokens.
    if (own.size() != tokens.size() + 1 ||
        !std::equal(tokens.begin(), tokens.end(), own.begin() + 1))
        return Fail("split", Show(line) + " split into " + ShowTokens(own));
    TMyParam param(line);
    // The text after the program's name goes through UTF-7 and back, as it does on its way to the
    // first instance, and must split into the same tokens again.
    const std::wstring sent = param.ParamText();
    const std::wstring arrived = Utf7ToWide(WideToUtf7(sent));
    const std::vector<std::wstring> registered = Split(arrived);
    if (registered != tokens)
        return Fail("hand-over", Show(line) + " handed over " + Show(sent) +
                                     ", which splits into " + ShowTokens(registered) + ", not " +
                                     ShowTokens(tokens));
    return Pass();
}

} // namespace

// Each entry holds a name, a description, a generator and its checker; every generator puts the
// text to test in Texts[0], followed by any expected tokens.
void AddCommandLineProperties(std::vector<TProperty>& List) {
    List.push_back({"cmdline.quote", "tokens quoted and joined split back into the same tokens",
                    QuotedTokens, CheckQuotedTokens});
    List.push_back({"cmdline.anytext",
                    "any text splits and parses without a failure, into consistent tokens, "
                    "options and parameter text",
                    AnyCommandLine, CheckAnyCommandLine});
    List.push_back({"cmdline.secondstart",
                    "what a second start hands over (its text after the program's name, through "
                    "UTF-7) splits into the files it was given",
                    SecondStart, CheckSecondStart});
}
