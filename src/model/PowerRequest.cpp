#include "model/PowerRequest.h"

#include <vector>

#include "lib/my_safedll.h"

TMyWin32PowerRequestCalls::TMyWin32PowerRequestCalls() {
    // Windows 7 and later; an older system answers with nulls here.
    // https://learn.microsoft.com/windows/win32/api/winbase/nf-winbase-powercreaterequest
    FCreate = SystemProc<TCreate>(L"kernel32.dll", "PowerCreateRequest");
    FSet = SystemProc<TSetClear>(L"kernel32.dll", "PowerSetRequest");
    FClear = SystemProc<TSetClear>(L"kernel32.dll", "PowerClearRequest");
}

HANDLE TMyWin32PowerRequestCalls::CreatePowerRequest(const std::wstring& Reason) {
    if (!Available()) return nullptr;
    // The system copies the text: it need not outlive the call.
    std::vector<wchar_t> text(Reason.begin(), Reason.end());
    text.push_back(L'\0');
    REASON_CONTEXT context = {};
    context.Version = POWER_REQUEST_CONTEXT_VERSION;
    context.Flags = POWER_REQUEST_CONTEXT_SIMPLE_STRING;
    context.Reason.SimpleReasonString = text.data();
    HANDLE request = FCreate(&context);
    return request == INVALID_HANDLE_VALUE ? nullptr : request;
}

bool TMyWin32PowerRequestCalls::SetPowerRequest(HANDLE Request, POWER_REQUEST_TYPE Type) {
    return FSet && FSet(Request, Type);
}

bool TMyWin32PowerRequestCalls::ClearPowerRequest(HANDLE Request, POWER_REQUEST_TYPE Type) {
    return FClear && FClear(Request, Type);
}

void TMyWin32PowerRequestCalls::ClosePowerRequest(HANDLE Request) {
    CloseHandle(Request);
}

void TMyPowerRequest::SetTypes(HANDLE Request, bool Display) {
    // The results are not acted on, as those of the execution state are not:
    // the execution state holds whatever the request does.
    if (Display) FCalls.SetPowerRequest(Request, PowerRequestDisplayRequired);
    FCalls.SetPowerRequest(Request, PowerRequestSystemRequired);
}

void TMyPowerRequest::ClearTypes(HANDLE Request, bool Display) {
    if (Display) FCalls.ClearPowerRequest(Request, PowerRequestDisplayRequired);
    FCalls.ClearPowerRequest(Request, PowerRequestSystemRequired);
}

void TMyPowerRequest::Hold(bool Display) {
    if (!FRequest) return;
    if (!FSet)
        SetTypes(FRequest, Display);
    else if (Display && !FDisplay)
        FCalls.SetPowerRequest(FRequest, PowerRequestDisplayRequired);
    else if (!Display && FDisplay)
        FCalls.ClearPowerRequest(FRequest, PowerRequestDisplayRequired);
    FSet = true;
    FDisplay = Display;
}

void TMyPowerRequest::Update(bool Holding, const std::wstring& Reason, bool Display) {
    if (!Holding) {
        if (FRequest && FSet) ClearTypes(FRequest, FDisplay);
        FSet = false;
        return;
    }
    if (FRequest && Reason == FReason) {
        Hold(Display);
        return;
    }
    if (FHaveRefused && Reason == FRefused) {
        // Holding still, under the request of an earlier reason if there is one.
        Hold(Display);
        return;
    }
    HANDLE next = FCalls.CreatePowerRequest(Reason);
    if (!next) {
        FRefused = Reason;
        FHaveRefused = true;
        Hold(Display);
        return;
    }
    FHaveRefused = false;
    // The new one holds before the old one lets go: the system never sees a
    // gap between the two.
    SetTypes(next, Display);
    if (FRequest) {
        if (FSet) ClearTypes(FRequest, FDisplay);
        FCalls.ClosePowerRequest(FRequest);
    }
    FRequest = next;
    FReason = Reason;
    FSet = true;
    FDisplay = Display;
}

void TMyPowerRequest::Close() {
    if (!FRequest) return;
    if (FSet) ClearTypes(FRequest, FDisplay);
    FCalls.ClosePowerRequest(FRequest);
    FRequest = nullptr;
    FSet = false;
    FReason.clear();
    FHaveRefused = false;
}
