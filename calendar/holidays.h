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

// The holidays that depend on Easter, in the order of their dates: the six that
// the program lists and stores, then Fronleichnam, which only a region's
// calendar file holds. A row's name is the program's own, in code page 437: the
// name the listing and the agenda file show, and the key of the holiday's UID in
// the calendar file, the same whatever the language of the file, so that a
// calendar that imports the file again in another language updates its events
// instead of doubling them.
inline constexpr std::array<HolidayRow, 7> easterHolidays = {{
    {"Karfreitag", -2},
    {"Ostern", 0},
    {"Ostermontag", 1},
    {"Auffahrt", 39},
    {"Pfingsten", 49},
    {"Pfingstmontag", 50},
    {"Fronleichnam", 60},
}};

// The six holidays that depend on Easter, in the order they are produced each year.
inline constexpr std::span<const HolidayRow, 6> holidayTable(easterHolidays.data(), 6);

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
