#include "lib/myShortCut.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <memory>

#include "lib/myFile.h"

namespace {

struct TComReleaser {
    void operator()(IUnknown* Object) const { Object->Release(); }
};
template <class T> using TComPtr = std::unique_ptr<T, TComReleaser>;

// The three identifiers we use, here rather than from the uuid library,
// whose every GUID constant would come along (some 45 KB).
const CLSID ShellLinkClass = {
    0x00021401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID ShellLinkInterface = {
    0x000214F9, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
const IID PersistFileInterface = {
    0x0000010B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

bool HasLinkExtension(const std::wstring& Path) {
    std::wstring ext = ExtractExt(Path);
    return CompareStringOrdinal(ext.c_str(), static_cast<int>(ext.size()), L".lnk", 4, TRUE) ==
           CSTR_EQUAL;
}

} // namespace

std::wstring ResolveShortcut(const std::wstring& Path) {
    if (!HasLinkExtension(Path)) return Path;

    IShellLinkW* rawLink = nullptr;
    HRESULT hr = CoCreateInstance(ShellLinkClass, nullptr, CLSCTX_INPROC_SERVER, ShellLinkInterface,
                                  reinterpret_cast<void**>(&rawLink));
    if (FAILED(hr)) throw EOleSysError("cannot create the shell link object", hr);
    TComPtr<IShellLinkW> link(rawLink);

    IPersistFile* rawFile = nullptr;
    if (FAILED(link->QueryInterface(PersistFileInterface, reinterpret_cast<void**>(&rawFile))))
        return Path;
    TComPtr<IPersistFile> file(rawFile);
    if (FAILED(file->Load(Path.c_str(), STGM_READ))) return Path;

    // Finds a target that has moved; the shell may show its own search
    // window meanwhile. What it finds or not, GetPath tells.
    link->Resolve(nullptr, SLR_ANY_MATCH);
    wchar_t target[MAX_PATH] = {};
    link->GetPath(target, MAX_PATH, nullptr, SLGP_UNCPRIORITY);
    return target;
}
