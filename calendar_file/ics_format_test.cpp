#include "calendar_file/ics_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An event whose UID carries the name it lists, as the program's own names do.
std::string calendarEvent(CivilDate date, std::string_view name, std::string_view stamp,
                          std::string_view category = "Feiertag") {
    std::string text;
    appendCalendarEvent(text, date, {name, name, category}, stamp);
    return text;
}

TEST(IcsFormat, TheStampIsSourceDateEpochWhereItIsOneElseNow) {
    struct Case {
        const char* sourceDateEpoch;
        int64_t now;
        int64_t stamp;
    };
    const Case cases[] = {
        {nullptr, 1798193002, 1798193002},
        {"", 1798193002, 1798193002},
        {"0", 1798193002, 0},
        {"1700000000", 1798193002, 1700000000},
        {"0001700000000", 5, 1700000000},
        {"253402300799", 5, latestStampTime},
        // Not a time: now instead.
        {"253402300800", 5, 5},
        {"99999999999999999999999", 5, 5},
        {"-1", 5, 5},
        {"+1", 5, 5},
        {" 1", 5, 5},
        {"1 ", 5, 5},
        {"1.5", 5, 5},
        {"abc", 5, 5},
        // A clock beyond what a stamp can show is held at its edge.
        {nullptr, -20, 0},
        {nullptr, latestStampTime + 1, latestStampTime},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stampTime(c.sourceDateEpoch, c.now), c.stamp) << (c.sourceDateEpoch ? c.sourceDateEpoch : "unset");
}

TEST(IcsFormat, StampsAndDatesInTheirForms) {
    EXPECT_EQ(utcStampValue(0), "19700101T000000Z");
    EXPECT_EQ(utcStampValue(1798193002), "20261225T100322Z");
    EXPECT_EQ(utcStampValue(951868799), "20000229T235959Z");
    EXPECT_EQ(utcStampValue(latestStampTime), "99991231T235959Z");
    EXPECT_EQ(dateValue({2024, 3, 9}), "20240309");
    EXPECT_EQ(dateValue({1900, 12, 31}), "19001231");
}

TEST(IcsFormat, TextValuesEscaped) {
    struct Case {
        std::string text;
        std::string value;
    };
    const Case cases[] = {
        {"Karfreitag", "Karfreitag"},
        {"a,b;c\\d", "a\\,b\\;c\\\\d"},
        {"eins\r\nzwei\ndrei\rvier", "eins\\nzwei\\ndrei\\nvier"},
        {"tab\there", "tab\there"},
        {std::string("nul\0bell\adel\177end", 16), "nulbelldelend"},
        {"F\xC3\xA4hre", "F\xC3\xA4hre"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(escapedText(c.text), c.value) << c.text;
}

// Every physical line at most 75 octets, a continuation line beginning with one
// blank, and no character cut in two.
TEST(IcsFormat, LinesFoldedAt75OctetsBetweenCharacters) {
    const std::string a75(75, 'a');
    EXPECT_EQ(contentLine("SUMMARY:x"), "SUMMARY:x\r\n");
    EXPECT_EQ(contentLine(a75), a75 + "\r\n");
    EXPECT_EQ(contentLine(a75 + "b"), a75 + "\r\n b\r\n");
    EXPECT_EQ(contentLine(a75 + std::string(74, 'b') + "c"), a75 + "\r\n " + std::string(74, 'b') + "\r\n c\r\n");
    // "ä" (2 octets) would end at octet 76: it goes whole to the next line.
    EXPECT_EQ(contentLine(std::string(74, 'a') + "\xC3\xA4"), std::string(74, 'a') + "\r\n \xC3\xA4\r\n");
    // A four-octet character at the end of a continuation line.
    const std::string continued = std::string(75, 'a') + std::string(71, 'b') + "\xF0\x9F\x8E\x89";
    EXPECT_EQ(contentLine(continued),
              std::string(75, 'a') + "\r\n " + std::string(71, 'b') + "\r\n \xF0\x9F\x8E\x89\r\n");
    EXPECT_EQ(contentLine(""), "\r\n");
}

TEST(IcsFormat, TheCalendarAroundTheEvents) {
    EXPECT_EQ(calendarHead("Osterabh\xC3\xA4ngige Feiertage 2024\xE2\x80\x93"
                           "2026"),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//zeblorin//zeblorin " ZEBLORIN_VERSION
              "//DE\r\nCALSCALE:GREGORIAN\r\n"
              "NAME:Osterabh\xC3\xA4ngige Feiertage 2024\xE2\x80\x93"
              "2026\r\n"
              "X-WR-CALNAME:Osterabh\xC3\xA4ngige Feiertage 2024\xE2\x80\x93"
              "2026\r\n");
    // The name is a text value: escaped, and folded where it is long.
    const std::string head = calendarHead("Feiertage, 2024 (" + std::string(80, 'x') + ")");
    EXPECT_NE(head.find("\r\nNAME:Feiertage\\, 2024 (xxx"), std::string::npos) << head;
    for (size_t start = 0, end; (end = head.find("\r\n", start)) != std::string::npos; start = end + 2)
        EXPECT_LE(end - start, longestContentLine);
    EXPECT_EQ(calendarTail(), "END:VCALENDAR\r\n");
}

TEST(IcsFormat, OneHolidaysEvent) {
    EXPECT_EQ(calendarEvent({2024, 3, 29}, "Karfreitag", "20261225T100322Z"),
              "BEGIN:VEVENT\r\n"
              "UID:20240329-Karfreitag@zeblorin\r\n"
              "DTSTAMP:20261225T100322Z\r\n"
              "DTSTART;VALUE=DATE:20240329\r\n"
              "DTEND;VALUE=DATE:20240330\r\n"
              "SUMMARY:Karfreitag\r\n"
              "CATEGORIES:Feiertag\r\n"
              "TRANSP:TRANSPARENT\r\n"
              "END:VEVENT\r\n");
    // The end is the next day, across the end of a month.
    struct Case {
        CivilDate date;
        const char* end;
    };
    const Case ends[] = {
        {{2024, 3, 31}, "DTEND;VALUE=DATE:20240401\r\n"},
        {{2099, 5, 31}, "DTEND;VALUE=DATE:20990601\r\n"},
        {{2011, 4, 30}, "DTEND;VALUE=DATE:20110501\r\n"},
        // The ends of a year and of a February, with and without its leap day.
        {{2024, 12, 31}, "DTEND;VALUE=DATE:20250101\r\n"},
        {{2000, 2, 28}, "DTEND;VALUE=DATE:20000229\r\n"},
        {{1900, 2, 28}, "DTEND;VALUE=DATE:19000301\r\n"},
    };
    for (const Case& c : ends) EXPECT_NE(calendarEvent(c.date, "Ostern", "x").find(c.end), std::string::npos) << c.end;
}

// The UID says which holiday of which year, whatever the run: so importing a
// later, wider file updates the events.
TEST(IcsFormat, UidsFromDateAndName) {
    EXPECT_EQ(eventUid({2024, 5, 20}, "Pfingstmontag"), "20240520-Pfingstmontag@zeblorin");
    EXPECT_EQ(eventUid({1900, 4, 13}, "Karfreitag"), "19000413-Karfreitag@zeblorin");
    EXPECT_EQ(eventUid({2024, 5, 20}, "Tag der \xC3\x84pfel"), "20240520-Tag der \xC3\x84pfel@zeblorin");
    // The UID carries the program's own name, whatever the summary says.
    std::string french;
    appendCalendarEvent(french, {2024, 3, 29}, {"Vendredi saint", "Karfreitag", "Jour f\xC3\xA9ri\xC3\xA9"}, "x");
    EXPECT_NE(french.find("\r\nUID:20240329-Karfreitag@zeblorin\r\n"), std::string::npos) << french;
    EXPECT_NE(french.find("\r\nSUMMARY:Vendredi saint\r\nCATEGORIES:Jour f\xC3\xA9ri\xC3\xA9\r\n"), std::string::npos);
    EXPECT_NE(calendarEvent({2024, 3, 29}, "x", "x", "a,b").find("\r\nCATEGORIES:a\\,b\r\n"), std::string::npos);
    // Text in the UID is escaped as any TEXT value.
    EXPECT_EQ(eventUid({2024, 5, 20}, "a,b"), "20240520-a\\,b@zeblorin");
    EXPECT_NE(calendarEvent({2024, 5, 20}, "a,b", "x").find("UID:20240520-a\\,b@zeblorin\r\n"), std::string::npos);
    // A long name is folded in both lines that carry it.
    const std::string event = calendarEvent({2024, 5, 20}, std::string(80, 'n'), "x");
    for (size_t start = 0, end; (end = event.find("\r\n", start)) != std::string::npos; start = end + 2)
        EXPECT_LE(end - start, longestContentLine);
}

}  // namespace
