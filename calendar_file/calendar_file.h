#pragma once

#include <cstddef>
#include <string_view>

#include "calendar/holiday_entry.h"
#include "calendar_file/ics_format.h"

// The writers of the calendar file (calendar_file/ics_format.h) through the output
// channel, opened by the main sequence. Each one's failure is reported at its call.

// The calendar file goes to the system a page at a time (some 22 events): the
// agenda file's 512-byte blocks are its own format's rule, and a file of text
// four times its size in them would cost a system call every three events.
inline constexpr size_t calendarBlockSize = 4096;

// The lines before the first event, with the calendar's name (UTF-8); takes the
// time stamp of all events.
void writeCalendarHead(std::string_view calendarName);

// One holiday as an event: the date from the entry, its names and category as
// `texts`, in the file's character set.
void writeCalendarEvent(const HolidayEntry& entry, const EventTexts& texts);

// The line after the last event.
void writeCalendarTail();
