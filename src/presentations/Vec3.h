#pragma once

#include <cmath>

namespace dd {

// A point or offset in the presentations' world units (y up, the goal towards +z).
struct Vec3 {
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;

    friend bool operator==(const Vec3&, const Vec3&) = default;

    static float distance(const Vec3& a, const Vec3& b) {
        const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    // from moved straight towards to by at most maxStep; lands exactly on to when close enough.
    static Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxStep) {
        const float left = distance(from, to);
        if (left <= maxStep || left == 0.f) return to;
        const float f = maxStep / left;
        return {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f,
                from.z + (to.z - from.z) * f};
    }
};

}  // namespace dd
