#pragma once

#include "platform/LiveObject.h"
#include "platform/Node.h"
#include "shell/DisplayInfo.h"

namespace dd {

// Keeps a panel inside the display's safe area, so nothing lies under a cut-out: every frame it
// compares the safe area with the last one applied and re-anchors the panel when it changed.
class notchSol : public LiveObject {
  public:
    notchSol(Node& panel, const DisplayInfo& display);

    void start() override { Refresh(); }
    void update(double /*dt*/) override { Refresh(); }

    void Refresh();
    void ApplySafeArea(SafeArea r);
    SafeArea GetSafeArea() const { return display_.safeArea; }

    Node& Panel;
    SafeArea LastSafeArea{};

  private:
    const DisplayInfo& display_;
};

}  // namespace dd
