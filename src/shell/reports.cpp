#include "shell/reports.h"

#include "platform/Node.h"
#include "shell/DatePickers.h"

namespace dd {
namespace {

// The day list rebuilt for the chosen month, its first day chosen.
void firstOfMonth(Node& day, const Node& month) {
    day.setOptions(DatePickers::dayOptions(DatePickers::dayCount(month.index())));
    day.setIndex(0);
}

}  // namespace

reports::reports(Node& group) : range_(group) {
    range_.month.onChanged = [this] { dayAdjust(); };
    range_.monthTwo.onChanged = [this] { dayAdjustwo(); };
}

void reports::open(const DateTime& today) {
    // Both on today: the day list of 31 days when the month has them, else of 30.
    DatePickers::openOnToday(range_.day, range_.month, range_.year, today);
    DatePickers::openOnToday(range_.dayTwo, range_.monthTwo, range_.yearTwo, today);
    range_.day.setIndex(0);
}

void reports::dayAdjust() {
    firstOfMonth(range_.day, range_.month);
}

void reports::dayAdjustwo() {
    firstOfMonth(range_.dayTwo, range_.monthTwo);
}

}  // namespace dd
