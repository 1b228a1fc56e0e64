/*
 * Turns an instant and a zone id into an offset from UTC or a wall-clock reading. convert builds
 * on utcOffset, which builds on findZone: that checks the id's characters, replaces a Windows name
 * by its IANA one and looks the result up in the date library. When findZone fails, the callers
 * return an empty optional and the reason is in *error, if the caller gave one; on success *error
 * is left as it was.
 */
#include "platform/TimeZones.h"

#include <date/tz.h>

#include <stdexcept>
#include <utility>

namespace dd {
namespace {

// The usual Windows zone names, each with the IANA zone standing for it world-wide.
constexpr std::pair<std::string_view, std::string_view> kWindowsZones[] = {
    {"Afghanistan Standard Time", "Asia/Kabul"},
    {"Alaskan Standard Time", "America/Anchorage"},
    {"Arab Standard Time", "Asia/Riyadh"},
    {"Arabian Standard Time", "Asia/Dubai"},
    {"Atlantic Standard Time", "America/Halifax"},
    {"AUS Eastern Standard Time", "Australia/Sydney"},
    {"Bangladesh Standard Time", "Asia/Dhaka"},
    {"Central Europe Standard Time", "Europe/Budapest"},
    {"Central European Standard Time", "Europe/Warsaw"},
    {"Central Standard Time", "America/Chicago"},
    {"China Standard Time", "Asia/Shanghai"},
    {"E. Africa Standard Time", "Africa/Nairobi"},
    {"E. Europe Standard Time", "Europe/Chisinau"},
    {"E. South America Standard Time", "America/Sao_Paulo"},
    {"Eastern Standard Time", "America/New_York"},
    {"Egypt Standard Time", "Africa/Cairo"},
    {"FLE Standard Time", "Europe/Kiev"},
    {"GMT Standard Time", "Europe/London"},
    {"Greenwich Standard Time", "Atlantic/Reykjavik"},
    {"GTB Standard Time", "Europe/Bucharest"},
    {"Hawaiian Standard Time", "Pacific/Honolulu"},
    {"India Standard Time", "Asia/Kolkata"},
    {"Iran Standard Time", "Asia/Tehran"},
    {"Israel Standard Time", "Asia/Jerusalem"},
    {"Korea Standard Time", "Asia/Seoul"},
    {"Mountain Standard Time", "America/Denver"},
    {"Myanmar Standard Time", "Asia/Yangon"},
    {"Nepal Standard Time", "Asia/Kathmandu"},
    {"New Zealand Standard Time", "Pacific/Auckland"},
    {"Pacific Standard Time", "America/Los_Angeles"},
    {"Pakistan Standard Time", "Asia/Karachi"},
    {"Romance Standard Time", "Europe/Paris"},
    {"Russian Standard Time", "Europe/Moscow"},
    {"SA Pacific Standard Time", "America/Bogota"},
    {"SE Asia Standard Time", "Asia/Bangkok"},
    {"Singapore Standard Time", "Asia/Singapore"},
    {"South Africa Standard Time", "Africa/Johannesburg"},
    {"Sri Lanka Standard Time", "Asia/Colombo"},
    {"Tokyo Standard Time", "Asia/Tokyo"},
    {"Turkey Standard Time", "Europe/Istanbul"},
    {"US Mountain Standard Time", "America/Phoenix"},
    {"UTC", "Etc/UTC"},
    {"W. Australia Standard Time", "Australia/Perth"},
    {"W. Europe Standard Time", "Europe/Berlin"},
    {"West Asia Standard Time", "Asia/Tashkent"},
};

// A slash may stand inside an id, as in "Asia/Kolkata", but not in front. The ranges are compared
// directly, so the result does not depend on the C locale and bytes outside ASCII are refused.
bool allowedId(std::string_view id) {
    if (id.empty() || id.front() == '/' || id.find("..") != std::string_view::npos) return false;
    for (const char c : id) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '+' || c == '-' || c == '/' ||
                        c == ' ';
        if (!ok) return false;
    }
    return true;
}

// The zone returned belongs to the library's database, so callers must not delete it. Null means
// failure.
const date::time_zone* findZone(std::string_view zoneId, std::string* error) {
    const auto fail = [&](std::string reason) -> const date::time_zone* {
        if (error) *error = std::move(reason);
        return nullptr;
    };
    // Checked as the caller wrote it, before the mapping. The later message names the mapped zone
    // instead: a failed lookup of "Tokyo Standard Time" reports "Asia/Tokyo".
    if (!allowedId(zoneId)) return fail("invalid time zone id: " + std::string(zoneId));
    const auto name = TimeZones::ianaName(zoneId);
    try {
        return date::locate_zone(name);
    } catch (const std::exception&) {
        // The database says "not found" for a name it lacks, or why it could not be read.
        return fail("unknown time zone: " + name);
    }
}

}  // namespace

// The match is exact, including case: "tokyo standard time" comes back unchanged and is then
// looked up as if it were an IANA name.
std::string TimeZones::ianaName(std::string_view zoneId) {
    for (const auto& [windows, iana] : kWindowsZones) {
        if (windows == zoneId) return std::string(iana);
    }
    return std::string(zoneId);
}

// The offset includes daylight saving in force at the instant: "America/New_York" gives -18000 s
// in January and -14400 s in July.
std::optional<std::chrono::seconds> TimeZones::utcOffset(
    std::chrono::system_clock::time_point instant, std::string_view zoneId, std::string* error) {
    const date::time_zone* zone = findZone(zoneId, error);
    if (!zone) return std::nullopt;
    // Rounded down, so an instant half a second before a change of offset still gets the old one.
    return zone->get_info(std::chrono::floor<std::chrono::seconds>(instant)).offset;
}

std::optional<DateTime> TimeZones::convert(std::chrono::system_clock::time_point instant,
                                           std::string_view zoneId, std::string* error) {
    // utcOffset has already filled *error when it fails, so nothing is added here.
    const auto offset = utcOffset(instant, zoneId, error);
    if (!offset) return std::nullopt;
    // The instant keeps its fraction of a second; only the offset was found from whole seconds.
    return DateTime::fromTimePoint(instant, *offset);
}

}  // namespace dd
