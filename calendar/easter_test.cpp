/*
 * Checks computeEaster in two ways: against a short table of dates, and against a second
 * calculation for the years 1900 to 2099. The comparisons can be exact because whole numbers this
 * small have an exact float form.
 */
#include "calendar/easter.h"

#include <gtest/gtest.h>

namespace {

struct EasterCase {
    int year;
    int month;
    int day;
};

// The span's first and last years, the exact quotient (1908), the earliest and
// latest dates (1913, 2008; 1943, 2038) and w = 0 (2024).
const EasterCase easterCases[] = {
    {1900, 4, 15}, {1908, 4, 19}, {1913, 3, 23}, {1943, 4, 25}, {1954, 4, 18},
    {1981, 4, 19}, {2000, 4, 23}, {2008, 3, 23}, {2016, 3, 27}, {2024, 3, 31},
    {2025, 4, 20}, {2038, 4, 25}, {2049, 4, 18}, {2076, 4, 19}, {2099, 4, 12},
};

TEST(ComputeEaster, GivesTheKnownDates) {
    for (const EasterCase& c : easterCases) {
        const EasterDate easter = computeEaster(static_cast<float>(c.year));
        EXPECT_EQ(easter.easterMonth, static_cast<float>(c.month)) << c.year;
        EXPECT_EQ(easter.easterDay, static_cast<float>(c.day)) << c.year;
    }
}

// The anonymous Gregorian algorithm, in exact integer arithmetic: a different
// method than the program's, valid for every Gregorian year.
EasterCase gregorianEaster(int year) {
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    // With h at most 29 and k at most 3, 32 - h - k is never below 0, so the remainder cannot be
    // negative.
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    // Where m is 1 it takes one week back: 1954 has a = 16, h = 28 and l = 6, so m = 456 / 451 =
    // 1, and 28 + 6 - 7 + 114 = 141 gives 18 April instead of 25 April.
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return {year, month, day};
}

TEST(ComputeEaster, IsTheGregorianEasterSundayForEveryYearOfTheSpan) {
    int inMarch = 0;
    for (int year = 1900; year <= 2099; ++year) {
        const EasterCase expected = gregorianEaster(year);
        const EasterDate easter = computeEaster(static_cast<float>(year));
        ASSERT_EQ(easter.easterMonth, static_cast<float>(expected.month)) << year;
        ASSERT_EQ(easter.easterDay, static_cast<float>(expected.day)) << year;
        if (expected.month == 3) ++inMarch;
    }
    // Counted from the reference dates; a failed ASSERT above leaves the test before this line.
    EXPECT_EQ(inMarch, 44);
}

}  // namespace
