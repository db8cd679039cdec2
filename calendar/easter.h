#pragma once

// Easter Sunday of one year: easterMonth is 3 or 4, easterDay the day of that month.
struct EasterDate {
    float easterMonth;
    float easterDay;
};

// Easter Sunday of a whole year from 1900 to 2099 (the closed formula holds only there).
EasterDate computeEaster(float year);
