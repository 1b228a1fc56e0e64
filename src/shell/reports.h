#pragma once

#include "platform/DateTime.h"
#include "shell/DatePickers.h"

namespace dd {

class Node;

// The reports screen's second, simpler range picker, which the shift view reads: a from-date
// and a to-date of three drop-downs each, built into `group`. Unlike the report dates, a day
// goes back to the 1st whenever its month changes, and the picker opens on the 1st of this
// month (to today), so a month so far is one press away. The captions of `day` and `dayTwo`
// are the days the request sends.
class reports {
  public:
    explicit reports(Node& group);
    reports(const reports&) = delete;
    reports& operator=(const reports&) = delete;

    // This month and year on both dates, the from-day on the 1st (of a day list of 31 days
    // when the month has them, else of 30), the to-day on today.
    void open(const DateTime& today);
    void dayAdjust();
    void dayAdjustwo();
    ReportDates dates() const { return range_.dates(); }

  private:
    DateRange range_;
};

}  // namespace dd
