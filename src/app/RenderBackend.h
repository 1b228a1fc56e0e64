#pragma once

#include <QString>

namespace dd {

// How Qt Quick draws the window, from the `render.backend` setting: "gl" (the GPU through the
// graphics API Qt picks), "software" (Qt Quick's own rasteriser: no 3D views) or "auto" (the
// default): software when the only OpenGL at hand is itself a software rasteriser, as on a
// machine or virtual display without a GPU, where the JIT-compiling rasteriser costs some
// 90 MB of memory to draw what Qt Quick's own draws in far less. Returns what was chosen,
// "gl" or "software". Must run after the application object exists and before any window.
QString chooseRenderBackend(const QString& setting);

}  // namespace dd
