#include "presentations/KickSetting.h"

namespace dd {
namespace {

// Columns across one half of the goal mouth, rows from the ground up, inside the goal box.
void fillHalf(std::vector<Vec3>& out, int count, float xFrom, float xTo, int rows) {
    constexpr int kColumns = 5;
    for (int n = 0; n < count; ++n) {
        const int column = n % kColumns;
        const int row = n / kColumns;
        const float x = xFrom + (xTo - xFrom) * (static_cast<float>(column) + 0.5f) / kColumns;
        const float y = 0.2f + 2.0f * (static_cast<float>(row) + 0.5f) / static_cast<float>(rows);
        out.push_back({x, y, 11.f});
    }
}

}  // namespace

KickSetting KickSetting::standard() {
    KickSetting setting;
    setting.endPos.reserve(kResults);
    fillHalf(setting.endPos, 50, -3.4f, -0.1f, 10);
    fillHalf(setting.endPos, 30, 0.1f, 3.4f, 6);
    return setting;
}

bool KickSetting::inGoal(const Vec3& p) const {
    return p.x >= goalMin.x && p.x <= goalMax.x && p.y >= goalMin.y && p.y <= goalMax.y &&
           p.z >= goalMin.z && p.z <= goalMax.z;
}

}  // namespace dd
