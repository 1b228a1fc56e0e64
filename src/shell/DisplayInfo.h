#pragma once

namespace dd {

struct SafeArea {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SafeArea&) const = default;
};

// The screen as the front end reports it: size in pixels and the part not under a cut-out.
struct DisplayInfo {
    float width = 1280;
    float height = 800;
    SafeArea safeArea{0, 0, 1280, 800};
};

}  // namespace dd
