#pragma once

#include <cstdint>

// The year range of the one run, owned by the main sequence.

extern float startYear;  // first year of the range, a whole number
extern int16_t endYear;  // last year of the range
