#pragma once
// Whole text files in and out, in the encodings of myTextEncoding: reading
// with the encoding detected, writing in a chosen one, and replacing a file
// so that a crash never leaves half of it.

#include <windows.h>

#include <cstdint>
#include <string>

#include "lib/myTextEncoding.h"

// What came of reading a file: it was not there (an empty text, and no
// fault), it was read (an empty file too), or it is there but could not be
// read (held without sharing by another program, access denied): Error is
// then the system's error code.
enum class TFileReadState { Absent, Read, Unreadable };
struct TFileRead {
    TFileReadState State = TFileReadState::Absent;
    DWORD Error = ERROR_SUCCESS;
    uint64_t Size = 0; // the bytes read
};

// Reads the whole file; its size comes from FindFirstFileW. A file of 4 GiB
// or more raises ERangeError. A missing file leaves Text empty and Kind as
// it was; so does one that cannot be read, and a folder (Unreadable).
TFileRead LoadTextFile(const std::wstring& Path, TTextKind& Kind, std::wstring& Text);
// Reads the first Size bytes; Kind is in/out. A file that is there but
// cannot be opened or read is tried again for about a second, letting the
// user interface process its messages in between, then a beep sounds. A
// mark at the start overrides Kind, except for tkHexDump, which lists every
// byte. Only the bytes actually read count when the file is shorter than
// Size. Zero bytes (zero code units in UTF-16) are left out of the text:
// they end no line and hide nothing after them.
TFileRead ReadTextFile(const std::wstring& Path, TTextKind& Kind, DWORD Size, std::wstring& Text);
// The system's message for an error code (FormatMessageW), without the
// final line break; the number itself when the system has no text for it.
std::wstring SystemErrorText(DWORD Error);
// Writes the whole file; false when it cannot be created, when the text
// does not convert to Kind (the file is then left as it was), or when any
// byte could not be written (a full disk included).
bool SaveTextFile(const std::wstring& Path, const std::wstring& Text, TTextKind Kind);
// Writes the whole file so that a crash leaves the old text or the new one,
// never a part: into a temporary file beside it, flushed, that ReplaceFileW
// puts in its place (the file keeps its attributes, access rights and
// creation time; a hard link to it keeps the old text). Where no temporary
// file can be made or put in place, the file is written in place and
// flushed. False when that fails too, or when the text does not convert, or
// the file is read-only: the old file is then as it was. A file that holds
// the same bytes already is left untouched, and that is a success.
bool ReplaceTextFile(const std::wstring& Path, const std::wstring& Text, TTextKind Kind);
// The same, with the reason of a failure: ERROR_SUCCESS when the file holds
// the text, else the system's error code (ERROR_ACCESS_DENIED for a
// read-only file, ERROR_NO_UNICODE_TRANSLATION for a text that does not convert).
DWORD ReplaceTextFileError(const std::wstring& Path, const std::wstring& Text, TTextKind Kind);
// The file's whole content in Kind (tkAuto chosen as on writing), mark
// included; false when the system cannot convert the text.
bool TextFileBytes(const std::wstring& Text, TTextKind Kind, std::string& Bytes);
