#include "calendar/day_number.h"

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

// The floor of a quantity of the size of a day number (far below 2^63): the
// conversion to a whole number cuts toward zero, and where that went up (a
// negative number with a fraction) one less is the floor. std::floor, which takes
// every double (infinities, NaN, and numbers too large for any fraction), is a
// long sequence of instructions on the processors the program is built for, and
// the conversion of dates floors four times for every holiday.
Wide floorOf(Wide value) {
    const auto whole = static_cast<Wide>(static_cast<long>(value));
    return whole > value ? whole - 1 : whole;
}

}  // namespace

double toDayNumber(float year, float month, float day) {
    Wide yearBase = floorOf(Wide{year} * daysPerYear);
    Wide monthBase = floorOf(Wide{month} * forwardMonthFactor + forwardMonthFactor);
    return static_cast<double>(yearBase + monthBase + day);
}

MonthDay fromDayNumber(float holidayDayNumber) {
    Wide dayNumber = holidayDayNumber;
    auto y = static_cast<float>(floorOf((dayNumber - yearStartOffset) / daysPerYear));
    Wide daysIntoYear = dayNumber - floorOf(Wide{y} * daysPerYear);
    auto monthIndex = static_cast<double>(floorOf(daysIntoYear / reverseMonthDivisor));
    auto day = static_cast<float>(daysIntoYear - floorOf(Wide{monthIndex} * reverseMonthFactor));
    // Month indexes past 13 belong to January and February of the next year.
    auto month = static_cast<float>(monthIndex > 13 ? monthIndex - 13 : monthIndex - 1);
    return {month, day};
}
