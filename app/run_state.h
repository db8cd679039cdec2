#pragma once

#include <cstdint>

// The year range and the file of the one run, owned by the main sequence.

extern float startYear;  // first year of the range, a whole number
extern int16_t endYear;  // last year of the range

// The calendar file that --ics names, as the command line gives it, or null: the
// run writes the agenda file OSTERN.ADB.
extern const char* calendarFileName;
// For "--ics -" and a name of standard output: standard output as it was at the
// start, set aside for the calendar file while the screen goes to standard
// error; -1 otherwise.
extern int calendarDescriptor;
