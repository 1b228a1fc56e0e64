#pragma once

#include <string>
#include <vector>

#include "platform/DateTime.h"
#include "server/AccountServer.h"

namespace dd {

class Node;

// The date drop-downs of the reports and results history screens: a day, month and year list
// each, whose captions (the chosen options) are the values the requests send. Months are
// "01" to "12", years two digits (this year and the two before), days "1" to the month's last.
// The month's day count follows the screens' old rule: February has 29 days once a month has
// been changed, the months with 31 days are listed in kDayContain, every other month has 30.
class DatePickers {
  public:
    // Indices of the months with 31 days (0 = January).
    static const std::vector<int> kDayContain;
    static constexpr int kYearsShown = 3;

    static std::vector<std::string> monthOptions();
    static std::vector<std::string> yearOptions(int currentYear);
    static std::vector<std::string> dayOptions(int count);
    static bool hasThirtyOneDays(int monthIndex);

    // Today's month, day and year chosen; the day list of 31 days or 30 (February as well).
    static void openOnToday(Node& day, Node& month, Node& year, const DateTime& today);
    // The month changed: the day list rebuilt for it, the chosen day kept (the last one when
    // the list is now shorter).
    static void monthChanged(Node& day, const Node& month);
    static int dayCount(int monthIndex);
};

// A from-date and a to-date of three drop-downs each, made in one group; their captions are
// the dates a report request sends.
struct DateRange {
    explicit DateRange(Node& group);

    ReportDates dates() const;

    Node& month;
    Node& day;
    Node& year;
    Node& monthTwo;
    Node& dayTwo;
    Node& yearTwo;
};

}  // namespace dd
