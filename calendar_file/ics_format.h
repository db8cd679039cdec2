#pragma once

// The calendar file that --ics writes: iCalendar, as every calendar program
// imports it. UTF-8 text, CR LF after every line, written front to back:
//
//   BEGIN:VCALENDAR
//   VERSION:2.0
//   PRODID:-//zeblorin//zeblorin <version>//DE
//   CALSCALE:GREGORIAN
//   NAME:Osterabhängige Feiertage 2024–2026        the calendar's name, twice:
//   X-WR-CALNAME:Osterabhängige Feiertage 2024–2026  as RFC 7986 and as most read it
//   BEGIN:VEVENT                    one event per holiday, in the order listed
//   UID:20240329-Karfreitag@zeblorin
//   DTSTAMP:20261225T100000Z        the time of the run, or SOURCE_DATE_EPOCH
//   DTSTART;VALUE=DATE:20240329     an all-day event ...
//   DTEND;VALUE=DATE:20240330       ... that ends before the next day begins
//   SUMMARY:Karfreitag              the name as listed
//   CATEGORIES:Feiertag             by law, or kept by custom, in the file's language
//   TRANSP:TRANSPARENT              a holiday makes nobody busy
//   END:VEVENT
//   END:VCALENDAR
//
// A line longer than 75 octets goes on in the next after CR LF and one blank,
// never inside a character. Text values escape "\", ";", "," and line ends. The
// UID says what the event is, its date and the program's own name of the holiday,
// and nothing of the run: the same holiday has the same UID in every file, whatever
// its language, so a calendar that imports a later or wider file, or one in
// another language, updates its events instead of doubling them.
//
// Every text here is UTF-8, the names too: the writers (calendar_file/calendar_file.h)
// are handed them so and send the bytes through the output channel.

#include <cstdint>
#include <string>
#include <string_view>

// The longest a line may be before it is folded, CR LF not counted.
inline constexpr size_t longestContentLine = 75;

// A day of the Gregorian calendar.
struct CivilDate {
    int year;
    int month;  // 1 to 12
    int day;    // 1 to 31
};

// The latest time a stamp can show, 9999-12-31 23:59:59 UTC, in seconds since 1970.
inline constexpr int64_t latestStampTime = 253402300799;

// The time DTSTAMP shows, in seconds since 1970-01-01 00:00 UTC: the value of
// SOURCE_DATE_EPOCH where it is set to one (decimal digits, nothing else, at most
// latestStampTime), so that two runs give the same bytes; otherwise `now`, held
// within 1970 to latestStampTime.
int64_t stampTime(const char* sourceDateEpoch, int64_t now);
// Whether SOURCE_DATE_EPOCH, as the environment holds it (null: not set), may
// stand for the stamp: not set, empty, or such a number. Anything else (a blank
// before the digits, a sign, a fraction, a time past latestStampTime) is a
// mistake to be told, not a value to pass over.
bool sourceDateEpochIsUsable(const char* sourceDateEpoch);

// "YYYYMMDD", the form of a DATE value.
std::string dateValue(CivilDate date);
// "YYYYMMDDTHHMMSSZ", the form of a UTC DATE-TIME value; `seconds` from 0 to latestStampTime.
std::string utcStampValue(int64_t seconds);

// A UTF-8 text as a TEXT value: "\" ";" "," escaped with "\", each line end (CR LF,
// LF or CR) as "\n"; other control characters, which a TEXT value cannot hold, left out.
std::string escapedText(std::string_view utf8);

// One content line with its CR LF, folded where it is longer than longestContentLine.
std::string contentLine(std::string_view line);

// The lines before the first event, with the calendar's name, and the one after the last.
std::string calendarHead(std::string_view calendarName);
std::string calendarTail();

// The UID of one holiday's event: "<dateValue>-<name>@zeblorin", the name escaped
// as a TEXT value.
std::string eventUid(CivilDate date, std::string_view name);

// What one holiday's event says besides its date, in UTF-8.
struct EventTexts {
    std::string_view summary;   // the name as listed
    std::string_view uidName;   // the program's own name of the holiday, the same in every language
    std::string_view category;  // whether the region keeps it by law or by custom
};

// Appends the lines of one holiday's event: its date, its texts, and the stamp
// (utcStampValue) that every event of the file carries.
void appendCalendarEvent(std::string& text, CivilDate date, const EventTexts& texts, std::string_view stamp);
