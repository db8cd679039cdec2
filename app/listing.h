#pragma once

// An empty line, "    Ich erstelle OSTERN.ADB..." and another empty line.
void printBanner();

// The holidays' lines in between come from generateHolidays, through listHoliday
// and listYearEnd (calendar/holidays.h).

// How to bring the file into the agenda.
void printClosingInstructions();
