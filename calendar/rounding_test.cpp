/*
 * Compares nearestInteger with std::llrint, which follows the current rounding mode, by default to
 * nearest with halves to even.
 */
#include "calendar/rounding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Rounding, NearestIntegerRoundsAsTheArithmeticDoesHalvesToEven) {
    // 4503599627370495.5 is 2^52 - 0.5, the largest double that still goes through the addition,
    // and it rounds up to the even 2^52; the two values after it take the early return with a
    // plain cast.
    const double cases[] = {0.0,
                            0.4,
                            0.5,
                            0.5000001,
                            1.5,
                            2.5,
                            -0.5,
                            -1.5,
                            -2.5,
                            -2.6,
                            2.6,
                            1899.5,
                            2099.5,
                            2000.5,
                            2001.5,
                            32767.5,
                            -32768.5,
                            1e15 + 0.5,
                            4503599627370495.5,
                            4503599627370497.0,
                            -4503599627370497.0};
    for (double value : cases) EXPECT_EQ(nearestInteger(value), std::llrint(value)) << value;
}

}  // namespace
