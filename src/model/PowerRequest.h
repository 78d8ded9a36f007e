#pragma once
// pelk's power request: what the system's power report shows as the reason
// the display and the system stay awake. Beside the execution state, never
// in its place: systems before Windows 7 lack the calls, and pelk then goes
// on with the execution state alone.

#include <windows.h>

#include <string>

// The system's power-request calls, made through this so that a test sees
// every call and its order.
class TMyPowerRequestCalls {
  public:
    TMyPowerRequestCalls() = default;
    TMyPowerRequestCalls(const TMyPowerRequestCalls&) = delete;
    TMyPowerRequestCalls& operator=(const TMyPowerRequestCalls&) = delete;
    virtual ~TMyPowerRequestCalls() = default;

    // PowerCreateRequest with Reason as its simple reason text; null when the
    // system lacks the call or refuses.
    virtual HANDLE CreatePowerRequest(const std::wstring& Reason) = 0;
    virtual bool SetPowerRequest(HANDLE Request, POWER_REQUEST_TYPE Type) = 0;
    virtual bool ClearPowerRequest(HANDLE Request, POWER_REQUEST_TYPE Type) = 0;
    virtual void ClosePowerRequest(HANDLE Request) = 0;
};

// The calls of kernel32, found at run time through the system-library
// loader; all three or none.
class TMyWin32PowerRequestCalls : public TMyPowerRequestCalls {
  public:
    TMyWin32PowerRequestCalls();

    // Whether this system has the calls.
    bool Available() const { return FCreate && FSet && FClear; }

    HANDLE CreatePowerRequest(const std::wstring& Reason) override;
    bool SetPowerRequest(HANDLE Request, POWER_REQUEST_TYPE Type) override;
    bool ClearPowerRequest(HANDLE Request, POWER_REQUEST_TYPE Type) override;
    void ClosePowerRequest(HANDLE Request) override;

  private:
    using TCreate = HANDLE(WINAPI*)(REASON_CONTEXT* Context);
    using TSetClear = BOOL(WINAPI*)(HANDLE Request, POWER_REQUEST_TYPE Type);
    TCreate FCreate = nullptr;
    TSetClear FSet = nullptr;
    TSetClear FClear = nullptr;
};

// One request held while pelk holds the display and the system awake, or
// the system alone: made at the first hold, set while holding, cleared while
// not, closed at exit. A request's reason is fixed when it is made, so a new
// reason takes a new request.
class TMyPowerRequest {
  public:
    explicit TMyPowerRequest(TMyPowerRequestCalls& Calls) : FCalls(Calls) {}
    TMyPowerRequest(const TMyPowerRequest&) = delete;
    TMyPowerRequest& operator=(const TMyPowerRequest&) = delete;
    ~TMyPowerRequest() { Close(); }

    // Holding with Reason, the display too or the system alone, or not
    // holding (Reason and Display unused). Calls the system only when this
    // differs from the last update.
    void Update(bool Holding, const std::wstring& Reason, bool Display = true);
    // Clears and closes the request; a later Update makes a new one.
    void Close();

  private:
    // Request set for the system, and for the display when Display is on.
    void SetTypes(HANDLE Request, bool Display);
    void ClearTypes(HANDLE Request, bool Display);
    // FRequest brought to what is asked: set, with the display or without.
    void Hold(bool Display);

    TMyPowerRequestCalls& FCalls;
    HANDLE FRequest = nullptr;
    // The reason FRequest was made with.
    std::wstring FReason;
    bool FSet = false;
    // While FSet: whether the display is among what FRequest asks for.
    bool FDisplay = false;
    // The reason the system last refused a request for: not asked again.
    std::wstring FRefused;
    bool FHaveRefused = false;
};
