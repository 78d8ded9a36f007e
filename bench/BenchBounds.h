#pragma once
// The form's and the panel's bounds for the model in a benchmark: plain
// rectangles, since no window is made.

#include <windows.h>

#include <string>
#include <utility>

#include "model/SettingsStore.h"
#include "model/pelkNames.h"

class TBenchRect : public TMyBoundsControl {
  public:
    explicit TBenchRect(std::wstring Name) : FName(std::move(Name)) {}
    std::wstring GetName() const override { return FName; }
    RECT GetBoundsRect() const override { return FBounds; }
    void SetBoundsRect(const RECT& R) override { FBounds = R; }

  private:
    std::wstring FName;
    RECT FBounds{0, 0, 100, 100};
};

class TBenchBounds : public TMainFormBounds {
  public:
    TMyBoundsControl& FormBounds() override { return FForm; }
    TMyBoundsControl& WindowPanelBounds() override { return FPanel; }

  private:
    TBenchRect FForm{kMainFormName};
    TBenchRect FPanel{kWindowPanelName};
};
