#pragma once

#include <array>
#include <cstdint>
#include <span>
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

// The same for the rows given instead of the holiday table (a region's holidays
// for the calendar file), their offsets ascending.
void generateHolidays(const YearRange& range, std::span<const HolidayRow> rows);

// Where the holidays go, as they are computed: the program lists each on the
// screen and stores it in the file, and ends each year's part of the listing. The
// calendar only computes, so these two are declared here and defined by the
// listing (app/listing.cpp).
void listHoliday(const HolidayEntry& entry);
void listYearEnd();
