/*
 * Fills the day, month and year drop-downs and hands the chosen captions on as report dates.
 * Choices are set by index: a day or month sits at its number less one, and the current year is
 * the last of its list. openOnToday() sets up a trio, and monthChanged() has to follow a change of
 * month to keep the day list in step.
 */
#include "shell/DatePickers.h"

#include <algorithm>
#include <cstdio>

#include "platform/Node.h"

namespace dd {

const std::vector<int> DatePickers::kDayContain{0, 2, 4, 6, 7, 9, 11};

std::vector<std::string> DatePickers::monthOptions() {
    std::vector<std::string> months;
    for (int month = 1; month <= 12; ++month) {
        char text[4];
        std::snprintf(text, sizeof text, "%02d", month);
        months.emplace_back(text);
    }
    return months;
}

std::vector<std::string> DatePickers::yearOptions(int currentYear) {
    std::vector<std::string> years;
    for (int year = currentYear - kYearsShown + 1; year <= currentYear; ++year) {
        char text[8];
        // 2001 gives "99", "00", "01". Adding 100 before the second remainder keeps the result
        // from 0 to 99 even for a negative year.
        std::snprintf(text, sizeof text, "%02d", ((year % 100) + 100) % 100);
        years.emplace_back(text);
    }
    return years;
}

std::vector<std::string> DatePickers::dayOptions(int count) {
    std::vector<std::string> days;
    for (int day = 1; day <= count; ++day) days.push_back(std::to_string(day));
    return days;
}

bool DatePickers::hasThirtyOneDays(int monthIndex) {
    return std::find(kDayContain.begin(), kDayContain.end(), monthIndex) != kDayContain.end();
}

int DatePickers::dayCount(int monthIndex) {
    if (monthIndex == 1) return 29;
    return hasThirtyOneDays(monthIndex) ? 31 : 30;
}

void DatePickers::openOnToday(Node& day, Node& month, Node& year, const DateTime& today) {
    month.setOptions(monthOptions());
    month.setIndex(today.month - 1);
    year.setOptions(yearOptions(today.year));
    year.setIndex(kYearsShown - 1);
    // dayCount() would give February 29 days here, not 30.
    day.setOptions(dayOptions(hasThirtyOneDays(today.month - 1) ? 31 : 30));
    day.setIndex(today.day - 1);
}

void DatePickers::monthChanged(Node& day, const Node& month) {
    // Read before the options are replaced. With the 31st chosen (index 30) and a change to April,
    // the count is 30 and the index becomes 29, the 30th.
    const int chosen = day.index();
    const int count = dayCount(month.index());
    day.setOptions(dayOptions(count));
    day.setIndex(std::min(chosen, count - 1));
}

// The members refer to nodes made in the group, so the group must outlive this object.
DateRange::DateRange(Node& group)
    : month(group.dropdown("month")),
      day(group.dropdown("day")),
      year(group.dropdown("year")),
      monthTwo(group.dropdown("monthTwo")),
      dayTwo(group.dropdown("dayTwo")),
      yearTwo(group.dropdown("yearTwo")) {}

ReportDates DateRange::dates() const {
    return ReportDates{day.currentOption(),    month.currentOption(),    year.currentOption(),
                       dayTwo.currentOption(), monthTwo.currentOption(), yearTwo.currentOption()};
}

}  // namespace dd
