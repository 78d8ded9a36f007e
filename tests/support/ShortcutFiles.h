#pragma once
// A real shortcut made through the shell link object, for the tests that
// resolve, find or replace shortcuts. The caller initialises COM.

#include <windows.h>
#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>

#include <string>

inline bool MakeLink(const std::wstring& LinkPath, const std::wstring& Target) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    IPersistFile* file = nullptr;
    HRESULT hr = link->SetPath(Target.c_str());
    if (SUCCEEDED(hr)) hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(hr)) hr = file->Save(LinkPath.c_str(), TRUE);
    if (file) file->Release();
    link->Release();
    return SUCCEEDED(hr);
}
