#include "calendar/holidays.h"

#include "calendar/day_number.h"
#include "calendar/easter.h"

// Each holiday is listed (and stored) before the next is computed, so the
// growing listing shows how far the file has come.
void generateHolidays(const YearRange& range) { generateHolidays(range, holidayTable); }

void generateHolidays(const YearRange& range, std::span<const HolidayRow> rows) {
    const auto limit = static_cast<float>(range.endYear);
    // The year counts as a float, as it is carried everywhere; it holds whole
    // numbers far below 2^24, so every step is exact.
    for (float year = range.startYear; year <= limit; year += 1) {  // NOLINT(clang-analyzer-security.FloatLoopCounter)
        const EasterDate easter = computeEaster(year);
        const float easterYear = year;
        const double dayNumber = toDayNumber(easterYear, easter.easterMonth, easter.easterDay);
        for (int16_t k = 0; k < static_cast<int16_t>(rows.size()); ++k) {
            const HolidayRow& row = rows[static_cast<size_t>(k)];
            const auto holidayDayNumber = static_cast<float>(row.dayOffset + dayNumber);
            const MonthDay date = fromDayNumber(holidayDayNumber);
            listHoliday({easterYear, date.month, date.day, row.name, k});
        }
        listYearEnd();
    }
}
