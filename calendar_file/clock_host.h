#pragma once

#include <cstdint>

// What the calendar file takes from the system for its time stamp.

// The system's clock: seconds since 1970-01-01 00:00 UTC.
int64_t currentTime();

// The value of SOURCE_DATE_EPOCH in the environment, or null where it is not set.
const char* sourceDateEpoch();
