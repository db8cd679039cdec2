#include "calendar/easter.h"

#include <cmath>
#include <cstdint>

#include "calendar/rounding.h"

// A closed formula that gives the Gregorian Easter Sunday for exactly the years
// 1900 to 2099; outside them it breaks (2100 comes out a day early, and before
// 1900 the remainders turn negative). The dialog admits no other years.
//
// Each quantity is stored in the width it is kept in (a single-precision float,
// or the 16-bit w); within a step the terms are combined in double. Every stored
// value is whole and small, so every store is exact; the one division that is
// not exact, (7a + 1) / 19, lies at least 1/19 from a whole number, so its
// floor is the same in any width.

namespace {

using Wide = double;

// The remainder of a whole dividend held as a float, taken as 32-bit integers
// with truncating division (the dividends met here are never negative).
float remainder32(Wide dividend, int32_t divisor) {
    auto whole = static_cast<int32_t>(nearestInteger(dividend));
    return static_cast<float>(whole % divisor);
}

float floorOf(Wide value) { return static_cast<float>(std::floor(value)); }

}  // namespace

EasterDate computeEaster(float year) {
    float y = static_cast<float>(Wide{year} - 1900);
    float a = remainder32(y, 19);
    float b = floorOf((7 * Wide{a} + 1) / 19);
    float c = remainder32(11 * Wide{a} + 4 - b, 29);
    float q = floorOf(Wide{y} / 4);
    float d = remainder32(Wide{y} + q + 31 - c, 7);
    auto w = static_cast<int16_t>(nearestInteger(25 - Wide{c} - d));

    // A positive w is the w-th of April; otherwise Easter falls in March, where
    // w = 0 is the 31st.
    if (w > 0) return {4, static_cast<float>(w)};
    return {3, static_cast<float>(static_cast<int16_t>(w + 31))};
}
