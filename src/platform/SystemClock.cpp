/*
 * Reads the system clock and splits an instant into local calendar fields by the C library's zone;
 * the local time of now is simply toLocal applied to utcNow.
 */
#include "platform/SystemClock.h"

#include <ctime>

namespace dd {

DateTime SystemClock::localNow() const {
    return toLocal(utcNow());
}

std::chrono::system_clock::time_point SystemClock::utcNow() const {
    return std::chrono::system_clock::now();
}

DateTime SystemClock::toLocal(std::chrono::system_clock::time_point instant) {
    using namespace std::chrono;
    // Rounded down, not toward zero, so the milliseconds below stay within 0 to 999 before 1970
    // too: -0.3 s becomes second -1 and 700 ms.
    const auto whole = floor<seconds>(instant);
    const std::time_t t = system_clock::to_time_t(whole);
    std::tm local{};
    if (!localtime_r(&t, &local)) return DateTime::fromTimePoint(instant);
    DateTime out;
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    // A leap second reads as the second before it.
    out.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    out.millisecond = static_cast<int>(duration_cast<milliseconds>(instant - whole).count());
    return out;
}

}  // namespace dd
