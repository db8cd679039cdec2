#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "calendar/holiday_entry.h"

struct HolidayRow {
    std::string_view name;
    int16_t dayOffset;  // days from Easter Sunday
};

// The six holidays that depend on Easter, in the order they are produced each year.
extern const std::array<HolidayRow, 6> holidayTable;

// Computes every holiday of the range, in ascending years and table order, hands
// each to listHoliday and ends every year with listYearEnd.
void generateHolidays(const YearRange& range);
