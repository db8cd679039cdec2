#include "calendar/day_number.h"

#include <cmath>

// Day numbers count from an origin where each year starts on 1 March: the year
// base grows by 365.25 days a year, the month base by the lengths of the months
// from March on. Only the conversion of dates between 1 March and 31 December is
// ever needed, so January and February never come out.
//
// The constants are held in the widths that decide the results: 30.6 as a
// single-precision float lies just above 30.6, so April's month base is 153 and
// not 152; the reverse conversion divides by 30.6001 so that 31 March (N = 153)
// does not turn into day 0 of April.
//
// The terms are combined in double, which is as good as any wider type here: the
// products are of whole numbers below 2^12 and single-precision constants, so
// they need at most 36 bits and are exact; and a quotient that is not whole lies
// further from the next whole number (at least 1/1461 for the years, about 10^-7
// for the months) than a double's rounding can move it (below 10^-12 at these
// sizes), so every floor comes out the same.

namespace {

using Wide = double;

constexpr float daysPerYear = 365.25f;
constexpr float forwardMonthFactor = 30.6f;
constexpr float yearStartOffset = 121.5f;
constexpr float reverseMonthDivisor = 30.6001f;
constexpr double reverseMonthFactor = static_cast<double>(30.6001f);

}  // namespace

double toDayNumber(float year, float month, float day) {
    Wide yearBase = std::floor(Wide{year} * daysPerYear);
    Wide monthBase = std::floor(Wide{month} * forwardMonthFactor + forwardMonthFactor);
    return static_cast<double>(yearBase + monthBase + day);
}

MonthDay fromDayNumber(float holidayDayNumber) {
    Wide dayNumber = holidayDayNumber;
    auto y = static_cast<float>(std::floor((dayNumber - yearStartOffset) / daysPerYear));
    Wide daysIntoYear = dayNumber - std::floor(Wide{y} * daysPerYear);
    auto monthIndex = static_cast<double>(std::floor(daysIntoYear / reverseMonthDivisor));
    auto day = static_cast<float>(daysIntoYear - std::floor(Wide{monthIndex} * reverseMonthFactor));
    // Month indexes past 13 belong to January and February of the next year.
    auto month = static_cast<float>(monthIndex > 13 ? monthIndex - 13 : monthIndex - 1);
    return {month, day};
}
