#pragma once

#include "calendar/holiday_entry.h"

// The writers of the calendar file (agenda_db/ics_format.h) through the output
// channel, opened by the main sequence. Each one's failure is reported at its call.

// The lines before the first event; takes the time stamp of all events.
void writeCalendarHead();

// One holiday as an event.
void writeCalendarEvent(const HolidayEntry& entry);

// The line after the last event.
void writeCalendarTail();
