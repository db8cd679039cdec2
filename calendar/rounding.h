#pragma once

// Rounding to the nearest whole number with halves to the even neighbour, as the
// program's conversions to integers round, written out so that the program needs
// no maths library at run time. Exact for every value below 2^52 in magnitude.
inline long long nearestInteger(double value) {
    // Adding 2^52 leaves no bits for a fraction: the sum is rounded to a whole
    // number in the way the arithmetic rounds, to nearest and halves to even. The
    // store keeps a wider intermediate (x87) from skipping that rounding.
    constexpr double noFraction = 4503599627370496.0;  // 2^52
    if (value >= noFraction || value <= -noFraction) return static_cast<long long>(value);
    volatile double shifted = value >= 0 ? value + noFraction : value - noFraction;
    return static_cast<long long>(value >= 0 ? shifted - noFraction : shifted + noFraction);
}
