#pragma once

#include <optional>
#include <string>
#include <vector>

#include "calendar/holiday_entry.h"
#include "calendar/holidays.h"
#include "calendar/regions.h"
#include "calendar_file/ics_format.h"

// The holidays of a calendar file's run: those the region keeps, or the
// program's six, with the names of the language chosen; and for each the texts
// of its event, in UTF-8 once for the whole run.

struct CalendarHolidayTexts {
    std::string summary;   // the name as listed
    std::string uidName;   // the program's own name of the holiday
    std::string category;  // by law or by custom
    EventTexts view() const { return {summary, uidName, category}; }
};

struct CalendarHolidays {
    std::vector<HolidayRow> rows;             // generated each year, names in code page 437
    std::vector<CalendarHolidayTexts> texts;  // one per row
    std::string calendarName;                 // UTF-8
};

CalendarHolidays calendarHolidaysOf(const Region* region, std::optional<Language> language, const YearRange& range);
