// The settings file: any content loads without a crash; a key written reads
// back as written while every line outside its section keeps its text; and
// the program's own settings, the registered list above all, come back from
// a save as they were.

#include <windows.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "PropsCore.h"
#include "PropsGen.h"
#include "model/Program.h"
#include "lib/myErrors.h"
#include "lib/myIniFile.h"
#include "lib/myWStrings.h"

namespace {

// Both checks use this one file: CheckAnyContent overwrites it and CheckProgramSettings deletes it
// first, so neither depends on what an earlier run left behind.
std::wstring IniPath() {
    return PropsFolder() + L"\\pelk.ini";
}

// The lines that the settings object holds: as read, and after UpdateFile as written.
class TPropIni : public TMyIniFile {
  public:
    using TMyIniFile::TMyIniFile;
    // Copies Lines in order, so a check can compare what was read with what UpdateFile left, line
    // by line.
    std::vector<std::wstring> AllLines() {
        std::vector<std::wstring> lines;
        for (int i = 0; i < Lines.Count(); ++i)
            lines.push_back(Lines.Get(i));
        return lines;
    }
};

// Ends every line with CR LF, the last one too; it builds the text that AutoWriteCause judges and
// the text shown in failure messages.
std::wstring Joined(const std::vector<std::wstring>& Lines) {
    std::wstring text;
    for (const std::wstring& line : Lines)
        text += line + L"\r\n";
    return text;
}

// The header rule, written out again: trimmed, "[" first, a name before the
// first "]" that is not blank.
bool HeaderName(const std::wstring& Line, std::wstring& Name) {
    // Trace: "  [ A ] x" trims to "[ A ] x", close is 4, the name " A " trims to "A", and the text
    // after "]" is ignored. "[]", "[ ]" and "[A" are not headers.
    const std::wstring line = Trimmed(Line);
    if (line.empty() || line[0] != L'[') return false;
    const size_t close = line.find(L']');
    if (close == std::wstring::npos) return false;
    Name = Trimmed(line.substr(1, close - 1));
    return !Name.empty();
}

// Drops every unit found in Characters and keeps the rest in order: "a=b\r" without "=\r" gives
// "ab".
std::wstring Without(std::wstring Text, const std::wstring& Characters) {
    std::wstring kept;
    for (wchar_t c : Text)
        if (Characters.find(c) == std::wstring::npos) kept += c;
    return kept;
}

// Built with an explicit length of three so the zero is part of the string; built from the literal
// alone, it would stop before the zero.
const std::wstring LineEnds(L"\r\n\0", 3);

// Only a U+FEFF at the very start of the first line is removed; one anywhere else stays.
void DropLeadingMark(std::vector<std::wstring>& Lines) {
    if (!Lines.empty() && Lines[0].starts_with(L'\xFEFF')) Lines[0].erase(0, 1);
}

// ---- any content ----

const std::vector<std::wstring> SectionNames = {L"Option", L"AppList",  L"Bounds", L"A",  L"x",
                                                L"option", L" Option ", L"[A",     L"a=b"};
// "K" and " k " differ from "k" only by case or padding, which the later comparisons handle
// through Trimmed and SameIgnoringCase.
const std::vector<std::wstring> KeyNames = {L"Always", L"SelectKey", L"k",     L"K",
                                            L" k ",    L"a b",       L"x$0024"};

// Strips line ends, zero and "]" so the name neither splits the header line nor closes it early. A
// name left blank becomes "S", since HeaderName does not count a header with a blank name.
std::wstring RandomSection(TPropRandom& Random) {
    std::wstring name =
        Random.Chance(60) ? Random.Pick(SectionNames) : RandomText(Random, {.MaxLength = 10});
    name = Without(name, LineEnds + L"]");
    return Trimmed(name).empty() ? L"S" : name;
}

// Strips line ends, zero and "=" so the whole text stays the key and ends at the separator; "[x"
// then becomes "k[x" under the rule below.
std::wstring RandomKey(TPropRandom& Random) {
    std::wstring key =
        Random.Chance(60) ? Random.Pick(KeyNames) : RandomText(Random, {.MaxLength = 10});
    key = Without(key, LineEnds + L"=");
    // A key line that begins with "[" and holds a "]" is a header: the
    // program's keys never begin so.
    if (Trimmed(key).empty() || Trimmed(key)[0] == L'[') key = L"k" + key;
    return key;
}

// An eight-way choice: two shares go to headers, three to key lines, one to a blank line, one to
// an odd line and one to free text. Each header's name is pushed onto Sections, and half of the
// headers reuse an earlier name, so a file can hold the same section more than once.
std::wstring RandomLine(TPropRandom& Random, std::vector<std::wstring>& Sections) {
    // Zero to two units of padding, all spaces or all tabs.
    auto blanks = [&] { return std::wstring(Random.Below(3), Random.Chance(50) ? L' ' : L'\t'); };
    switch (Random.Below(8)) {
    case 0:
    case 1: {
        std::wstring name =
            Random.Chance(50) && !Sections.empty() ? Random.Pick(Sections) : RandomSection(Random);
        Sections.push_back(name);
        std::wstring tail =
            Random.Chance(20) ? Without(RandomText(Random, {.MaxLength = 6}), LineEnds) : L"";
        // The tail after "]" lets a header carry trailing text, which HeaderName ignores.
        return blanks() + L"[" + blanks() + name + blanks() + L"]" + tail;
    }
    case 2:
    case 3:
    case 4:
        // The value has line ends removed but may still hold "=", "[" or "]".
        return blanks() + RandomKey(Random) + blanks() + L"=" +
               Without(RandomText(Random, {.MaxLength = 12}), LineEnds);
    case 5:
        return Random.Chance(50) ? L"" : blanks();
    case 6: {
        const wchar_t* const odd[] = {L"[]", L"[ ]", L"[A", L"=x", L";note", L"[[A]]", L"]A["};
        // Below(7) matches the seven entries.
        return odd[Random.Below(7)];
    }
    default:
        return Without(RandomText(Random, {.MaxLength = 16}), LineEnds);
    }
}

// Picks the file's encoding: three shares for the ANSI code page, then UTF-8 with and without a
// mark, then UTF-16 in each byte order with a mark half the time. The result of SystemEncode is
// ignored, so text that does not fit the ANSI code page still leaves whatever bytes the conversion
// produced.
std::string Encoded(TPropRandom& Random, const std::wstring& Text) {
    std::string bytes;
    switch (Random.Below(7)) {
    case 0:
    case 1:
    case 2:
        SystemEncode(CP_ACP, Text, bytes);
        return bytes;
    case 3:
        SystemEncode(CP_UTF8, Text, bytes);
        return "\xEF\xBB\xBF" + bytes;
    case 4:
        SystemEncode(CP_UTF8, Text, bytes);
        return bytes;
    case 5:
        return (Random.Chance(50) ? "\xFF\xFE" : "") + Utf16Bytes(Text, false);
    default:
        return (Random.Chance(50) ? "\xFE\xFF" : "") + Utf16Bytes(Text, true);
    }
}

// Texts hold, in order, the section, the key and the value that CheckAnyContent reads at indexes 0
// to 2. Most inputs are up to 19 generated lines with mixed line breaks. Raw-byte inputs leave
// sections empty, so the section to write is always freshly drawn.
TPropInput AnyContent(TPropRandom& Random) {
    TPropInput input;
    std::vector<std::wstring> sections;
    if (Random.Chance(15)) {
        input.Bytes = RandomBytes(Random, 200);
    } else {
        std::wstring text;
        for (size_t n = Random.Below(20); n > 0; --n) {
            const wchar_t* const breaks[] = {L"\r\n", L"\r\n", L"\n", L"\r"};
            text += RandomLine(Random, sections) + breaks[Random.Below(4)];
        }
        // Removing the last unit either shortens a final CR LF to CR or drops a lone final break,
        // so the last line may end without one.
        if (Random.Chance(30) && !text.empty()) text.resize(text.size() - 1);
        // Stray bytes may then go in at any offset up to the end, splitting a UTF-16 unit or a
        // UTF-8 sequence.
        input.Bytes = Encoded(Random, text);
        // A few stray bytes anywhere.
        if (Random.Chance(10))
            input.Bytes.insert(Random.Below(input.Bytes.size() + 1), RandomBytes(Random, 4));
    }
    std::wstring section =
        Random.Chance(60) && !sections.empty() ? Random.Pick(sections) : RandomSection(Random);
    // Padding the name checks that the section is found by its trimmed name.
    if (Random.Chance(20)) section = L" " + section + L"\t";
    input.Texts.push_back(section);
    input.Texts.push_back(RandomKey(Random));
    // An empty value is expected to read back as missing, not as empty.
    input.Texts.push_back(Random.Chance(5) ? L"" : Without(RandomText(Random), LineEnds));
    return input;
}

// The reads a caller may make of any file; none may fail.
void ReadEverything(TMyIniFile& Ini, const std::wstring& Key) {
    // Calls every read on up to the first six sections and discards the results. Only ERangeError
    // is caught, and a throw from ReadInteger skips ReadBool for that section; any other exception
    // leaves this function.
    TMyWStrings sections;
    Ini.ReadSections(sections);
    for (int i = 0; i < sections.Count() && i < 6; ++i) {
        const std::wstring name = sections.Get(i);
        TMyWStrings list;
        Ini.ReadSectionValues(name, list);
        Ini.ReadSectionLines(name, list);
        Ini.ReadSection(name, list);
        Ini.SectionExists(name);
        Ini.ReadString(name, Key, L"");
        try {
            Ini.ReadInteger(name, Key, 7);
            Ini.ReadBool(name, Key, true);
        } catch (const ERangeError&) {
            // Documented for a value outside 32 bits.
        }
        Ini.ReadFloat(name, Key, 1.5);
    }
}

// The steps run in a fixed order: write the file, load it, locate the first section with the name,
// read everything, note the section's other values, write the key and read it in memory, save,
// reload from disk. The reload is then checked four ways: it equals what was saved, the lines
// outside the section come first unchanged, the written key reads back, and every other key keeps
// its value.
TPropVerdict CheckAnyContent(const TPropInput& Input) {
    const std::wstring& section = Input.Texts.at(0);
    const std::wstring& key = Input.Texts.at(1);
    const std::wstring& value = Input.Texts.at(2);
    // Headers are matched by trimmed name, as HeaderName gives it.
    const std::wstring wanted = Trimmed(section);
    const std::wstring missing = L"\x0001missing";
    // A read of an absent key returns missing, and an empty value is expected to read as missing
    // rather than as empty.
    const std::wstring expected = value.empty() ? missing : value;
    if (!PutFile(IniPath(), Input.Bytes)) return Fail("set-up", "cannot write pelk.ini");

    TPropIni ini(IniPath(), tkAuto);
    // The file's lines as the settings object read them, and where the
    // section to be written lies among them (the first of its name).
    std::vector<std::wstring> original = ini.AllLines();
    // first and last bound the first section named wanted; both stay -1 when there is none, and
    // then every original line is kept.
    int first = -1;
    int last = -1;
    int sameName = 0;
    for (size_t i = 0; i < original.size(); ++i) {
        std::wstring name;
        if (!HeaderName(original[i], name)) continue;
        // The next header of any name after first closes the range. Trace: [A], k=1, [B], x=2 with
        // wanted A gives first 0 and last 1. sameName counts every header with the name,
        // duplicates included.
        if (first >= 0 && last < 0) last = static_cast<int>(i) - 1;
        if (SameIgnoringCase(name, wanted) && sameName++ == 0) first = static_cast<int>(i);
    }
    // A section that runs to the end of the file ends at the last line.
    if (first >= 0 && last < 0) last = static_cast<int>(original.size()) - 1;

    // The reads run on the file exactly as loaded, before any write changes it.
    ReadEverything(ini, key);
    std::vector<std::wstring> others; // "name=value" of the section's other keys
    TMyWStrings values;
    // Uses section as given, padding included, the same as the write below.
    ini.ReadSectionValues(section, values);
    for (int i = 0; i < values.Count(); ++i)
        others.push_back(values.Get(i));

    ini.WriteString(section, key, value);
    // Reading from memory before UpdateFile keeps this check apart from anything lost in saving or
    // reloading.
    const std::wstring now = ini.ReadString(section, key, missing);
    if (now != expected)
        return Fail("settings: read after write",
                    "wrote " + Show(value) + ", read " + Show(now) + " before saving");
    ini.UpdateFile();
    // Taken after UpdateFile: the lines as the object writes them.
    std::vector<std::wstring> written = ini.AllLines();

    // A U+FEFF at the very start of the file is its mark, written as none.
    TPropIni reread(IniPath(), tkAuto);
    // A second object loads the saved file fresh with tkAuto.
    const std::vector<std::wstring> after = reread.AllLines();
    // original drops its mark as well, so the kept lines compare by text alone.
    DropLeadingMark(original);
    DropLeadingMark(written);
    // AutoWriteCause names why the saved text did not reload, and the message shows both texts.
    if (after != written)
        return Fail(AutoWriteCause(Joined(written)), "the saved file reads back as " +
                                                         Show(Joined(after)) + ", not as written " +
                                                         Show(Joined(written)));

    // kept is the original with the section's range removed. The check requires the reloaded lines
    // to begin with kept in order and the next line to be a header named wanted, so the written
    // section is expected after all other lines. With [A], k=1, [B], x=2 and wanted A, kept is
    // [B], x=2, and after must go on with an A header.
    std::vector<std::wstring> kept;
    for (size_t i = 0; i < original.size(); ++i)
        if (static_cast<int>(i) < first || static_cast<int>(i) > last) kept.push_back(original[i]);
    std::wstring header;
    if (after.size() <= kept.size() || !std::equal(kept.begin(), kept.end(), after.begin()) ||
        !HeaderName(after[kept.size()], header) || !SameIgnoringCase(header, wanted))
        return Fail("settings: other lines",
                    "the lines outside section " + Show(wanted) + " did not keep their text: " +
                        Show(Joined(original)) + " became " + Show(Joined(after)));

    // With two sections of the name, reads find the older one: as documented.
    if (sameName >= 2) return Pass();
    // Read from the reloaded file, where an empty value is expected to come back as missing.
    const std::wstring back = reread.ReadString(section, key, missing);
    if (back != expected)
        return Fail("settings: value", "wrote " + Show(value) + " to " + Show(key) +
                                           ", read back " + Show(back) + " from " +
                                           Show(Joined(after)));
    // Each earlier "name=value" is split at its first "="; the written key is skipped by a
    // trimmed, case-ignoring match, and every other key must still read its old value, with an
    // empty one read as missing.
    for (const std::wstring& line : others) {
        const size_t eq = line.find(L'=');
        const std::wstring name = Trimmed(line.substr(0, eq));
        if (SameIgnoringCase(name, Trimmed(key))) continue;
        const std::wstring old = line.substr(eq + 1);
        const std::wstring now = reread.ReadString(section, name, missing);
        if (now != (old.empty() ? missing : old))
            return Fail("settings: other keys",
                        "key " + Show(name) + " was " + Show(old) + ", now reads " + Show(now));
    }
    return Pass();
}

// ---- the program's settings ----

class TNoSystem : public TMyCheckSystem {
  public:
    // Every override does nothing or returns zero, empty, null or false, so the program runs
    // without touching windows, processes, power requests or the mouse.
    void SetTimerEnabled(bool) override {}
    void EnumTopLevelWindows(WNDENUMPROC, LPARAM) override {}
    DWORD WindowProcessId(HWND) override { return 0; }
    std::wstring ProcessExeName(DWORD) override { return {}; }
    HANDLE CreatePowerRequest(const std::wstring&) override { return nullptr; }
    bool SetPowerRequest(HANDLE, POWER_REQUEST_TYPE) override { return false; }
    bool ClearPowerRequest(HANDLE, POWER_REQUEST_TYPE) override { return false; }
    void ClosePowerRequest(HANDLE) override {}
    void SetExecutionState(EXECUTION_STATE) override {}
    void MouseEvent(DWORD, DWORD, DWORD, DWORD, ULONG_PTR) override {}
    void RepaintAppList() override {}
};

// The roots include a relative start, a bare drive and a root without a drive.
std::wstring RandomPath(TPropRandom& Random) {
    const wchar_t* const roots[] = {L"Q:\\", L"Q:\\Program Files\\",       L"",
                                    L"Q:",   L"Q:\\Users\\\x9AD9\x6A4B\\", L"\\Q\\"};
    // Now and then a path that looks like a section header.
    std::wstring path = Random.Chance(1) ? L"[Tools]\\" : roots[Random.Below(std::size(roots))];
    for (size_t n = 1 + Random.Below(3); n > 0; --n) {
        std::wstring part =
            Without(RandomText(Random, {.MaxLength = 10, .LineBreaks = false, .Controls = false}),
                    L"\\/*?");
        // "." and ".." name folders that exist.
        if (part.find_first_not_of(L". ") == std::wstring::npos) part += L"x";
        path += part + (n > 1 ? L"\\" : L"");
    }
    if (Random.Chance(50)) path += L".exe";
    // Trimmed removes blanks at both ends, such as spaces left at the end of the last part; a name
    // ending in .lnk in any case then gets an "x", so "a.LNK" becomes "a.LNKx".
    path = Trimmed(path);
    // A shortcut would be followed to its target.
    if (path.size() >= 4 && SameIgnoringCase(path.substr(path.size() - 4), L".lnk")) path += L"x";
    return path.empty() ? L"x" : path;
}

// Texts hold up to nine paths to register. Numbers[0] is the Always flag as 0 or 1, and Numbers[1]
// is SelectKey, half the time in -3..3 and otherwise anywhere in int.
TPropInput ProgramSettings(TPropRandom& Random) {
    TPropInput input;
    for (size_t n = Random.Below(10); n > 0; --n)
        input.Texts.push_back(RandomPath(Random));
    input.Numbers.push_back(Random.Chance(50) ? 1 : 0);
    input.Numbers.push_back(Random.Chance(50) ? Random.Between(-3, 3)
                                              : Random.Between(INT_MIN, INT_MAX));
    return input;
}

// A null entry is listed as "?", so it still counts and still differs from a real path.
std::vector<std::wstring> RegisteredPaths(TMyProgram& Program) {
    std::vector<std::wstring> paths;
    TMyFileInfoList& list = Program.Lists().AppList();
    for (int i = 0; i < list.Count(); ++i) {
        const T_FileInfo* entry = list.Info(i);
        paths.push_back(entry ? entry->Path : L"?");
    }
    return paths;
}

TPropVerdict CheckProgramSettings(const TPropInput& Input) {
    // Deleting the file first means the saved file holds only what this program writes.
    DeleteFileW(IniPath().c_str());
    // Where the form is placed is not what this property is about.
    TOneMonitor monitor;
    TNoSystem system;
    TBoundsHolder bounds;
    const bool always = Input.Numbers.at(0) != 0;
    const int selectKey = static_cast<int>(Input.Numbers.at(1));
    std::vector<std::wstring> registered;
    {
        // The first program lives in its own block, so it is destroyed after Save and before the
        // second one loads the same file.
        TMyProgram program(system, bounds, IniPath());
        program.Check().SetAlways(always);
        program.Lists().SelectKey = selectKey;
        for (const std::wstring& path : Input.Texts)
            program.Lists().AddFile(path);
        // Compared later against the list as it stands after AddFile, not against the raw inputs.
        registered = RegisteredPaths(program);
        program.Settings().Save();
    }
    TMyProgram loaded(system, bounds, IniPath());
    loaded.Settings().Load();
    const std::vector<std::wstring> back = RegisteredPaths(loaded);
    if (back != registered) {
        // The cause is judged on text shaped like an [Option] section of the registered paths; a
        // path that HeaderName reads as a header replaces that cause.
        std::string cause = AutoWriteCause(L"[Option]\r\n" + Joined(registered));
        for (const std::wstring& path : registered) {
            std::wstring name;
            if (HeaderName(path, name)) cause = "issue 8: a path read as a section header";
        }
        return Fail(cause,
                    "registered " + Show(Joined(registered)) + ", loaded " + Show(Joined(back)));
    }
    const bool loadedAlways = loaded.Check().Always();
    const int loadedKey = loaded.Lists().SelectKey;
    // Both options must come back exactly, including a SelectKey at INT_MIN or INT_MAX.
    if (loadedAlways != always || loadedKey != selectKey)
        return Fail("settings: options", "Always " + std::to_string(always) + " SelectKey " +
                                             std::to_string(selectKey) + " came back as " +
                                             std::to_string(loadedAlways) + " " +
                                             std::to_string(loadedKey));
    return Pass();
}

} // namespace

// Each property pairs a name and a description with its generator and its check.
void AddSettingsProperties(std::vector<TProperty>& List) {
    List.push_back({"settings.anycontent",
                    "any file loads without a crash; a key written reads back as written, and "
                    "every line outside its section keeps its text",
                    AnyContent, CheckAnyContent});
    List.push_back({"settings.registered",
                    "the registered list of any paths, \"Always\" and \"SelectKey\" load back "
                    "from a save as they were",
                    ProgramSettings, CheckProgramSettings});
}
