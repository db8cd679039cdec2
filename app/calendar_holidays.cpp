/*
 * Gathers what a calendar file's run needs before any year is computed: it picks the name set from
 * region and language, keeps the holidays observed there and converts their texts to UTF-8.
 */
#include "app/calendar_holidays.h"

#include "console/charset.h"

namespace {

std::string utf8Of(std::string_view cp437) { return std::string(utf8FormOf(cp437).view()); }

// "Osterabhängige Feiertage 2024–2026 (Ticino)": the years with an en dash, as a
// range is written, one year alone; the region's name where one is chosen.
std::string calendarNameOf(const HolidayNames& names, const Region* region, const YearRange& range) {
    // startYear is a float; without the cast to_string would give "2024.000000".
    const int first = static_cast<int>(range.startYear);
    std::string name = utf8Of(names.calendarTitle) + " " + std::to_string(first);
    if (range.endYear != first) name += "\u2013" + std::to_string(range.endYear);
    if (region != nullptr) name += " (" + utf8Of(region->name) + ")";
    return name;
}

}  // namespace

CalendarHolidays calendarHolidaysOf(const Region* region, std::optional<Language> language, const YearRange& range) {
    const HolidayNames& names = holidayNamesOf(nameSetOf(region, language));
    CalendarHolidays holidays;
    for (size_t holiday = 0; holiday < easterHolidays.size(); ++holiday) {
        const Observance observance = observanceOf(region, holiday);
        // Skipped before both push_backs, so that rows[i] and texts[i] stay the same holiday.
        if (observance == Observance::none) continue;
        holidays.rows.push_back({names.names[holiday], easterHolidays[holiday].dayOffset});
        // The UID name comes from the fixed table, not from the chosen names, so it stays the same
        // in every language.
        holidays.texts.push_back({utf8Of(names.names[holiday]), std::string(easterHolidays[holiday].name),
                                  utf8Of(observance == Observance::law ? names.lawCategory : names.customCategory)});
    }
    holidays.calendarName = calendarNameOf(names, region, range);
    return holidays;
}
