#pragma once

// The day number of a date; between 1 March and 31 December of one year the
// difference of two day numbers is the number of days between the dates.
double toDayNumber(float year, float month, float day);

struct MonthDay {
    float month;
    float day;
};

// Month and day of a day number of a date from 1 March to 31 December, 1900 to 2099.
MonthDay fromDayNumber(float holidayDayNumber);
