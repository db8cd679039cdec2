#pragma once

#include <cstdint>

#include "app/calendar_holidays.h"

// The year range and the file of the one run, owned by the main sequence.

extern float startYear;  // first year of the range, a whole number
extern int16_t endYear;  // last year of the range

// The calendar file that --ics names, as the command line gives it, or null: the
// run writes the agenda file OSTERN.ADB.
extern const char* calendarFileName;
// Whether the calendar file is a descriptor the run was handed ("-", /dev/fd/N
// and its kind), and a copy of it taken at the start: standard output set aside
// while the screen goes to standard error, or the descriptor named; -1 where it
// was not open.
extern bool calendarIsDescriptor;
extern int calendarDescriptor;

// The calendar file's holidays, names and calendar name, set before its head is
// written; empty for the agenda file.
extern CalendarHolidays calendarHolidays;
