#pragma once
// Whole text files in and out, in the encodings of myTextEncoding: reading
// with the encoding detected, writing in a chosen one, and replacing a file
// so that a crash never leaves half of it.

#include <windows.h>

#include <string>

#include "lib/myTextEncoding.h"

// Reads the whole file; its size comes from FindFirstFileW. A file of 4 GiB
// or more raises ERangeError. A missing file leaves Text empty and Kind as it was.
void LoadTextFile(const std::wstring& Path, TTextKind& Kind, std::wstring& Text);
// Reads the first Size bytes, retrying a locked file; Kind is in/out. A mark
// at the start overrides Kind, except for tkHexDump, which lists every byte.
// Only the bytes actually read count when the file is shorter than Size.
void ReadTextFile(const std::wstring& Path, TTextKind& Kind, DWORD Size, std::wstring& Text);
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
// The file's whole content in Kind (tkAuto chosen as on writing), mark
// included; false when the system cannot convert the text.
bool TextFileBytes(const std::wstring& Text, TTextKind Kind, std::string& Bytes);
