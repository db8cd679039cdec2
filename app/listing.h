#pragma once

#include "calendar/holiday_entry.h"

// An empty line, "    Ich erstelle OSTERN.ADB..." and another empty line.
void printBanner();

// Shows the holiday's line, then stores it as an appointment record.
void listHoliday(const HolidayEntry& entry);

// The empty line after each year.
void listYearEnd();

// How to bring the file into the agenda.
void printClosingInstructions();
