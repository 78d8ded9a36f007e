/*
 * Holds a settings file as a list of text lines and serves reads and writes of sections and keys
 * from it. The constructor loads the file, strips extra byte-order marks, folds sections of one
 * name into the first, and builds SectionIndex, a table of section names and header line numbers
 * that FindSection scans on each lookup. Single keys go through one cached section (CachedSection,
 * CachedLines). SelectSection loads it, and FlushCache writes it back as a whole section at the
 * end of Lines: before another section is cached, before whole-section writes and before a save.
 * Changes to Lines are followed by BuildSectionIndex, since the index holds line numbers. Save or
 * the destructor writes the text back only when FileModified is set.
 */
#include "lib/myIniFile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cwchar>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "lib/myErrors.h"
#include "lib/myFile.h"
#include "lib/myInteger.h"
#include "lib/myHandle.h"
#include "lib/myString.h"
#include "lib/myTextFile.h"

namespace {

// Joins a section name to its header's line number in each SectionIndex entry; readers split at
// the last one, so a name holding this character still parses.
constexpr wchar_t kIndexSeparator = L'\x0001';

// Text before the first "=", trimmed; empty without one.
std::wstring NamePart(const std::wstring& Line) {
    const size_t eq = Line.find(L'=');
    if (eq == std::wstring::npos) return {};
    return TrimText(Line.substr(0, eq));
}

// Everything after the first "=", untrimmed, so "a=b=c" gives "b=c"; empty when there is no "=".
std::wstring ValuePart(const std::wstring& Line) {
    const size_t eq = Line.find(L'=');
    return eq == std::wstring::npos ? std::wstring() : Line.substr(eq + 1);
}

// The one notion of equal names used for sections and keys: a locale comparison that ignores case.
bool SameName(const std::wstring& A, const std::wstring& B) {
    return CompareLocaleText(A, B, NORM_IGNORECASE) == 0;
}

// Names seen so far, in the same order of comparison as SameName, so that a
// large section is cleaned in n log n rather than n squared.
struct TNameLess {
    // Treats a CompareLocaleText result of -1 as "before", so that a set with this order finds a
    // name that SameName would match.
    bool operator()(const std::wstring& A, const std::wstring& B) const {
        return CompareLocaleText(A, B, NORM_IGNORECASE) == -1;
    }
};
using TNameSet = std::set<std::wstring, TNameLess>;

// The name of a header line such as " [ Name ] rest"; false for any other line.
bool HeaderName(const std::wstring& Line, std::wstring& Name) {
    // Example: " [ Main ] x" trims to "[ Main ] x"; the "]" is at 7, substr(1, 6) is " Main ", and
    // the name is "Main". "[]" and "[ ]" give an empty name and are no header.
    const std::wstring line = TrimText(Line);
    if (line.empty() || line[0] != L'[') return false;
    const size_t close = line.find(L']');
    if (close == std::wstring::npos) return false;
    Name = TrimText(line.substr(1, close - 1));
    return !Name.empty();
}

// A line that a cleaned section keeps: not blank, and with a name.
bool HasName(const std::wstring& Line) {
    // A line such as "=x" has an empty name and is dropped like a blank one.
    return !TrimText(Line).empty() && !NamePart(Line).empty();
}

// A copy, because Fill clears the list that the items came from before refilling it.
std::vector<std::wstring> ItemsOf(TMyWStrings& List) {
    std::vector<std::wstring> items;
    const int n = List.Count();
    items.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        items.push_back(List.Get(i));
    return items;
}

// Without blank lines and lines without a name, and for each name (ignoring
// case) only its last line, in the order of Items.
std::vector<std::wstring> Cleaned(std::vector<std::wstring> Items) {
    // Walks backwards, so the first insert of a name is its last line. For "a=1", "", "A=2",
    // "b=3": b and A are inserted and kept, the blank line fails HasName, and "a" is already in
    // the set under "A", so the result is "A=2", "b=3".
    std::vector<bool> keep(Items.size(), false);
    TNameSet seen;
    for (size_t i = Items.size(); i-- > 0;)
        keep[i] = HasName(Items[i]) && seen.insert(NamePart(Items[i])).second;
    std::vector<std::wstring> cleaned;
    for (size_t i = 0; i < Items.size(); ++i)
        if (keep[i]) cleaned.push_back(std::move(Items[i]));
    return cleaned;
}

void Fill(TMyWStrings& List, const std::vector<std::wstring>& Items) {
    // Batches the clear and the adds into one update of List.
    TMyUpdateScope<TMyWStrings> update(List);
    List.Clear();
    for (const std::wstring& item : Items)
        List.Add(item);
}

} // namespace

// Checks a line with HeaderName and throws the name away.
bool IsSectionHeader(const std::wstring& Line) {
    std::wstring name;
    return HeaderName(Line, name);
}

// ---------------------------------------------------------------------------
// Life

TMyIniFile::TMyIniFile() : TMyIniFile(tkAuto) {}

TMyIniFile::TMyIniFile(TTextKind Kind) : TMyIniFile(ChangeExt(GetAppExeName(), L".ini"), Kind) {}

// When the file is absent or unreadable, Lines stays empty and the object starts with no sections,
// while FRead records why.
TMyIniFile::TMyIniFile(const std::wstring& FileName, TTextKind Kind)
    : FileName(FileName), LoadKind(Kind), SaveKind(Kind) {
    std::wstring text;
    FRead = LoadTextFile(FileName, LoadKind, text);
    if (FRead.State != TFileReadState::Read) return;
    Lines.SetText(text);
    // Further byte-order marks (an editor that added one to a file that had
    // one) would hide the first section, which a save unhides: its old values
    // would then win over the ones saved.
    if (Lines.Count() > 0 && Lines.Get(0).starts_with(L'\xFEFF')) {
        const std::wstring first = Lines.Get(0);
        // find_first_not_of gives npos for a line of nothing but marks; the min turns that into
        // size(), so such a line becomes empty.
        Lines.Put(0, first.substr(std::min(first.find_first_not_of(L'\xFEFF'), first.size())));
    }
    // Must come before the index is built: FindSection stops at the first entry that matches, so a
    // second header of the same name would never be reached.
    MergeDuplicateSections();
    BuildSectionIndex();
    // Taken once here, so ReadAnySection reports the file as read, not as later changed.
    ReadSections(FReadSections);
}

// UpdateFile may throw through Save's list and file work.
TMyIniFile::~TMyIniFile() {
    try {
        UpdateFile();
    } catch (...) {
        // Nothing may leave a destructor; Save tells a caller who wants to know.
    }
}

bool TMyIniFile::UpdateFile() {
    if (!FileModified) return false;
    Save();
    // Attempted, whatever came of it; a file that could not be read was not.
    return FRead.State != TFileReadState::Unreadable;
}

DWORD TMyIniFile::Save() {
    if (!FileModified) return ERROR_SUCCESS;
    // FlushCache goes through ReplaceSection, which sets FileModified again. Clearing the flag
    // after it keeps the destructor from writing the same text a second time.
    FlushCache();
    FileModified = false;
    // The file is there but could not be read: writing would replace
    // settings we never saw.
    if (FRead.State == TFileReadState::Unreadable) return FRead.Error;
    // Keeps the system from showing its critical-error dialog for a drive that is not ready; the
    // error comes back as a code instead.
    TMyErrorModeScope errorMode(SEM_FAILCRITICALERRORS);
    return ReplaceTextFileError(FileName, Lines.GetText(), SaveKind);
}

bool TMyIniFile::ReadAnySection(const std::vector<std::wstring>& Sections) {
    // Compares against the names captured by the constructor, trimming each wanted name first.
    for (int i = 0; i < FReadSections.Count(); ++i)
        for (const std::wstring& section : Sections)
            if (SameName(FReadSections.Get(i), TrimText(section))) return true;
    return false;
}

std::wstring TMyIniFile::BackupFileName() const {
    return FileName + L".bak";
}

DWORD TMyIniFile::BackUp() {
    TMyErrorModeScope errorMode(SEM_FAILCRITICALERRORS);
    // One copy, the latest: an older one is replaced.
    if (CopyFileW(FileName.c_str(), BackupFileName().c_str(), FALSE)) return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    // A failed copy that leaves no last error still reports a failure code, never ERROR_SUCCESS.
    return error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : error;
}

// ---------------------------------------------------------------------------
// The text model

void TMyIniFile::MergeDuplicateSections() {
    // The header lines, and for each name the indexes of its headers, names
    // in the order in which they first appear.
    std::vector<int> headers;
    std::vector<std::vector<size_t>> groups;
    std::map<std::wstring, size_t, TNameLess> byName;
    bool doubled = false;
    std::wstring name;
    const int n = Lines.Count();
    for (int i = 0; i < n; ++i) {
        if (!HeaderName(Lines.Get(i), name)) continue;
        // The map gives each name, case ignored, the index of its group. Example: headers "[A]",
        // "[B]", "[a]" make groups A: {0, 2}, B: {1}, with doubled set by "[a]".
        auto [it, added] = byName.try_emplace(name, groups.size());
        if (added) groups.emplace_back();
        doubled = doubled || !added;
        groups[it->second].push_back(headers.size());
        headers.push_back(i);
    }
    // Past this point there are at least two headers, so headers.front() exists.
    if (!doubled) return;
    // A section runs to the line before the next header.
    auto lastOf = [&](size_t Header) {
        return Header + 1 < headers.size() ? headers[Header + 1] - 1 : n - 1;
    };
    const TMyBackingList& all = Lines.Backing();
    TMyStringList merged;
    merged.SetCapacity(all.Count());
    // Lines before the first header are kept first, unchanged.
    for (int i = 0; i < headers.front(); ++i)
        merged.Add(all.Get(i));
    for (const std::vector<size_t>& group : groups) {
        // Only the first header of each group is kept. With "[A]", "k=1", "[B]", "m=2", "[a]",
        // "k=3" the result is "[A]", "k=1", "k=3", "[B]", "m=2": the later k=3 is what a cleaned
        // read keeps.
        merged.Add(all.Get(headers[group.front()]));
        for (size_t header : group)
            for (int i = headers[header] + 1; i <= lastOf(header); ++i)
                merged.Add(all.Get(i));
    }
    Lines.AssignNarrow(merged);
}

// One entry per header line, in file order, which FindSection relies on to find where a section
// ends.
void TMyIniFile::BuildSectionIndex() {
    TMyUpdateScope<TMyWStrings> update(SectionIndex);
    SectionIndex.Clear();
    std::wstring name;
    const int n = Lines.Count();
    for (int i = 0; i < n; ++i)
        if (HeaderName(Lines.Get(i), name))
            SectionIndex.Add(name + kIndexSeparator + DecimalText(i));
}

bool TMyIniFile::FindSection(const std::wstring& Section, int& First, int& Last) {
    // -1 for both when the section is not found.
    First = -1;
    Last = -1;
    const std::wstring wanted = TrimText(Section);
    const int n = SectionIndex.Count();
    // The number follows the last separator: a section name may hold one too.
    auto lineOf = [this](int Entry) {
        const std::wstring item = SectionIndex.Get(Entry);
        return static_cast<int>(ParseInt64(item.substr(item.rfind(kIndexSeparator) + 1), false));
    };
    for (int i = 0; i < n; ++i) {
        const std::wstring item = SectionIndex.Get(i);
        if (!SameName(TrimText(item.substr(0, item.rfind(kIndexSeparator))), wanted)) continue;
        First = lineOf(i);
        // A section ends on the line before the next header, or on the file's last line for the
        // final section. First is the header itself, so the body is First + 1 to Last.
        Last = i + 1 < n ? lineOf(i + 1) - 1 : Lines.Count() - 1;
        return true;
    }
    return false;
}

bool TMyIniFile::IsCached(const std::wstring& Section) const {
    return !CachedSection.empty() && SameName(CachedSection, TrimText(Section));
}

void TMyIniFile::DropCache() {
    CachedSection.clear();
    CacheModified = false;
}

// Removes the header and body lines but leaves the index stale; callers rebuild it.
void TMyIniFile::RemoveSectionLines(const std::wstring& Section) {
    int first = 0;
    int last = 0;
    if (FindSection(Section, first, last)) {
        // Rebuilt in one pass: deleting line by line from the middle of a
        // large file would move the rest of it once for every line.
        const TMyBackingList& all = Lines.Backing();
        TMyStringList kept;
        kept.SetCapacity(all.Count() - (last - first + 1));
        for (int i = 0; i < all.Count(); ++i)
            if (i < first || i > last) kept.Add(all.Get(i));
        Lines.AssignNarrow(kept);
    }
    // The cache is dropped even when the section is not in Lines, so nothing cached under this
    // name can be written back later.
    if (IsCached(Section)) DropCache();
}

void TMyIniFile::CleanSection(TMyWStrings& List) {
    Fill(List, Cleaned(ItemsOf(List)));
}

void TMyIniFile::CopySection(const std::wstring& Section, TMyWStrings& List, bool Raw) {
    std::vector<std::wstring> items;
    int first = 0;
    int last = 0;
    if (IsCached(Section)) {
        // The cache is read in place of the file, because it may hold writes that have not been
        // flushed yet.
        items = ItemsOf(CachedLines);
    } else if (FindSection(Section, first, last)) {
        for (int i = first + 1; i <= last; ++i)
            items.push_back(Lines.Get(i));
    }
    Fill(List, items);
    // An empty section skips the cleaning pass.
    if (!Raw && !items.empty()) CleanSection(List);
}

void TMyIniFile::ReplaceSection(const std::wstring& Section, TMyWStrings& List, bool Raw) {
    // Section may be CachedSection itself, which dropping the cache clears.
    const std::wstring name = Section;
    FileModified = true;
    // The old lines are removed, and the new header and lines are appended at the end of the file.
    if (SectionExists(name)) RemoveSectionLines(name);
    // Also when the section is new: a cache taken while it did not exist
    // yet would go on reading it as empty.
    if (IsCached(name)) DropCache();
    const std::vector<std::wstring> items = ItemsOf(List);
    {
        TMyUpdateScope<TMyWStrings> update(Lines);
        Lines.Add(L"[" + name + L"]");
        if (Raw) {
            for (const std::wstring& item : items)
                Lines.Add(item);
        } else {
            TNameSet seen;
            for (const std::wstring& item : items)
                if (HasName(item) && seen.insert(NamePart(item)).second) Lines.Add(item);
            // A blank line after a cleaned section separates it from whatever is appended next.
            Lines.Add(std::wstring());
        }
    }
    // What was cached has now reached Lines.
    CacheModified = false;
    // Needed because removing and appending moved header lines.
    BuildSectionIndex();
}

void TMyIniFile::SelectSection(const std::wstring& Section) {
    if (!CachedSection.empty()) {
        if (IsCached(Section)) return;
        // Any unsaved writes to the previous section go into Lines before the cache is refilled.
        FlushCache();
    }
    CopySection(Section, CachedLines, false);
    // Stored trimmed, so that IsCached's comparison against a trimmed name matches.
    CachedSection = TrimText(Section);
}

void TMyIniFile::FlushCache() {
    if (!CacheModified) return;
    // Moves the cached section to the end of the file, even if only one key changed.
    ReplaceSection(CachedSection, CachedLines, false);
    CacheModified = false;
}

// ---------------------------------------------------------------------------
// Sections

bool TMyIniFile::SectionExists(const std::wstring& Section) {
    int first = 0;
    int last = 0;
    return FindSection(Section, first, last);
}

void TMyIniFile::ReadSections(TMyWStrings& List) {
    TMyUpdateScope<TMyWStrings> update(List);
    List.Clear();
    const int n = SectionIndex.Count();
    for (int i = 0; i < n; ++i) {
        const std::wstring item = SectionIndex.Get(i);
        List.Add(item.substr(0, item.rfind(kIndexSeparator)));
    }
}

void TMyIniFile::ReadSection(const std::wstring& Section, TMyWStrings& List) {
    // Reads the cleaned "Name=Value" lines, then cuts each down to its name.
    ReadSectionValues(Section, List);
    for (int i = 0; i < List.Count(); ++i)
        List.Put(i, NamePart(List.Get(i)));
}

void TMyIniFile::EraseSection(const std::wstring& Section) {
    // A section that exists is removed from Lines. RemoveSectionLines also drops a cache of it.
    if (SectionExists(Section)) {
        FileModified = true;
        RemoveSectionLines(Section);
        BuildSectionIndex();
    } else if (IsCached(Section)) {
        // Only written so far: what was written must not reach the file.
        DropCache();
    }
}

void TMyIniFile::ReadSectionValues(const std::wstring& Section, TMyWStrings& List) {
    // A blank section name clears List rather than leaving its old contents.
    if (TrimText(Section).empty()) return Fill(List, {});
    CopySection(Section, List, false);
}

void TMyIniFile::WriteSectionValues(const std::wstring& Section, TMyWStrings& List) {
    // "[]" is no header: its lines would join the section above it.
    if (TrimText(Section).empty()) return;
    // Flushed first, so a pending cached write cannot later overwrite the section written here.
    FlushCache();
    ReplaceSection(Section, List, false);
}

void TMyIniFile::ReadSectionValues(const std::wstring& Section, TMyBackingList& List) {
    // Wraps the backing list so that the TMyWStrings version does the work.
    TMyWStrings over(&List);
    ReadSectionValues(Section, over);
}

void TMyIniFile::WriteSectionValues(const std::wstring& Section, TMyBackingList& List) {
    TMyWStrings over(&List);
    WriteSectionValues(Section, over);
}

void TMyIniFile::ReadSectionLines(const std::wstring& Section, TMyWStrings& List) {
    if (TrimText(Section).empty()) return Fill(List, {});
    // Raw: blank and duplicate lines come back as they stand in the file.
    CopySection(Section, List, true);
}

void TMyIniFile::WriteSectionLines(const std::wstring& Section, TMyWStrings& List) {
    if (TrimText(Section).empty()) return;
    // Also set by ReplaceSection.
    FileModified = true;
    FlushCache();
    ReplaceSection(Section, List, true);
}

void TMyIniFile::ReadSectionLines(const std::wstring& Section, TMyBackingList& List) {
    TMyWStrings over(&List);
    ReadSectionLines(Section, over);
}

void TMyIniFile::WriteSectionLines(const std::wstring& Section, TMyBackingList& List) {
    TMyWStrings over(&List);
    WriteSectionLines(Section, over);
}

// ---------------------------------------------------------------------------
// Values

std::wstring TMyIniFile::ReadString(const std::wstring& Section, const std::wstring& Key,
                                    const std::wstring& Default) {
    if (TrimText(Section).empty()) return Default;
    // Loads the section into the cache, writing back any other section that was pending.
    SelectSection(Section);
    const int index = CachedLines.IndexOfName(TrimText(Key));
    if (index < 0) return Default;
    const std::wstring value = ValuePart(CachedLines.Get(index));
    // An empty value counts as missing.
    return value.empty() ? Default : value;
}

void TMyIniFile::WriteString(const std::wstring& Section, const std::wstring& Key,
                             const std::wstring& Value) {
    if (TrimText(Section).empty()) return;
    // Only the cache changes here. Lines gets the new line when the cache is flushed.
    FileModified = true;
    SelectSection(Section);
    CacheModified = true;
    const std::wstring key = TrimText(Key);
    const std::wstring line = key + L"=" + Value;
    // Replaces the existing key's line in place; a new key goes to the end of the section.
    const int index = CachedLines.IndexOfName(key);
    if (index >= 0)
        CachedLines.Put(index, line);
    else
        CachedLines.Add(line);
}

int TMyIniFile::ReadInteger(const std::wstring& Section, const std::wstring& Key, int Default) {
    // The default goes in as decimal text, so a missing key parses back to Default. ParseInt64
    // reads leniently and gives 0 for text that is no number.
    const int64_t value = ParseInt64(ReadString(Section, Key, DecimalText(Default)), false);
    if (value < INT_MIN || value > INT_MAX) throw ERangeError("settings value outside 32 bits");
    return static_cast<int>(value);
}

void TMyIniFile::WriteInteger(const std::wstring& Section, const std::wstring& Key, int Value) {
    WriteString(Section, Key, DecimalText(Value));
}

bool TMyIniFile::ReadBool(const std::wstring& Section, const std::wstring& Key, bool Default) {
    return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

void TMyIniFile::ReadBoolVar(const std::wstring& Section, const std::wstring& Key, bool& Value) {
    // The variable's current value serves as the default.
    Value = ReadInteger(Section, Key, Value ? 1 : 0) != 0;
}

void TMyIniFile::WriteBool(const std::wstring& Section, const std::wstring& Key, bool Value) {
    WriteInteger(Section, Key, Value ? 1 : 0);
}

// ---------------------------------------------------------------------------
// Rectangles

void TMyIniFile::ReadRect(const std::wstring& Section, const std::wstring& Prefix, RECT& R,
                          const RECT& Default) {
    // Filled in a local so that R is left unchanged if a ReadInteger throws.
    RECT r;
    r.left = ReadInteger(Section, Prefix + L"_Left", Default.left);
    r.top = ReadInteger(Section, Prefix + L"_Top", Default.top);
    r.right = ReadInteger(Section, Prefix + L"_Right", Default.right);
    r.bottom = ReadInteger(Section, Prefix + L"_Bottom", Default.bottom);
    R = r;
}

void TMyIniFile::WriteRect(const std::wstring& Section, const std::wstring& Prefix, const RECT& R) {
    WriteInteger(Section, Prefix + L"_Left", R.left);
    WriteInteger(Section, Prefix + L"_Top", R.top);
    WriteInteger(Section, Prefix + L"_Right", R.right);
    WriteInteger(Section, Prefix + L"_Bottom", R.bottom);
}

void TMyIniFile::ReadControlBounds(const TMyBoundsControl& Control, RECT& R) {
    // Keys are named after the control, in the shared "Bounds" section.
    ReadRect(L"Bounds", Control.GetName(), R, Control.GetBoundsRect());
}

void TMyIniFile::WriteControlBounds(const TMyBoundsControl& Control) {
    WriteRect(L"Bounds", Control.GetName(), Control.GetBoundsRect());
}

void TMyIniFile::ReadFormBounds(const std::wstring& Section, const TMyBoundsControl& Form,
                                RECT& R) {
    ReadRect(Section, Form.GetName(), R, Form.GetBoundsRect());
}

void TMyIniFile::FitFormBounds(const std::wstring& Section, const TMyBoundsControl& Form, RECT& R) {
    ReadFormBounds(Section, Form, R);
    // Fitted after reading, so a saved position from a monitor setup that has since changed still
    // lands on screen.
    R = FitRectToWorkArea(R);
}

void TMyIniFile::RestoreFormBounds(const std::wstring& Section, TMyBoundsControl& Form) {
    RECT r;
    FitFormBounds(Section, Form, r);
    Form.SetBoundsRect(r);
}

void TMyIniFile::RestoreFormBounds(TMyBoundsControl& Form) {
    // Uses the same "Bounds" section as the control bounds.
    RestoreFormBounds(L"Bounds", Form);
}
