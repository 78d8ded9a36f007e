#include "lib/myFile.h"

#include <cstdio>
#include <vector>

namespace {

bool IsPathDelimiter(wchar_t c) { return c == L'\\' || c == L'/' || c == L':'; }

} // namespace

std::wstring ExtractName(const std::wstring& Path) {
    size_t i = Path.size();
    while (i > 0 && !IsPathDelimiter(Path[i - 1])) --i;
    return Path.substr(i);
}

std::wstring ExtractExt(const std::wstring& Path) {
    for (size_t i = Path.size(); i > 0; --i) {
        wchar_t c = Path[i - 1];
        if (IsPathDelimiter(c)) break;
        if (c == L'.') return Path.substr(i - 1);
    }
    return {};
}

std::wstring ChangeExt(const std::wstring& Path, const std::wstring& Ext) {
    std::wstring ext = Ext;
    if (!ext.empty() && ext[0] != L'.') ext.insert(0, 1, L'.');
    // Only "\" and ":" end the scan: a "/" is passed over.
    for (size_t i = Path.size(); i > 0; --i) {
        wchar_t c = Path[i - 1];
        if (c == L'\\' || c == L':') break;
        if (c == L'.') return i == 1 ? ext : Path.substr(0, i - 1) + ext;
    }
    return Path + ext;
}

void ReadFileVersionInfo(const std::wstring& Path, TMyFileVersionInfo& Info) {
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(Path.c_str(), &handle);
    if (size == 0) return;
    std::vector<BYTE> buffer(2 * static_cast<size_t>(size) + 2, 0);
    if (!GetFileVersionInfoW(Path.c_str(), 0, size, buffer.data())) return;

    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(buffer.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
        length == 0)
        return;
    const WORD* translation = static_cast<const WORD*>(value);
    wchar_t prefix[40];
    swprintf(prefix, 40, L"\\StringFileInfo\\%.4x%.4x\\", translation[0], translation[1]);

    struct TField {
        const wchar_t* Key;
        std::wstring TMyFileVersionInfo::*Field;
    };
    static const TField fields[] = {
        {L"Comments", &TMyFileVersionInfo::Comments},
        {L"CompanyName", &TMyFileVersionInfo::CompanyName},
        {L"FileDescription", &TMyFileVersionInfo::FileDescription},
        {L"FileVersion", &TMyFileVersionInfo::FileVersion},
        {L"InternalName", &TMyFileVersionInfo::InternalName},
        {L"LegalCopyright", &TMyFileVersionInfo::LegalCopyright},
        {L"LegalTrademarks", &TMyFileVersionInfo::LegalTrademarks},
        {L"OriginalFilename", &TMyFileVersionInfo::OriginalFilename},
        {L"PrivateBuild", &TMyFileVersionInfo::PrivateBuild},
        {L"ProductName", &TMyFileVersionInfo::ProductName},
        {L"ProductVersion", &TMyFileVersionInfo::ProductVersion},
        {L"SpecialBuild", &TMyFileVersionInfo::SpecialBuild},
    };
    for (const TField& f : fields) {
        std::wstring key = std::wstring(prefix) + f.Key;
        if (VerQueryValueW(buffer.data(), key.c_str(), &value, &length) && length != 0)
            Info.*f.Field = static_cast<const wchar_t*>(value);
    }
}

std::wstring GetFileVersion(const std::wstring& Path) {
    TMyFileVersionInfo info;
    ReadFileVersionInfo(Path, info);
    return info.FileVersion;
}
