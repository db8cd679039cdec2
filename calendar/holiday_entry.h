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
    std::string_view name;  // the name of its row of the table generated, code page 437
    int16_t row = 0;        // that row: 0 to 5 in the holiday table
};
