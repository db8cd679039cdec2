#include "calendar/day_number.h"

#include <gtest/gtest.h>

#include <chrono>

#include "calendar/easter.h"

namespace {

TEST(ToDayNumber, AddsYearBaseMonthBaseAndDay) {
    struct Case {
        float year, month, day;
        double dayNumber;
    };
    const Case cases[] = {
        {1900, 4, 15, 694143},  // 693,975 + 153 + 15
        {2024, 3, 31, 739419},  // 739,266 + 122 + 31
        {2099, 4, 12, 766824},  // floor(766,659.75) + 153 + 12: April's base must be 153, not 152
        {2024, 5, 1, 739266 + 183 + 1}, {2024, 6, 1, 739266 + 214 + 1},
    };
    for (const Case& c : cases) EXPECT_EQ(toDayNumber(c.year, c.month, c.day), c.dayNumber) << c.year;
}

TEST(FromDayNumber, GivesMonthAndDay) {
    struct Case {
        float dayNumber, month, day;
    };
    const Case cases[] = {
        {739417, 3, 29},  // Easter 2024 - 2
        {739419, 3, 31},  // N = 153: must not turn into day 0 of April
        {739420, 4, 1},   // Easter 2024 + 1
        {766873, 5, 31},  // Easter 2099 + 49
        {766874, 6, 1},   // Easter 2099 + 50
        {698866, 3, 21},  // Easter 1913 - 2, the smallest N
        {709908, 6, 14},  // Easter 1943 + 50, the largest N
    };
    for (const Case& c : cases) {
        const MonthDay date = fromDayNumber(c.dayNumber);
        EXPECT_EQ(date.month, c.month) << c.dayNumber;
        EXPECT_EQ(date.day, c.day) << c.dayNumber;
    }
}

// Every date the holidays can have, checked against the civil calendar: for each
// year and each offset from -2 to 50 days, converting Easter's day number plus
// the offset back gives the date that many days from Easter Sunday.
TEST(DayNumbers, CountDaysFromEasterForEveryYearAndOffset) {
    using namespace std::chrono;
    for (int year = 1900; year <= 2099; ++year) {
        const EasterDate easter = computeEaster(static_cast<float>(year));
        const double easterNumber = toDayNumber(static_cast<float>(year), easter.easterMonth, easter.easterDay);
        const sys_days easterDay =
            std::chrono::year{year} / static_cast<int>(easter.easterMonth) / static_cast<int>(easter.easterDay);
        for (int offset = -2; offset <= 50; ++offset) {
            const year_month_day expected{easterDay + days{offset}};
            const MonthDay date = fromDayNumber(static_cast<float>(easterNumber + offset));
            ASSERT_EQ(date.month, static_cast<float>(static_cast<unsigned>(expected.month()))) << year << " " << offset;
            ASSERT_EQ(date.day, static_cast<float>(static_cast<unsigned>(expected.day()))) << year << " " << offset;
        }
    }
}

}  // namespace
