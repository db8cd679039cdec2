/*
 * Reads clock and environment through the C library, keeping no state.
 */
#include "calendar_file/clock_host.h"

#include <cstdlib>
#include <ctime>

// On failure std::time gives -1, which stampTime raises to 0.
int64_t currentTime() { return static_cast<int64_t>(std::time(nullptr)); }

const char* sourceDateEpoch() { return std::getenv("SOURCE_DATE_EPOCH"); }
