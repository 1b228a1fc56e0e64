/*
 * Turns text into calendar fields, and calendar fields into milliseconds since 1970 and back.
 * Parsing runs one scanner over the trimmed text: a leading slash selects the millisecond form,
 * anything else is read as a date, then an optional time with its AM/PM mark and zone. These steps
 * check mostly digit counts and separators, so the ranges of the fields are settled by valid() at
 * the end. Arithmetic goes through the millisecond count, and the conversion back is what carries
 * over days, months and years.
 */
#include "platform/DateTime.h"

#include <cctype>
#include <cmath>

namespace dd {
namespace {

constexpr std::int64_t kMsPerDay = 86'400'000;

// The month must be 1 to 12, or the day count is unspecified. 1970-01-01 gives 0 and 1969-12-31
// gives -1.
std::int64_t daysFromCivil(int y, int m, int d) {
    using namespace std::chrono;
    return sys_days(year_month_day(year(y), month(static_cast<unsigned>(m)),
                                   day(static_cast<unsigned>(d))))
        .time_since_epoch()
        .count();
}

// A cursor over the text being parsed; every reader leaves it unmoved when it fails.
class Scanner {
  public:
    explicit Scanner(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ == text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    std::size_t position() const { return pos_; }
    void rewind(std::size_t pos) { pos_ = pos; }

    bool accept(char c) {
        if (peek() != c || atEnd()) return false;
        ++pos_;
        return true;
    }
    // Only the text is upper-cased, so the word must be passed in capitals.
    bool acceptNoCase(std::string_view word) {
        if (text_.size() - pos_ < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (std::toupper(static_cast<unsigned char>(text_[pos_ + i])) != word[i]) {
                return false;
            }
        }
        pos_ += word.size();
        return true;
    }
    bool skipSpaces() {
        const auto start = pos_;
        while (!atEnd() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
        return pos_ > start;
    }
    // Between minDigits and maxDigits decimal digits; `count` receives how many were read.
    std::optional<std::int64_t> number(int minDigits, int maxDigits, int* count = nullptr) {
        // The callers ask for at most 15 digits, which fits in 64 bits.
        std::int64_t value = 0;
        int digits = 0;
        while (digits < maxDigits && !atEnd() &&
               std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
            ++digits;
        }
        // More digits than allowed make the field malformed, not shorter.
        if (digits < minDigits ||
            (!atEnd() && std::isdigit(static_cast<unsigned char>(text_[pos_])))) {
            pos_ -= static_cast<std::size_t>(digits);
            return std::nullopt;
        }
        if (count) *count = digits;
        return value;
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

std::string_view trimSpaces(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<DateTime> parseMicrosoftJson(Scanner& s) {
    if (!s.acceptNoCase("/DATE(")) return std::nullopt;
    const bool negative = s.accept('-');
    const auto ms = s.number(1, 15);
    if (!ms) return std::nullopt;
    if (s.peek() == '+' || s.peek() == '-') {
        s.accept(s.peek());
        if (!s.number(4, 4)) return std::nullopt;
    }
    if (!s.accept(')') || !s.accept('/') || !s.atEnd()) return std::nullopt;
    // Fifteen digits reach far beyond year 9999, so the converted value still has to pass valid().
    const auto value = DateTime::fromEpochMilliseconds(negative ? -*ms : *ms);
    if (!value.valid()) return std::nullopt;
    return value;
}

// The date part; `iso` tells whether the year came first (only then may "T" follow).
bool parseDate(Scanner& s, DateTime& out, bool& iso) {
    const auto start = s.position();
    int digits = 0;
    const auto first = s.number(1, 4, &digits);
    if (!first) return false;
    const char sep = s.peek();
    if (sep != '-' && sep != '/' && sep != '.') return false;
    s.accept(sep);
    // The digit count of the first number picks the order: four digits mean year first, one or two
    // mean the year comes last, and three are refused.
    if (digits == 4) {
        const auto month = s.number(1, 2);
        // The second separator must equal the first, so 2024-1/2 is refused.
        const auto day = month && s.accept(sep) ? s.number(1, 2) : std::nullopt;
        if (!day) return false;
        out.year = static_cast<int>(*first);
        out.month = static_cast<int>(*month);
        out.day = static_cast<int>(*day);
        iso = true;
        return true;
    }
    if (digits > 2) return false;
    const auto second = s.number(1, 2);
    const auto year = second && s.accept(sep) ? s.number(4, 4) : std::nullopt;
    if (!year) {
        s.rewind(start);
        return false;
    }
    out.year = static_cast<int>(*year);
    // 3/4/2024 is 4 March, while 3.4.2024 and 3-4-2024 are 3 April.
    if (sep == '/') {
        out.month = static_cast<int>(*first);
        out.day = static_cast<int>(*second);
    } else {
        out.day = static_cast<int>(*first);
        out.month = static_cast<int>(*second);
    }
    iso = false;
    return true;
}

// Checks the zone and drops its value; on failure the scanner may have moved, so the caller
// rewinds.
bool parseZone(Scanner& s) {
    if (s.accept('Z') || s.accept('z')) return true;
    if (!s.accept('+') && !s.accept('-')) return false;
    int digits = 0;
    const auto value = s.number(2, 4, &digits);
    // Three digits can't be split into hours and minutes; two may be followed by a colon and
    // minutes.
    if (!value || digits == 3) return false;
    auto hours = *value;
    auto minutes = std::int64_t{0};
    if (digits == 4) {
        hours = *value / 100;
        minutes = *value % 100;
    } else if (s.accept(':')) {
        const auto after = s.number(2, 2);
        if (!after) return false;
        minutes = *after;
    }
    return hours <= 14 && minutes < 60;
}

bool parseTime(Scanner& s, DateTime& out) {
    const auto hour = s.number(1, 2);
    if (!hour || !s.accept(':')) return false;
    const auto minute = s.number(2, 2);
    if (!minute) return false;
    out.hour = static_cast<int>(*hour);
    out.minute = static_cast<int>(*minute);
    if (s.accept(':')) {
        const auto second = s.number(2, 2);
        if (!second) return false;
        out.second = static_cast<int>(*second);
        if (s.accept('.')) {
            int digits = 0;
            const auto fraction = s.number(1, 7, &digits);
            if (!fraction) return false;
            std::int64_t ms = *fraction;
            // Scales to three digits by the count read, so leading zeros hold: .5 gives 500, .05
            // gives 50, and .1234567 is cut to 123.
            for (; digits < 3; ++digits) ms *= 10;
            for (; digits > 3; --digits) ms /= 10;
            out.millisecond = static_cast<int>(ms);
        }
    }
    const auto beforeMeridiem = s.position();
    s.skipSpaces();
    const bool am = s.acceptNoCase("AM");
    const bool pm = !am && s.acceptNoCase("PM");
    if (am || pm) {
        if (out.hour > 12) return false;
        // 12 AM becomes 0, 12 PM stays 12 and 1 PM becomes 13.
        out.hour = out.hour % 12 + (pm ? 12 : 0);
    } else {
        s.rewind(beforeMeridiem);
    }
    const auto beforeZone = s.position();
    s.skipSpaces();
    if (s.atEnd()) return true;
    // An unreadable zone is put back rather than reported; parse() then finds text left over and
    // refuses the whole input.
    if (!parseZone(s)) s.rewind(beforeZone);
    return true;
}

}  // namespace

bool DateTime::valid() const {
    using namespace std::chrono;
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    const year_month_day date{std::chrono::year(year), std::chrono::month(month),
                              std::chrono::day(day)};
    // Month lengths and leap years are left to date.ok(): 29 February passes in 2024 and fails in
    // 2023. A leap second, 23:59:60, is refused.
    return date.ok() && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 &&
           second < 60 && millisecond >= 0 && millisecond < 1000;
}

std::int64_t DateTime::epochMilliseconds() const {
    return daysFromCivil(year, month, day) * kMsPerDay +
           ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
}

// The result is not range-checked; a caller whose count may leave years 1 to 9999 has to ask
// valid().
DateTime DateTime::fromEpochMilliseconds(std::int64_t milliseconds) {
    using namespace std::chrono;
    std::int64_t days = milliseconds / kMsPerDay;
    std::int64_t rest = milliseconds % kMsPerDay;
    // Division truncates toward zero, so times before 1970 need a borrow: -1 first gives day 0 and
    // rest -1, then day -1 and rest 86,399,999, which is 1969-12-31 23:59:59.999.
    if (rest < 0) {
        rest += kMsPerDay;
        --days;
    }
    const year_month_day date{sys_days(std::chrono::days(days))};
    DateTime out;
    out.year = static_cast<int>(date.year());
    out.month = static_cast<int>(static_cast<unsigned>(date.month()));
    out.day = static_cast<int>(static_cast<unsigned>(date.day()));
    out.hour = static_cast<int>(rest / 3'600'000);
    out.minute = static_cast<int>(rest / 60'000 % 60);
    out.second = static_cast<int>(rest / 1000 % 60);
    out.millisecond = static_cast<int>(rest % 1000);
    return out;
}

DateTime DateTime::addSeconds(double seconds) const {
    // 23:59:59 plus 2 seconds is 00:00:01 of the next day, carried by the conversion back from
    // milliseconds.
    return fromEpochMilliseconds(epochMilliseconds() +
                                 static_cast<std::int64_t>(std::llround(seconds * 1000.0)));
}

double DateTime::secondsBetween(const DateTime& a, const DateTime& b) {
    return static_cast<double>(b.epochMilliseconds() - a.epochMilliseconds()) / 1000.0;
}

int DateTime::dayOfWeek() const {
    using namespace std::chrono;
    // c_encoding() counts from Sunday as 0, the order in which DateTimeFormat keeps its day names.
    return static_cast<int>(
        weekday(sys_days(std::chrono::days(daysFromCivil(year, month, day)))).c_encoding());
}

DateTime DateTime::fromTimePoint(std::chrono::system_clock::time_point instant,
                                 std::chrono::seconds utcOffset) {
    using namespace std::chrono;
    // floor rounds toward the past before 1970 too, where a plain cast would move an instant half
    // a millisecond before the epoch up to the epoch itself.
    const auto ms = floor<milliseconds>(instant + utcOffset).time_since_epoch().count();
    return fromEpochMilliseconds(ms);
}

std::chrono::system_clock::time_point DateTime::toTimePoint(std::chrono::seconds utcOffset) const {
    using namespace std::chrono;
    // Undoes fromTimePoint when given the same offset, except for the part below a millisecond
    // dropped there.
    return system_clock::time_point(
        duration_cast<system_clock::duration>(milliseconds(epochMilliseconds()) - utcOffset));
}

std::optional<DateTime> DateTime::parse(std::string_view text) {
    Scanner s(trimSpaces(text));
    // No accepted date starts with a slash, so one character decides the form.
    if (s.peek() == '/') return parseMicrosoftJson(s);
    DateTime out;
    bool iso = false;
    if (!parseDate(s, out, iso)) return std::nullopt;
    if (!s.atEnd()) {
        const bool spaced = s.skipSpaces();
        // Without a space, T is accepted only after a year-first date: 2024-1-2T10:00 passes,
        // 1/2/2024T10:00 does not.
        if (!spaced && !(iso && (s.accept('T') || s.accept('t')))) return std::nullopt;
        if (!parseTime(s, out) || !s.atEnd()) return std::nullopt;
    }
    if (!out.valid()) return std::nullopt;
    return out;
}

}  // namespace dd
