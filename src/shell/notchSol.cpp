/*
 * Converts the safe area's edges into fractions of the display size and sets them as the panel's
 * anchors.
 */
#include "shell/notchSol.h"

namespace dd {

notchSol::notchSol(Node& panel, const DisplayInfo& display)
    : LiveObject("notchSol"), Panel(panel), display_(display) {}

void notchSol::Refresh() {
    const SafeArea area = GetSafeArea();
    if (area != LastSafeArea) ApplySafeArea(area);
}

void notchSol::ApplySafeArea(SafeArea r) {
    LastSafeArea = r;
    // A display with no size would make the divisions below divide by zero, so the anchors stay as
    // they are.
    if (display_.width <= 0 || display_.height <= 0) return;
    Panel.setAnchors(r.x / display_.width, r.y / display_.height, (r.x + r.width) / display_.width,
                     (r.y + r.height) / display_.height);
}

}  // namespace dd
