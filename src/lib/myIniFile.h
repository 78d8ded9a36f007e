#pragma once
// TMyIniFile: the settings file, "[Section]" header lines each followed by
// "Name=Value" lines. The whole file is held as a list of lines; single values
// go through one cached section; the file is written back whole, and only
// when something was written, when the object is destroyed.
//
// Names compare ignoring case, with surrounding blanks trimmed. Lines before
// the first header, and lines without a name, are never read. Sections of
// one name are one section: on reading, the lines of the later ones join the
// first, where it stands (so of two lines of one name, the later one is
// read); a save writes that one section in place of them all.

#include <windows.h>

#include <string>
#include <vector>

#include "lib/myMonitor.h"
#include "lib/myTextFile.h"
#include "lib/myWStrings.h"

// Whether Line opens a section: trimmed, it begins with "[" and names a
// section before the first "]". A line that must stay inside its section
// may not be one.
bool IsSectionHeader(const std::wstring& Line);

class TMyIniFile {
  public:
    // The executable's path with the extension ".ini".
    TMyIniFile();
    explicit TMyIniFile(TTextKind Kind);
    // Kind is how the file is read (tkAuto: detected) and how it is written.
    TMyIniFile(const std::wstring& FileName, TTextKind Kind);
    TMyIniFile(const TMyIniFile&) = delete;
    TMyIniFile& operator=(const TMyIniFile&) = delete;
    // Writes the file if anything was written (UpdateFile).
    virtual ~TMyIniFile();

    // Writes the file when something was written since it was read; true
    // when a write was attempted, whatever came of it. The file is replaced
    // in one step (ReplaceTextFile), so a failed write leaves the old one as
    // it was. A file that was there but could not be read is left alone.
    virtual bool UpdateFile();
    // The same write, now, with its outcome: ERROR_SUCCESS when written or
    // when nothing was to be written; else why not, as a system error code
    // (SystemErrorText gives the text): the write's, or for a file that
    // could not be read, the read's. The destructor then writes nothing more.
    DWORD Save();
    // How reading the file went: absent, read (Size bytes), or there but
    // unreadable, with the reason.
    const TFileRead& FileRead() const { return FRead; }
    // Whether the file as read held a section of one of these names.
    bool ReadAnySection(const std::vector<std::wstring>& Sections);
    // Copies the file as it now stands to BackupFileName (FileName + ".bak"),
    // replacing an older copy; ERROR_SUCCESS or the system's reason.
    DWORD BackUp();
    std::wstring BackupFileName() const;
    virtual bool SectionExists(const std::wstring& Section);
    // Every section's name in file order, once: sections of one name are one.
    virtual void ReadSections(TMyWStrings& List);
    // The names of the section's keys.
    virtual void ReadSection(const std::wstring& Section, TMyWStrings& List);
    virtual void EraseSection(const std::wstring& Section);
    // "Name=Value" lines, one for each name (the last one in the file).
    virtual void ReadSectionValues(const std::wstring& Section, TMyWStrings& List);
    // Replaces the section, now at the end of the file, by List's lines with
    // a name, the first for each name, and an empty line after them.
    virtual void WriteSectionValues(const std::wstring& Section, TMyWStrings& List);
    virtual void ReadSectionValues(const std::wstring& Section, TMyBackingList& List);
    virtual void WriteSectionValues(const std::wstring& Section, TMyBackingList& List);
    // Every line of the section as it stands.
    virtual void ReadSectionLines(const std::wstring& Section, TMyWStrings& List);
    // Replaces the section, now at the end of the file, by List's lines as they are.
    virtual void WriteSectionLines(const std::wstring& Section, TMyWStrings& List);
    virtual void ReadSectionLines(const std::wstring& Section, TMyBackingList& List);
    virtual void WriteSectionLines(const std::wstring& Section, TMyBackingList& List);
    // Default for a missing key and for an empty value.
    virtual std::wstring ReadString(const std::wstring& Section, const std::wstring& Key,
                                    const std::wstring& Default);
    virtual void WriteString(const std::wstring& Section, const std::wstring& Key,
                             const std::wstring& Value);
    // Read leniently ("1,000 px" is 1000); 0 for a value that is no number;
    // ERangeError for one outside 32 bits.
    virtual int ReadInteger(const std::wstring& Section, const std::wstring& Key, int Default);
    virtual void WriteInteger(const std::wstring& Section, const std::wstring& Key, int Value);
    virtual bool ReadBool(const std::wstring& Section, const std::wstring& Key, bool Default);
    virtual void ReadBoolVar(const std::wstring& Section, const std::wstring& Key, bool& Value);
    virtual void WriteBool(const std::wstring& Section, const std::wstring& Key, bool Value);
    // Written with "." as the decimal separator whatever the locale; 0 for a
    // value that is no number. Not virtual, and in a unit of their own
    // (myIniFileFloat.cpp), so that a program that never calls them does not
    // carry the float conversions.
    long double ReadFloat(const std::wstring& Section, const std::wstring& Key,
                          long double Default);
    void WriteFloat(const std::wstring& Section, const std::wstring& Key, long double Value);

    // Rectangles as four integers under Prefix + "_Left", "_Top", "_Right"
    // and "_Bottom"; each missing key takes the field of Default.
    void ReadRect(const std::wstring& Section, const std::wstring& Prefix, RECT& R,
                  const RECT& Default);
    void WriteRect(const std::wstring& Section, const std::wstring& Prefix, const RECT& R);
    // Under "Bounds" and the control's name, its current bounds as default.
    void ReadControlBounds(const TMyBoundsControl& Control, RECT& R);
    void WriteControlBounds(const TMyBoundsControl& Control);
    void ReadFormBounds(const std::wstring& Section, const TMyBoundsControl& Form, RECT& R);
    // The saved rectangle moved onto the work area of its monitor.
    void FitFormBounds(const std::wstring& Section, const TMyBoundsControl& Form, RECT& R);
    void RestoreFormBounds(const std::wstring& Section, TMyBoundsControl& Form);
    void RestoreFormBounds(TMyBoundsControl& Form);

  protected:
    void BuildSectionIndex();
    bool FindSection(const std::wstring& Section, int& First, int& Last);
    void RemoveSectionLines(const std::wstring& Section);
    void CleanSection(TMyWStrings& List);
    void CopySection(const std::wstring& Section, TMyWStrings& List, bool Raw);
    void ReplaceSection(const std::wstring& Section, TMyWStrings& List, bool Raw);
    void SelectSection(const std::wstring& Section);
    void FlushCache();

    std::wstring FileName;
    TMyWStrings Lines;
    TMyWStrings SectionIndex; // name, U+0001, index of the header line
    std::wstring CachedSection;
    TMyWStrings CachedLines;
    bool CacheModified = false;
    bool FileModified = false;
    TTextKind LoadKind = tkAuto;
    TTextKind SaveKind = tkAuto;

  private:
    bool IsCached(const std::wstring& Section) const;
    void DropCache();
    void MergeDuplicateSections();

    TFileRead FRead;
    // The names of the sections in the file as read.
    TMyWStrings FReadSections;
};
