#pragma once

#include <cstdint>
#include <string_view>

// The year range the dialog accepted: whole years, 1900 <= startYear <= endYear <= 2099.
struct YearRange {
    float startYear;
    int16_t endYear;
};

// One holiday of one year. Year, month and day are whole numbers carried as
// single-precision floats; the year is that of the year's Easter Sunday.
struct HolidayEntry {
    float year;
    float month;
    float day;
    std::string_view name;  // one of the six fixed names of the holiday table
};
