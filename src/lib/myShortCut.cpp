/*
 * Resolves a ".lnk" file to its target. The extension is compared ordinally ignoring case, and any
 * other path is returned unchanged. A shell link COM object loads the file and resolves the link
 * with SLR_ANY_MATCH; GetPath then gives the result. Only failure to create the object raises;
 * later failures return Path.
 */
#include "lib/myShortCut.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <memory>

#include "lib/myFile.h"
#include "lib/myComIds.h"
#include "lib/myHandle.h"

namespace {

bool HasLinkExtension(const std::wstring& Path) {
    std::wstring ext = ExtractExt(Path);
    // Ordinal comparison with case ignored, independent of the user's locale: ".LNK" matches.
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
    TMyComPtr<IShellLinkW> link(rawLink);

    IPersistFile* rawFile = nullptr;
    if (FAILED(link->QueryInterface(PersistFileInterface, reinterpret_cast<void**>(&rawFile))))
        return Path;
    TMyComPtr<IPersistFile> file(rawFile);
    // A file that cannot be loaded as a link is given back as it stands.
    if (FAILED(file->Load(Path.c_str(), STGM_READ))) return Path;

    // Finds a target that has moved; the shell may show its own search
    // window meanwhile. What it finds or not, GetPath tells.
    link->Resolve(nullptr, SLR_ANY_MATCH);
    // Zero-filled so that a link without a file-system path gives an empty string.
    wchar_t target[MAX_PATH] = {};
    link->GetPath(target, MAX_PATH, nullptr, SLGP_UNCPRIORITY);
    return target;
}
