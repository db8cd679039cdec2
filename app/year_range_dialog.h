#pragma once

#include "calendar/holiday_entry.h"

// Asks for the range on a cleared screen until both years are acceptable.
YearRange askYearRange();
