#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "calendar/holidays.h"

// The regions whose Easter-dependent holidays the calendar file can hold, and
// the names of those holidays in the languages the calendar file speaks. Data
// only: one table of the regions (which holidays each keeps, and how, and its
// own language) and one of the names (regions.cpp).

// The Easter-dependent holidays a region may keep: the rows of easterHolidays.
inline constexpr size_t easterHolidayCount = easterHolidays.size();

// How a region keeps a holiday: by law, or only by custom (a day off in many
// places, a Sunday nobody works, a holiday of some communes), or not at all.
enum class Observance : char { law = 'F', custom = 'B', none = '-' };

// The languages of --lang. German comes as the region writes it.
enum class Language : uint8_t { german, french, italian, english };

// The sets of names: German twice, as Switzerland and Liechtenstein write it
// (Auffahrt, Pfingsten) and as Germany and Austria do (Christi Himmelfahrt,
// Pfingstsonntag).
enum class NameSet : uint8_t { swissGerman, german, french, italian, english };

struct Region {
    std::string_view code;  // as ISO 3166-2 writes it: "CH", "CH-TI", "DE-BY", "AT-9"
    std::string_view name;  // as the region writes it, code page 437
    Language language;      // the language of its calendar unless --lang says otherwise
    NameSet german;         // its German names
    // One Observance per easterHolidays row, as its letter: "FFFFFFF" keeps all seven by law.
    std::string_view kept;
};

extern const std::array<Region, 55> regionTable;

// The region of a code as ISO 3166-2 writes it (capitals), or null.
const Region* findRegion(std::string_view code);

// How `region` keeps the holiday of easterHolidays row `holiday`; without a
// region, the program's six by law and nothing more.
Observance observanceOf(const Region* region, size_t holiday);

// The names a run uses: the language given, or the region's own; German as the
// region writes it, and as the program does without a region.
NameSet nameSetOf(const Region* region, std::optional<Language> language);

// The texts of one set of names, code page 437.
struct HolidayNames {
    std::array<std::string_view, easterHolidayCount> names;  // one per easterHolidays row
    std::string_view calendarTitle;                          // the calendar's name, before the years
    std::string_view lawCategory;                            // the category of a holiday by law
    std::string_view customCategory;                         // and of one kept by custom
};
const HolidayNames& holidayNamesOf(NameSet names);

// --lang's codes, "de" "fr" "it" "en", and back.
std::optional<Language> languageOfCode(std::string_view code);
std::string_view codeOfLanguage(Language language);
