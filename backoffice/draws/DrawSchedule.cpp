/*
 * Finds the next draw close in local seconds, so that multiples of the period line up with the
 * local clock, and converts the result back at the end. nextClose() takes the first multiple after
 * the given time and, when withinHours() refuses it, moves to an opening minute and tries again.
 * Both treat midnight as second 86400 of the day before, which lets a day close at minute 1440.
 */
#include "backoffice/draws/DrawSchedule.h"

#include <stdexcept>

namespace dd::backoffice {
namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Rounds down where `/` rounds towards zero: -1 / 86400 gives 0, but here -1, so negative times
// fall in the right day.
std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

}  // namespace

DrawSchedule::DrawSchedule(std::chrono::seconds period, Hours hours, TimeZone zone)
    : period_(period), hours_(hours), zone_(zone) {
    if (period_.count() <= 0) throw std::invalid_argument("draw period must be above 0");
    if (!hours_.alwaysOpen && (hours_.opensMinute < 0 || hours_.closesMinute > 24 * 60 ||
                               hours_.opensMinute >= hours_.closesMinute)) {
        throw std::invalid_argument("opening hours must open before they close");
    }
}

bool DrawSchedule::withinHours(std::int64_t localSeconds) const {
    if (hours_.alwaysOpen) return true;
    std::int64_t second = localSeconds - floorDivide(localSeconds, kSecondsPerDay) * kSecondsPerDay;
    // Midnight closes the previous day.
    if (second == 0) second = kSecondsPerDay;
    return second > hours_.opensMinute * 60 && second <= hours_.closesMinute * 60;
}

std::int64_t DrawSchedule::nextClose(std::int64_t unixSeconds) const {
    const std::int64_t period = period_.count();
    std::int64_t local = zone_.toLocal(unixSeconds);
    // A few days at most: today's remaining hours, then the next opening.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Adding 1 keeps the result strictly later. With 300 s and 08:00 to 22:00, asking at 22:00
        // gives 22:05, which is refused; local becomes 08:00 tomorrow and the next round returns
        // 08:05.
        const std::int64_t candidate = (floorDivide(local, period) + 1) * period;
        if (withinHours(candidate)) return zone_.fromLocal(candidate);
        const std::int64_t dayStart = floorDivide(candidate, kSecondsPerDay) * kSecondsPerDay;
        std::int64_t second = candidate - dayStart;
        if (second == 0) second = kSecondsPerDay;
        const std::int64_t opening =
            (second == kSecondsPerDay ? dayStart - kSecondsPerDay : dayStart);
        // Before the opening: jump to it; after the close: to the next day's opening.
        const std::int64_t openAt = opening + hours_.opensMinute * 60;
        local = candidate <= openAt ? openAt : openAt + kSecondsPerDay;
    }
    throw std::logic_error("no draw within four days");
}

}  // namespace dd::backoffice
