#pragma once

// An empty line, "    Ich erstelle OSTERN.ADB..." (or the calendar file's name)
// and another empty line.
void printBanner();

// The holidays' lines in between come from generateHolidays, through listHoliday
// and listYearEnd (calendar/holidays.h); each holiday goes on to the run's file.

// How to bring the file into the agenda, or the calendar file into a calendar.
void printClosingInstructions();
