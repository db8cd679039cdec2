// The real binary with --ics DATEI: the calendar file it writes, read by an
// independent parser and imported by real calendar programs; the same dialog
// and listing as without the option; OSTERN.ADB left alone; the refused forms of
// the option; and the file's failures, which are the output channel's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/failure_support.h"

namespace {

// 2026-12-25 10:03:22 UTC.
const std::string fixedEpoch = "SOURCE_DATE_EPOCH=1798193002 ";
const std::string fixedStamp = "20261225T100322Z";
const std::string threeYears = "2024\n2026\n";
const std::string pathNotFound = "Pfad nicht gefunden";
const std::string calendarBanner = "Ich erstelle ostern.ics...";

// The program in `dir` writing the calendar file `name`; `environment` goes before
// the command (SOURCE_DATE_EPOCH=...). Unless it names one, the stamp is the time
// of the run: a package build sets SOURCE_DATE_EPOCH for every test it runs.
RunResult runCalendar(const std::string& dir, const std::string& range, const std::string& name = "ostern.ics",
                      const std::string& environment = fixedEpoch) {
    return runShell(dir, "env -u SOURCE_DATE_EPOCH " + environment + program + " --ics " + shellQuote(name), range);
}

bool toolWorks(const std::string& command) { return commandWorks(command); }

#define REQUIRE_READER()                                                                             \
    if (!toolWorks("/usr/bin/python3 -c 'import icalendar'"))                                        \
    GTEST_SKIP() << "needs python3-icalendar (/usr/bin/python3 with the icalendar package) to read " \
                    "the calendar file"

// What the independent reader finds: its first line says what the calendar is,
// each further line one event (tests/ics_reader.py).
std::vector<std::string> readerLines(const std::string& path) {
    TempDir io;
    const RunResult read = runShell(io.path,
                                    "/usr/bin/python3 " + shellQuote(ZEBLORIN_ICS_READER) + " " + shellQuote(path) +
                                        " 2>" + shellQuote(io.file("err")),
                                    "");
    EXPECT_EQ(read.exitCode, 0) << readFile(io.file("err"));
    return linesOf(read.output);
}

std::string dateOf(int year, int month, int day) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
    return text;
}

// "YYYYMMDD" of the day after a holiday.
std::string dayAfter(const Holiday& h) {
    std::tm next{};
    next.tm_year = h.year - 1900;
    next.tm_mon = h.month - 1;
    next.tm_mday = h.day + 1;
    next.tm_hour = 12;
    std::mktime(&next);  // brings 32 March to 1 April
    return dateOf(next.tm_year + 1900, next.tm_mon + 1, next.tm_mday);
}

// The reader's line for each holiday: all-day, ending the next day, not busy,
// its UID from its date and name, every event with the same stamp.
std::vector<std::string> expectedEvents(int from, int to, const std::string& stamp) {
    std::vector<std::string> lines;
    for (const Holiday& h : holidaysOf(from, to)) {
        const std::string date = dateOf(h.year, h.month, h.day);
        lines.push_back(date + " " + dayAfter(h) + " " + stamp + " TRANSPARENT " + date + "-" + h.name + "@zeblorin " +
                        h.name + "\tFeiertag");
    }
    return lines;
}

const std::string calendarLine = "CALENDAR 2.0 GREGORIAN -//zeblorin//zeblorin " ZEBLORIN_VERSION "//DE";

// The form calendar programs read: every line ends in CR LF (no bare CR or LF),
// none is longer than 75 octets, the file ends with its last line's CR LF.
void expectContentLines(const std::string& file) {
    ASSERT_GE(file.size(), 2u);
    EXPECT_EQ(file.substr(file.size() - 2), "\r\n");
    size_t lines = 0;
    for (size_t start = 0; start < file.size(); ++lines) {
        const size_t end = file.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "no CR LF after octet " << start;
        const std::string line = file.substr(start, end - start);
        EXPECT_LE(line.size(), 75u) << line;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a bare CR or LF in line " << lines;
        start = end + 2;
    }
    EXPECT_GT(lines, 0u);
}

// The events of a calendar file, one block of lines from BEGIN:VEVENT to END:VEVENT
// each, by their UID.
std::map<std::string, std::string> eventsByUid(const std::string& file) {
    std::map<std::string, std::string> events;
    for (size_t start = 0; (start = file.find("BEGIN:VEVENT\r\n", start)) != std::string::npos;) {
        const size_t end = file.find("END:VEVENT\r\n", start) + 12;
        const std::string event = file.substr(start, end - start);
        const size_t uid = event.find("UID:") + 4;
        events[event.substr(uid, event.find("\r\n", uid) - uid)] = event;
        start = end;
    }
    return events;
}

// --- The file ---

// The new user's first try: three years, a file every reader takes, each holiday
// on its day in the order listed.
TEST(CalendarFileEndToEnd, ThreeYearsGiveEighteenEventsOnTheirDays) {
    REQUIRE_READER();
    TempDir dir;
    const RunResult run = runCalendar(dir.path, threeYears);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string file = readFile(dir.file("ostern.ics"));
    expectContentLines(file);
    EXPECT_EQ(file.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:", 0), 0u);
    EXPECT_EQ(file.substr(file.size() - 15), "END:VCALENDAR\r\n");
    std::vector<std::string> lines = readerLines(dir.file("ostern.ics"));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], calendarLine);
    EXPECT_EQ(lines[1],
              "NAME Osterabh\xC3\xA4ngige Feiertage 2024\xE2\x80\x93"
              "2026");
    lines.erase(lines.begin(), lines.begin() + 2);
    EXPECT_EQ(lines, expectedEvents(2024, 2026, fixedStamp));
    EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
}

// Every one of the 1,200 events of 1900 to 2099, the first and the last of them
// at the edges of the span; about 200 KB.
TEST(CalendarFileEndToEnd, TheWidestRangeHoldsAll1200Events) {
    REQUIRE_READER();
    TempDir dir;
    ASSERT_EQ(runCalendar(dir.path, widestRange).exitCode, 0);
    const std::string file = readFile(dir.file("ostern.ics"));
    expectContentLines(file);
    EXPECT_GT(file.size(), 200000u);
    std::vector<std::string> lines = readerLines(dir.file("ostern.ics"));
    ASSERT_EQ(lines.size(), 1202u);
    EXPECT_EQ(lines[1],
              "NAME Osterabh\xC3\xA4ngige Feiertage 1900\xE2\x80\x93"
              "2099");
    lines.erase(lines.begin(), lines.begin() + 2);
    EXPECT_EQ(lines, expectedEvents(1900, 2099, fixedStamp));
    EXPECT_EQ(lines.front().substr(0, 18), "19000413 19000414 ");
    EXPECT_EQ(lines.back().substr(0, 18), "20990601 20990602 ");
    EXPECT_EQ(eventsByUid(file).size(), 1200u) << "two events with one UID";
}

// Beside its name and the categories, a plain calendar file is the file it has
// always been: without those lines, byte for byte the format's own lines.
TEST(CalendarFileEndToEnd, APlainFileDiffersOnlyByItsNameAndCategories) {
    TempDir dir;
    ASSERT_EQ(runCalendar(dir.path, threeYears).exitCode, 0);
    const std::string file = readFile(dir.file("ostern.ics"));
    std::string rest;
    size_t names = 0;
    size_t categories = 0;
    for (size_t start = 0, end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = file.substr(start, end - start + 2);
        if (line ==
                "NAME:Osterabh\xC3\xA4ngige Feiertage 2024\xE2\x80\x93"
                "2026\r\n" ||
            line ==
                "X-WR-CALNAME:Osterabh\xC3\xA4ngige Feiertage 2024\xE2\x80\x93"
                "2026\r\n")
            ++names;
        else if (line == "CATEGORIES:Feiertag\r\n")
            ++categories;
        else
            rest += line;
    }
    EXPECT_EQ(names, 2u);
    EXPECT_EQ(categories, 18u);
    std::string expected = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//zeblorin//zeblorin " ZEBLORIN_VERSION
                           "//DE\r\nCALSCALE:GREGORIAN\r\n";
    for (const Holiday& h : holidaysOf(2024, 2026)) {
        const std::string date = dateOf(h.year, h.month, h.day);
        expected += "BEGIN:VEVENT\r\nUID:" + date + "-" + h.name + "@zeblorin\r\nDTSTAMP:" + fixedStamp +
                    "\r\nDTSTART;VALUE=DATE:" + date + "\r\nDTEND;VALUE=DATE:" + dayAfter(h) + "\r\nSUMMARY:" + h.name +
                    "\r\nTRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
    }
    EXPECT_EQ(rest, expected + "END:VCALENDAR\r\n");
}

// The run with years given and a region or a language: "<date> <UID's name>
// <summary>\t<category>" for each event the reader finds.
std::vector<std::string> regionalEvents(const std::string& arguments, std::string& calendarName,
                                        std::string& transcript) {
    TempDir dir;
    const RunResult run = runShell(dir.path, fixedEpoch + program + " --ics x.ics " + arguments, "");
    EXPECT_EQ(run.exitCode, 0) << arguments;
    transcript = run.output;
    std::vector<std::string> lines = readerLines(dir.file("x.ics"));
    std::vector<std::string> events;
    if (lines.size() < 2) return events;
    calendarName = lines[1];
    for (size_t i = 2; i < lines.size(); ++i) {
        // start end stamp transparency uid summary<TAB>category
        std::istringstream fields(lines[i]);
        std::string start, end, stamp, transparency, uid;
        fields >> start >> end >> stamp >> transparency >> uid;
        std::string rest;
        std::getline(fields, rest);
        const std::string ownName = uid.substr(9, uid.find('@') - 9);
        EXPECT_EQ(uid.substr(0, 9), start + "-");
        events.push_back(start + " " + ownName + rest);
    }
    return events;
}

// A region's holidays, each with the name used there and its category, by law or
// by custom; a language given instead of the region's own. 2024: Karfreitag 29
// March, Easter 31 March, Ascension 9 May, Whitsun 19 May, Fronleichnam 30 May.
TEST(CalendarFileEndToEnd, ARegionsHolidaysInItsLanguage) {
    REQUIRE_READER();
    struct Case {
        std::string arguments;
        std::string name;
        std::vector<std::string> events;
    };
    const std::string fr = "Jour f\xC3\xA9ri\xC3\xA9";
    const Case cases[] = {
        {"--region CH-TI 2024",
         "Festivit\xC3\xA0 legate alla Pasqua 2024 (Ticino)",
         {"20240331 Ostern Pasqua\tGiorno festivo", "20240401 Ostermontag Luned\xC3\xAC di Pasqua\tGiorno festivo",
          "20240509 Auffahrt Ascensione\tGiorno festivo", "20240519 Pfingsten Pentecoste\tGiorno festivo",
          "20240520 Pfingstmontag Luned\xC3\xAC di Pentecoste\tGiorno festivo",
          "20240530 Fronleichnam Corpus Domini\tGiorno festivo"}},
        {"--region DE-BY 2024",
         "Osterabh\xC3\xA4ngige Feiertage 2024 (Bayern)",
         {"20240329 Karfreitag Karfreitag\tFeiertag", "20240331 Ostern Ostersonntag\tBrauchtum",
          "20240401 Ostermontag Ostermontag\tFeiertag", "20240509 Auffahrt Christi Himmelfahrt\tFeiertag",
          "20240519 Pfingsten Pfingstsonntag\tBrauchtum", "20240520 Pfingstmontag Pfingstmontag\tFeiertag",
          "20240530 Fronleichnam Fronleichnam\tFeiertag"}},
        {"--region de-be 2024",
         "Osterabh\xC3\xA4ngige Feiertage 2024 (Berlin)",
         {"20240329 Karfreitag Karfreitag\tFeiertag", "20240331 Ostern Ostersonntag\tBrauchtum",
          "20240401 Ostermontag Ostermontag\tFeiertag", "20240509 Auffahrt Christi Himmelfahrt\tFeiertag",
          "20240519 Pfingsten Pfingstsonntag\tBrauchtum", "20240520 Pfingstmontag Pfingstmontag\tFeiertag"}},
        {"--region AT 2024",
         "Osterabh\xC3\xA4ngige Feiertage 2024 (\xC3\x96sterreich)",
         {"20240331 Ostern Ostersonntag\tBrauchtum", "20240401 Ostermontag Ostermontag\tFeiertag",
          "20240509 Auffahrt Christi Himmelfahrt\tFeiertag", "20240519 Pfingsten Pfingstsonntag\tBrauchtum",
          "20240520 Pfingstmontag Pfingstmontag\tFeiertag", "20240530 Fronleichnam Fronleichnam\tFeiertag"}},
        {"--region CH-VS 2024",
         "Jours f\xC3\xA9ri\xC3\xA9s li\xC3\xA9s \xC3\xA0 P\xC3\xA2ques 2024 (Valais/Wallis)",
         {"20240331 Ostern P\xC3\xA2ques\t" + fr, "20240401 Ostermontag Lundi de P\xC3\xA2ques\tCoutume",
          "20240509 Auffahrt Ascension\t" + fr, "20240519 Pfingsten Pentec\xC3\xB4te\t" + fr,
          "20240520 Pfingstmontag Lundi de Pentec\xC3\xB4te\t" + fr, "20240530 Fronleichnam F\xC3\xAAte-Dieu\t" + fr}},
        {"--region CH-GE --lang en 2024",
         "Easter-dependent holidays 2024 (Gen\xC3\xA8ve)",
         {"20240329 Karfreitag Good Friday\tPublic holiday", "20240331 Ostern Easter Sunday\tPublic holiday",
          "20240401 Ostermontag Easter Monday\tPublic holiday", "20240509 Auffahrt Ascension Day\tPublic holiday",
          "20240519 Pfingsten Whit Sunday\tPublic holiday", "20240520 Pfingstmontag Whit Monday\tPublic holiday"}},
        {"--lang fr 2024 2024",
         "Jours f\xC3\xA9ri\xC3\xA9s li\xC3\xA9s \xC3\xA0 P\xC3\xA2ques 2024",
         {"20240329 Karfreitag Vendredi saint\t" + fr, "20240331 Ostern P\xC3\xA2ques\t" + fr,
          "20240401 Ostermontag Lundi de P\xC3\xA2ques\t" + fr, "20240509 Auffahrt Ascension\t" + fr,
          "20240519 Pfingsten Pentec\xC3\xB4te\t" + fr, "20240520 Pfingstmontag Lundi de Pentec\xC3\xB4te\t" + fr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string name;
        std::string transcript;
        EXPECT_EQ(regionalEvents(c.arguments, name, transcript), c.events);
        EXPECT_EQ(name, "NAME " + c.name);
        // The listing on the screen names them as the file does.
        for (const std::string& event : c.events) {
            const std::string summary = event.substr(event.find(' ', 9) + 1, event.find('\t') - event.find(' ', 9) - 1);
            EXPECT_NE(transcript.find(" 2024 " + summary + "\n"), std::string::npos) << summary;
        }
    }
}

// Whatever the language or the region, a holiday keeps its UID: a calendar that
// imports the file again in another language updates the events.
TEST(CalendarFileEndToEnd, TheUidsAreTheSameInEveryLanguageAndRegion) {
    TempDir plain;
    ASSERT_EQ(runCalendar(plain.path, threeYears).exitCode, 0);
    const auto uidsOf = [](const std::map<std::string, std::string>& events) {
        std::set<std::string> uids;
        for (const auto& [uid, event] : events) uids.insert(uid);
        return uids;
    };
    const std::set<std::string> six = uidsOf(eventsByUid(readFile(plain.file("ostern.ics"))));
    ASSERT_EQ(six.size(), 18u);
    for (const std::string arguments : {"--lang fr", "--lang it", "--lang en", "--region CH-GE", "--region CH"}) {
        SCOPED_TRACE(arguments);
        TempDir dir;
        ASSERT_EQ(runShell(dir.path, fixedEpoch + program + " --ics x.ics " + arguments + " 2024 2026", "").exitCode,
                  0);
        EXPECT_EQ(uidsOf(eventsByUid(readFile(dir.file("x.ics")))), six);
    }
    TempDir bavaria;
    ASSERT_EQ(runShell(bavaria.path, fixedEpoch + program + " --ics x.ics --region DE-BY 2024 2026", "").exitCode, 0);
    std::set<std::string> expected = six;
    for (const char* date : {"20240530", "20250619", "20260604"})
        expected.insert(date + std::string("-Fronleichnam@zeblorin"));
    EXPECT_EQ(uidsOf(eventsByUid(readFile(bavaria.file("x.ics")))), expected);
}

// Reproducible: one SOURCE_DATE_EPOCH, the same bytes. Without it, or empty,
// the stamp is the time of the run, in UTC.
TEST(CalendarFileEndToEnd, TheStampIsSourceDateEpochOrTheTimeOfTheRun) {
    TempDir first;
    TempDir second;
    ASSERT_EQ(runCalendar(first.path, threeYears).exitCode, 0);
    ASSERT_EQ(runCalendar(second.path, threeYears).exitCode, 0);
    const std::string file = readFile(first.file("ostern.ics"));
    EXPECT_EQ(file, readFile(second.file("ostern.ics")));
    EXPECT_NE(file.find("DTSTAMP:" + fixedStamp + "\r\n"), std::string::npos);

    for (const std::string environment : {"", "SOURCE_DATE_EPOCH= "}) {
        SCOPED_TRACE(environment);
        TempDir dir;
        const std::time_t before = std::time(nullptr);
        ASSERT_EQ(runCalendar(dir.path, threeYears, "ostern.ics", environment).exitCode, 0);
        const std::time_t after = std::time(nullptr);
        const std::string made = readFile(dir.file("ostern.ics"));
        const size_t at = made.find("DTSTAMP:");
        ASSERT_NE(at, std::string::npos);
        const std::string stamp = made.substr(at + 8, 16);
        std::set<std::string> allowed;
        for (std::time_t t = before; t <= after; ++t) {
            char text[20];
            std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", std::gmtime(&t));
            allowed.insert(text);
        }
        EXPECT_TRUE(allowed.count(stamp)) << stamp;
        // One stamp for the whole file.
        for (size_t next = at; (next = made.find("DTSTAMP:", next + 1)) != std::string::npos;)
            ASSERT_EQ(made.substr(next + 8, 16), stamp);
    }
}

// A wider range later: the events of the years both files hold are the same,
// UID and all, so a calendar that imports the wider file updates them.
TEST(CalendarFileEndToEnd, AWiderRangeGivesTheSameUidsAndEvents) {
    TempDir narrow;
    TempDir wide;
    ASSERT_EQ(runCalendar(narrow.path, threeYears).exitCode, 0);
    ASSERT_EQ(runCalendar(wide.path, "2020\n2030\n").exitCode, 0);
    const auto narrowEvents = eventsByUid(readFile(narrow.file("ostern.ics")));
    const auto wideEvents = eventsByUid(readFile(wide.file("ostern.ics")));
    ASSERT_EQ(narrowEvents.size(), 18u);
    ASSERT_EQ(wideEvents.size(), 66u);
    for (const auto& [uid, event] : narrowEvents) {
        ASSERT_TRUE(wideEvents.count(uid)) << uid;
        EXPECT_EQ(wideEvents.at(uid), event);
    }
}

// The agenda file is neither made nor touched with the option: an old one keeps
// its bytes and its time.
TEST(CalendarFileEndToEnd, OsternAdbIsLeftAlone) {
    TempDir dir;
    writeFile(dir.file("OSTERN.ADB"), "an old agenda file");
    const auto before = std::filesystem::last_write_time(dir.file("OSTERN.ADB"));
    ASSERT_EQ(runCalendar(dir.path, threeYears).exitCode, 0);
    EXPECT_EQ(readFile(dir.file("OSTERN.ADB")), "an old agenda file");
    EXPECT_EQ(std::filesystem::last_write_time(dir.file("OSTERN.ADB")), before);
    EXPECT_TRUE(fileExists(dir.file("ostern.ics")));
}

// The name goes through folders as given; an existing, longer file is replaced.
TEST(CalendarFileEndToEnd, ANameInAFolderIsWrittenThereAndReplacesAnOldFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("Kalender"));
    writeFile(dir.file("Kalender/ostern.ics"), std::string(300000, 'x'));
    const RunResult run = runCalendar(dir.path, threeYears, "Kalender/ostern.ics");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string file = readFile(dir.file("Kalender/ostern.ics"));
    EXPECT_EQ(file.find('x'), std::string::npos);
    EXPECT_EQ(eventsByUid(file).size(), 18u);
    EXPECT_NE(run.output.find("Ich erstelle Kalender/ostern.ics..."), std::string::npos);
}

// --- The dialog and the listing ---

// Redirected, the run is line for line the one without the option, but for the
// banner and the closing instructions, which name the file and tell how to
// import it.
TEST(CalendarFileEndToEnd, TheTranscriptIsTheSameButForTheFile) {
    TempDir agenda;
    TempDir calendar;
    const RunResult plain = runProgram(agenda.path, threeYears);
    const RunResult withFile = runCalendar(calendar.path, threeYears);
    ASSERT_EQ(withFile.exitCode, 0);
    std::vector<std::string> expected = linesOf(plain.output);
    const std::vector<std::string> lines = linesOf(withFile.output);
    ASSERT_EQ(lines.size(), expected.size());
    const auto replace = [&](const std::string& from, const std::string& to) {
        for (std::string& line : expected)
            if (line == from) line = to;
    };
    replace("    Ich erstelle OSTERN.ADB...", "    Ich erstelle ostern.ics...");
    replace("     W\xC3\xA4hlen Sie in der Agenda <Men\xC3\xBC><Datei><Mischen> und geben Sie",
            "     Importieren Sie die Datei in Ihren Kalender (meist <Datei><Importieren>):");
    replace("     Ostern.adb als Datei an.", "     ostern.ics");
    replace("     Sie k\u00f6nnen Ostern.adb nicht \u00f6ffnen, nur mischen!",
            "     Die Feiertage sind ganzt\xC3\xA4gige Termine, die keine Zeit belegen.");
    EXPECT_EQ(lines, expected);
}

// A name with characters the screen's code page lacks, or control bytes, shows
// them as "?"; the file itself gets exactly the name given.
TEST(CalendarFileEndToEnd, TheScreenShowsANameAsTextOnly) {
    TempDir dir;
    const std::string name = "F\xC3\xA4hre \xE2\x82\xAC\x1B[2J.ics";
    const RunResult run = runCalendar(dir.path, "2024\n2024\n", name);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(fileExists(dir.file(name)));
    EXPECT_NE(run.output.find("    Ich erstelle F\xC3\xA4hre ??[2J.ics...\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\n     F\xC3\xA4hre ??[2J.ics\n"), std::string::npos);
    EXPECT_EQ(run.output.find('\x1B'), std::string::npos);
}

// --- The refused forms ---

TEST(CalendarFileEndToEnd, RefusedFormsExitWithStatus2AndWriteNothing) {
    struct Case {
        std::string arguments;
        std::string error;
    };
    const std::string longName(256, 'n');
    const std::string help = " (Hilfe: zeblorin --help)\n";
    const Case cases[] = {
        {"--ics", "zeblorin: Dateiname nach \xE2\x80\x9E--ics\xE2\x80\x9C fehlt" + help},
        {"--ics ''", "zeblorin: leerer Dateiname nach \xE2\x80\x9E--ics\xE2\x80\x9C" + help},
        {"--ics a.ics b.ics", "zeblorin: \u00fcberz\u00e4hliges Argument \u201eb.ics\u201c" + help},
        {"--ics a.ics --ics b.ics", "zeblorin: Option \xE2\x80\x9E--ics\xE2\x80\x9C zweimal angegeben" + help},
        {"--ics --help",
         "zeblorin: Option \xE2\x80\x9E--help\xE2\x80\x9C statt eines Dateinamens nach \xE2\x80\x9E--ics\xE2\x80\x9C" +
             help},
        {"--ics " + longName,
         "zeblorin: Dateiname nach \xE2\x80\x9E--ics\xE2\x80\x9C zu lang: ein Teil des Pfads hat 256 Bytes, erlaubt "
         "sind 255" +
             help},
        {"--ics a.ics",
         "zeblorin: SOURCE_DATE_EPOCH \xE2\x80\x9E 1700000000\xE2\x80\x9C ist keine Zahl von Sekunden "
         "seit 1970 (0 bis 253402300799)" +
             help},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        TempDir dir;
        TempDir errors;
        const RunResult run = runShell(dir.path,
                                       "NO87=echoed SOURCE_DATE_EPOCH=' 1700000000' " + program + " " + c.arguments +
                                           " 2>" + shellQuote(errors.file("err")),
                                       threeYears);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(readFile(errors.file("err")), c.error);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path)) << "something was made";
    }
}

// --- Failures, the output channel's ---

// A folder that does not exist: report 76 right after the dialog, exit 1, and
// neither the folder nor a file made.
TEST(CalendarFileEndToEnd, ANameInAMissingFolderIsReport76AndNothingIsMade) {
    for (const std::string name : {"fehlt/ostern.ics", "fehlt/auch/ostern.ics"}) {
        SCOPED_TRACE(name);
        TempDir dir;
        const RunResult run = runCalendar(dir.path, threeYears, name);
        EXPECT_EQ(run.exitCode, 1);
        expectTranscriptEndsWithReport(run.output, pathNotFound);
        EXPECT_EQ(run.output.find("Ich erstelle"), std::string::npos);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path)) << "something was made";
    }
}

// Every name in `folder`: a run must leave none of its own there.
std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// The write calls of a run of `range` over an old ostern.ics that go to the new
// file (counted from 1, as strace's when= counts them), found once under strace,
// which names each descriptor's file: the new one has no name, or a spare one.
std::vector<int> calendarFileWrites(const std::string& range) {
    TempDir dir;
    TempDir io;
    writeFile(dir.file("ostern.ics"), "old");
    runCalendar(dir.path, range, "ostern.ics",
                fixedEpoch + "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -y -e trace=write -o " +
                    shellQuote(io.file("trace")) + " ");
    std::vector<int> calls;
    const std::vector<std::string> lines = linesOf(readFile(io.file("trace")));
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].find("(deleted)") != std::string::npos || lines[i].find("/.zeblorin-") != std::string::npos)
            calls.push_back(static_cast<int>(i) + 1);
    }
    return calls;
}

// A refused store, sync or putting in place: the report with its number at the
// site of the writer under way, exit 1, and the old file byte for byte, with no
// other name beside it; a file the first run could not lock: 70.
TEST(CalendarFileEndToEnd, AFailingFileLeavesTheOldOneByteForByteAndIsReportedAtItsWritersSite) {
    REQUIRE_TOOL("strace");
    const std::string oldFile = std::string(10000, 'o');
    const std::vector<int> writes = calendarFileWrites("2024\n2031\n");
    ASSERT_EQ(writes.size(), 3u) << "three blocks of 4 KiB: two from the events, the last from the close";
    struct Case {
        std::string injection;
        const std::string* report;
    };
    const Case cases[] = {
        {"write:error=EIO:when=" + std::to_string(writes[0]), &deviceIo},     // the first block, from an event
        {"write:error=ENOSPC:when=" + std::to_string(writes[1]), &diskFull},  // the second, from an event
        {"write:error=ENOSPC:when=" + std::to_string(writes[2]), &diskFull},  // the last, from the close
        {"fsync:error=EIO:when=1", &deviceIo},                                // the new file's sync
        {"linkat:error=ENOSPC:when=1", &diskFull},                            // its name beside the old one
        {"renameat:error=EIO:when=1", &deviceIo},                             // the rename into place
    };
    std::vector<std::string> sites;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.injection);
        TempDir dir;
        writeFile(dir.file("ostern.ics"), oldFile);
        const RunResult run = runCalendar(dir.path, "2024\n2031\n", "ostern.ics",
                                          fixedEpoch +
                                              "ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e "
                                              "signal=none -e trace=write,fsync,linkat,renameat -e inject=" +
                                              c.injection + " ");
        EXPECT_EQ(run.exitCode, 1);
        expectTranscriptEndsWithReport(run.output, *c.report);
        sites.push_back(offsetOf(run.output, *c.report));
        EXPECT_TRUE(readFile(dir.file("ostern.ics")) == oldFile) << "the old file was replaced";
        EXPECT_EQ(namesIn(dir.path), std::set<std::string>{"ostern.ics"});
    }
    // Both blocks of the events fail at the event writer's call; the close and
    // the sync at sites of their own.
    EXPECT_EQ(sites[0], sites[1]);
    EXPECT_NE(sites[1], sites[2]);
    EXPECT_NE(sites[2], sites[3]);

    // Another program holding the file: 70 before anything is written.
    TempDir dir;
    writeFile(dir.file("ostern.ics"), oldFile);
    const int held = open(dir.file("ostern.ics").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const RunResult run = runCalendar(dir.path, "2024\n2024\n");
    close(held);
    EXPECT_EQ(run.exitCode, 1);
    expectTranscriptEndsWithReport(run.output, permissionDenied);
    EXPECT_EQ(run.output.find(calendarBanner), std::string::npos);
    EXPECT_EQ(readFile(dir.file("ostern.ics")), oldFile);
    EXPECT_EQ(namesIn(dir.path), std::set<std::string>{"ostern.ics"});
}

// Ended by a signal while a block of the file is on its way (strace holds the
// write back): SIGTERM ends the run by that signal, SIGKILL kills it; either way
// the old file stays byte for byte, and no other name is left in its folder. A
// file system without O_TMPFILE would be left a spare name by SIGKILL alone.
TEST(CalendarFileEndToEnd, ASignalDuringTheWriteLeavesTheOldFileAndNoOtherName) {
    REQUIRE_TOOL("strace");
    const std::string oldFile = "an old calendar\r\n";
    const std::vector<int> writes = calendarFileWrites("2024\n2031\n");
    ASSERT_FALSE(writes.empty());
    for (const char* signalName : {"TERM", "KILL"}) {
        SCOPED_TRACE(signalName);
        TempDir dir;
        TempDir io;
        writeFile(dir.file("ostern.ics"), oldFile);
        writeFile(io.file("in"), "2024\n2031\n");
        // The traced program, the tracer's one child, is signalled once it is held
        // in that write: the dialog is over, and the listing follows the write.
        const std::string command =
            "env -u SOURCE_DATE_EPOCH ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e trace=write -e "
            "inject=write:delay_enter=3000000:when=" +
            std::to_string(writes[1]) + " " + program + " --ics ostern.ics < " + shellQuote(io.file("in")) + " > " +
            shellQuote(io.file("out")) +
            " & tracer=$!; child=; while [ -z \"$child\" ]; do read child rest < /proc/$tracer/task/$tracer/children;"
            " sleep 0.05; done; until grep -q Endjahr " +
            shellQuote(io.file("out")) + "; do sleep 0.05; done; sleep 0.5; kill -" + signalName +
            " $child; wait $tracer; echo $? > " + shellQuote(io.file("status"));
        runShell(dir.path, command, "");
        EXPECT_EQ(readFile(io.file("status")), std::string(signalName) == "TERM" ? "143\n" : "137\n");
        EXPECT_TRUE(readFile(dir.file("ostern.ics")) == oldFile) << "the old file was replaced";
        EXPECT_EQ(namesIn(dir.path), std::set<std::string>{"ostern.ics"});
    }
}

// Pairs of runs started together on one calendar file: each ends with the whole
// file of one run in place, or finds the file held and ends with 70 leaving it;
// never a mixture, and no other name left beside it.
TEST(CalendarFileEndToEnd, PairsStartedTogetherLeaveOneCompleteFile) {
    TempDir reference;
    ASSERT_EQ(runCalendar(reference.path, "1900\n2099\n", "wide.ics").exitCode, 0);
    ASSERT_EQ(runCalendar(reference.path, "2000\n2001\n", "late.ics").exitCode, 0);
    const std::string wide = readFile(reference.file("wide.ics"));
    const std::string late = readFile(reference.file("late.ics"));
    TempDir io;
    writeFile(io.file("wide"), "1900\n2099\n");
    writeFile(io.file("late"), "2000\n2001\n");
    const std::string start = "env -u SOURCE_DATE_EPOCH " + fixedEpoch + program + " --ics ostern.ics < ";
    const std::string pair = "(" + start + shellQuote(io.file("wide")) + " > " + shellQuote(io.file("out-wide")) +
                             "; echo $? > " + shellQuote(io.file("st-wide")) + ") & (" + start +
                             shellQuote(io.file("late")) + " > " + shellQuote(io.file("out-late")) + "; echo $? > " +
                             shellQuote(io.file("st-late")) + ") & wait";
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        if (round % 2 == 1) writeFile(dir.file("ostern.ics"), "old");
        runShell(dir.path, pair, "");
        const int wideStatus = std::atoi(readFile(io.file("st-wide")).c_str());
        const int lateStatus = std::atoi(readFile(io.file("st-late")).c_str());
        EXPECT_TRUE(wideStatus == 0 || lateStatus == 0);
        for (const auto& [status, out] : {std::pair{wideStatus, "out-wide"}, std::pair{lateStatus, "out-late"}}) {
            if (status != 0) expectTranscriptEndsWithReport(readFile(io.file(out)), permissionDenied);
        }
        const std::string file = readFile(dir.file("ostern.ics"));
        EXPECT_TRUE((wideStatus == 0 && file == wide) || (lateStatus == 0 && file == late))
            << "a file of " << file.size() << " bytes";
        EXPECT_EQ(namesIn(dir.path), std::set<std::string>{"ostern.ics"});
    }
}

// The new file takes the old one's place: a link to it stays a link, and the
// file keeps the old one's mode and, as root, its owner and group; a new name
// gets 0666 less the umask. Where the folder takes no new name but the file may
// be written, it is written in place.
TEST(CalendarFileEndToEnd, TheNewFileTakesTheOldOnesPlaceModeAndOwner) {
    const std::string complete = [] {
        TempDir reference;
        EXPECT_EQ(runCalendar(reference.path, threeYears).exitCode, 0);
        return readFile(reference.file("ostern.ics"));
    }();
    {
        TempDir dir;
        std::filesystem::create_directory(dir.file("Kalender"));
        writeFile(dir.file("Kalender/ostern.ics"), "old");
        ASSERT_EQ(chmod(dir.file("Kalender/ostern.ics").c_str(), 0640), 0);
        if (geteuid() == 0) {
            ASSERT_EQ(chown(dir.file("Kalender/ostern.ics").c_str(), 65534, 65533), 0);
        }
        ASSERT_EQ(symlink("Kalender/ostern.ics", dir.file("link.ics").c_str()), 0);
        ASSERT_EQ(runCalendar(dir.path, threeYears, "link.ics").exitCode, 0);
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.ics")));
        EXPECT_TRUE(readFile(dir.file("Kalender/ostern.ics")) == complete);
        struct stat state {};
        ASSERT_EQ(stat(dir.file("Kalender/ostern.ics").c_str(), &state), 0);
        EXPECT_EQ(state.st_mode & 07777, 0640u);
        if (geteuid() == 0) {
            EXPECT_EQ(state.st_uid, 65534u);
            EXPECT_EQ(state.st_gid, 65533u);
        }
        EXPECT_EQ(namesIn(dir.file("Kalender")), std::set<std::string>{"ostern.ics"});
    }
    {
        TempDir dir;
        ASSERT_EQ(runShell(dir.path, "umask 027; " + program + " --ics ostern.ics", threeYears).exitCode, 0);
        struct stat state {};
        ASSERT_EQ(stat(dir.file("ostern.ics").c_str(), &state), 0);
        EXPECT_EQ(state.st_mode & 07777, 0640u);
    }
    if (geteuid() != 0 || !commandWorks("command -v setpriv")) {
        std::cerr << "note: needs root and setpriv for a folder that takes no new name; not tried\n";
        return;
    }
    // Nobody's file, writable by nobody, in root's folder, which nobody may not write.
    TempDir dir;
    writeFile(dir.file("ostern.ics"), std::string(20000, 'o'));
    ASSERT_EQ(chown(dir.file("ostern.ics").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
    const RunResult run = runCalendar(dir.path, threeYears, "ostern.ics",
                                      fixedEpoch + "setpriv --reuid=65534 --regid=65534 --clear-groups ");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(readFile(dir.file("ostern.ics")) == complete);
}

// Standard output as the file: "-", /dev/stdout, a descriptor and a shell's
// process substitution give the bytes a named file gets, and with "-" (or a
// name of standard output) the transcript goes to standard error, nothing else
// to standard output.
TEST(CalendarFileEndToEnd, StandardOutputAndTheProcesssDescriptorsTakeTheFileStraight) {
    TempDir dir;
    const RunResult named = runCalendar(dir.path, threeYears, "b.ics");
    ASSERT_EQ(named.exitCode, 0);
    const std::string expected = readFile(dir.file("b.ics"));
    std::string transcript = named.output;
    for (size_t at; (at = transcript.find("b.ics")) != std::string::npos;) transcript.replace(at, 5, "-");

    const RunResult dash = runShell(
        dir.path, "env -u SOURCE_DATE_EPOCH " + fixedEpoch + program + " --ics - 2> " + shellQuote(dir.file("err")),
        threeYears);
    EXPECT_EQ(dash.exitCode, 0);
    EXPECT_TRUE(dash.output == expected) << dash.output.substr(0, 200);
    EXPECT_EQ(readFile(dir.file("err")), transcript);

    struct Case {
        const char* what;
        std::string command;  // after the program's name
        const char* file;     // where the bytes end up; null: standard output
    };
    const Case cases[] = {
        {"/dev/stdout through a pipe", "--ics /dev/stdout 2>/dev/null | cat", nullptr},
        {"/dev/fd/3", "--ics /dev/fd/3 3>c.ics", "c.ics"},
        {"/proc/self/fd/3", "--ics /proc/self/fd/3 3>e.ics", "e.ics"},
        {"a process substitution", "--ics >(cat > d.ics); wait", "d.ics"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult run =
            runShell(dir.path,
                     "exec bash -c " + shellQuote("env -u SOURCE_DATE_EPOCH " + fixedEpoch + program + " " + c.command +
                                                  (c.file ? " > /dev/null" : "") + "; sleep 0.2"),
                     threeYears);
        EXPECT_EQ(run.exitCode, 0);
        const std::string got = c.file ? readFile(dir.file(c.file)) : run.output;
        EXPECT_TRUE(got == expected) << got.size() << " bytes";
    }
    // Nothing but the calendar and the reference.
    EXPECT_EQ(namesIn(dir.path), (std::set<std::string>{"b.ics", "c.ics", "d.ics", "e.ics", "err"}));
}

// A link another user planted in a shared folder (sticky, writable by all), in
// the calendar file's place, is not followed: 70, and root's file is untouched,
// whether the program runs in that folder or names the file through it.
TEST(CalendarFileEndToEnd, ALinkPlantedInASharedFolderIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    constexpr uid_t stranger = 65534;
    struct Case {
        const char* what;
        bool fromInside;  // the run's folder is the shared one, the name a plain one
    };
    for (const Case c : {Case{"run in the shared folder", true}, Case{"the name through the shared folder", false}}) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string shared = dir.file("shared");
        const std::string victim = dir.file("victim");
        std::filesystem::create_directory(shared);
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
        writeFile(victim, "root's own file");
        ASSERT_EQ(symlink(victim.c_str(), (shared + "/ostern.ics").c_str()), 0);
        ASSERT_EQ(lchown((shared + "/ostern.ics").c_str(), stranger, stranger), 0);
        const RunResult run = c.fromInside ? runCalendar(shared, "2024\n2024\n")
                                           : runCalendar(dir.path, "2024\n2024\n", "shared/ostern.ics");
        EXPECT_EQ(run.exitCode, 1) << run.output;
        expectTranscriptEndsWithReport(run.output, permissionDenied);
        EXPECT_EQ(readFile(victim), "root's own file");
        EXPECT_TRUE(std::filesystem::is_symlink(shared + "/ostern.ics"));
    }
}

// --- The calendar programs people use ---

// khal with a configuration of its own in a private home.
class KhalImport : public testing::Test {
protected:
    void SetUp() override {
        if (!toolWorks("command -v khal")) GTEST_SKIP() << "khal is not installed";
        std::filesystem::create_directories(home.file(".config/khal"));
        std::filesystem::create_directories(home.file("feiertage"));
        writeFile(home.file(".config/khal/config"), "[calendars]\n[[feiertage]]\npath = " + home.file("feiertage") +
                                                        "\n[locale]\n"
                                                        "timeformat = %H:%M\ndateformat = %Y-%m-%d\n"
                                                        "longdateformat = %Y-%m-%d\ndatetimeformat = %Y-%m-%d %H:%M\n"
                                                        "longdatetimeformat = %Y-%m-%d %H:%M\n");
    }
    RunResult khal(const std::string& arguments) {
        return runShell(home.path,
                        "HOME=" + shellQuote(home.path) + " XDG_CONFIG_HOME=" + shellQuote(home.file(".config")) +
                            " XDG_DATA_HOME=" + shellQuote(home.file(".local/share")) + " LC_ALL=C.UTF-8 khal " +
                            arguments,
                        "");
    }
    // "YYYY-MM-DD name" for each event khal lists in the years given.
    std::vector<std::string> listed(int from, int to) {
        const RunResult list = khal("list --format '{start-date} {title}' --day-format '' " + std::to_string(from) +
                                    "-01-01 " + std::to_string(to) + "-12-31");
        EXPECT_EQ(list.exitCode, 0);
        std::vector<std::string> lines;
        for (const std::string& line : linesOf(list.output))
            if (!line.empty()) lines.push_back(line);
        return lines;
    }
    TempDir home;
};

std::vector<std::string> datedNames(int from, int to, const char* format) {
    std::vector<std::string> lines;
    for (const Holiday& h : holidaysOf(from, to)) {
        char date[40];
        std::snprintf(date, sizeof date, format, h.year, h.month, h.day);
        lines.push_back(date + (" " + h.name));
    }
    return lines;
}

// Imported twice, every holiday stands once on its day; a wider file imported
// later updates those and adds the rest.
TEST_F(KhalImport, EveryHolidayOnItsDayOnceAfterEveryImport) {
    TempDir dir;
    ASSERT_EQ(runCalendar(dir.path, threeYears).exitCode, 0);
    const std::string file = shellQuote(dir.file("ostern.ics"));
    for (int import = 1; import <= 2; ++import) {
        SCOPED_TRACE(import);
        const RunResult imported = khal("import --batch -a feiertage " + file);
        ASSERT_EQ(imported.exitCode, 0) << imported.output;
        EXPECT_EQ(listed(2024, 2026), datedNames(2024, 2026, "%04d-%02d-%02d"));
    }
    TempDir wider;
    ASSERT_EQ(runCalendar(wider.path, "2023\n2027\n").exitCode, 0);
    ASSERT_EQ(khal("import --batch -a feiertage " + shellQuote(wider.file("ostern.ics"))).exitCode, 0);
    EXPECT_EQ(listed(2023, 2027), datedNames(2023, 2027, "%04d-%02d-%02d"));
}

// The French names of the six, in the order of the holiday table.
const std::map<std::string, std::string> frenchNames = {
    {"Karfreitag", "Vendredi saint"}, {"Ostern", "P\xC3\xA2ques"},       {"Ostermontag", "Lundi de P\xC3\xA2ques"},
    {"Auffahrt", "Ascension"},        {"Pfingsten", "Pentec\xC3\xB4te"}, {"Pfingstmontag", "Lundi de Pentec\xC3\xB4te"},
};
const std::map<std::string, std::string> italianNames = {
    {"Karfreitag", "Venerd\xC3\xAC santo"},
    {"Ostern", "Pasqua"},
    {"Ostermontag", "Luned\xC3\xAC di Pasqua"},
    {"Auffahrt", "Ascensione"},
    {"Pfingsten", "Pentecoste"},
    {"Pfingstmontag", "Luned\xC3\xAC di Pentecoste"},
};

std::vector<std::string> datedNames(int from, int to, const std::map<std::string, std::string>& names) {
    std::vector<std::string> lines;
    for (const Holiday& h : holidaysOf(from, to)) {
        char date[40];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", h.year, h.month, h.day);
        lines.push_back(date + (" " + names.at(h.name)));
    }
    return lines;
}

// Imported in German and then again in French, each event stands once, with
// its French name: the UIDs are the same in both.
TEST_F(KhalImport, ASecondImportInAnotherLanguageRenamesEachEventOnce) {
    TempDir dir;
    ASSERT_EQ(runShell(dir.path, fixedEpoch + program + " --ics de.ics 2024 2026", "").exitCode, 0);
    ASSERT_EQ(runShell(dir.path, fixedEpoch + program + " --ics fr.ics --lang fr 2024 2026", "").exitCode, 0);
    ASSERT_EQ(khal("import --batch -a feiertage " + shellQuote(dir.file("de.ics"))).exitCode, 0);
    EXPECT_EQ(listed(2024, 2026), datedNames(2024, 2026, "%04d-%02d-%02d"));
    const RunResult imported = khal("import --batch -a feiertage " + shellQuote(dir.file("fr.ics")));
    ASSERT_EQ(imported.exitCode, 0) << imported.output;
    const std::vector<std::string> french = listed(2024, 2026);
    EXPECT_EQ(french.size(), 18u);
    EXPECT_EQ(french, datedNames(2024, 2026, frenchNames));
}

// calcurse keeps its data in a folder of its own; its query lists the days with
// their events: "YYYY-MM-DD name" for each, from the calendar file `name` in `dir`.
std::vector<std::string> calcurseEvents(const TempDir& dir, const std::string& name, const std::string& data) {
    const std::string calcurse =
        "HOME=" + shellQuote(dir.path) + " LC_ALL=C.UTF-8 calcurse -D " + shellQuote(dir.file(data)) + " ";
    std::filesystem::create_directory(dir.file(data));
    const RunResult imported = runShell(dir.path, calcurse + "-i " + shellQuote(name), "");
    EXPECT_EQ(imported.exitCode, 0) << imported.output;
    EXPECT_NE(imported.output.find("18 events"), std::string::npos) << imported.output;
    const RunResult query = runShell(dir.path, calcurse + "-Q --from 01/01/2024 --days 1096", "");
    EXPECT_EQ(query.exitCode, 0);
    // "MM/DD/YY:" heads each day, " * name" each event of it.
    std::vector<std::string> listed;
    std::string day;
    for (const std::string& line : linesOf(query.output)) {
        if (line.size() == 9 && line[8] == ':')
            day = "20" + line.substr(6, 2) + "-" + line.substr(0, 2) + "-" + line.substr(3, 2);
        else if (line.rfind(" * ", 0) == 0)
            listed.push_back(day + " " + line.substr(3));
    }
    return listed;
}

// The French and the Italian names, their accents and all, come through intact.
TEST(CalcurseImport, FrenchAndItalianNamesIntact) {
    if (!toolWorks("command -v calcurse")) GTEST_SKIP() << "calcurse is not installed";
    TempDir dir;
    ASSERT_EQ(runShell(dir.path, fixedEpoch + program + " --ics fr.ics --lang fr 2024 2026", "").exitCode, 0);
    ASSERT_EQ(runShell(dir.path, fixedEpoch + program + " --ics it.ics --lang it 2024 2026", "").exitCode, 0);
    EXPECT_EQ(calcurseEvents(dir, "fr.ics", "fr"), datedNames(2024, 2026, frenchNames));
    EXPECT_EQ(calcurseEvents(dir, "it.ics", "it"), datedNames(2024, 2026, italianNames));
}

TEST(CalcurseImport, EveryHolidayOnItsDay) {
    if (!toolWorks("command -v calcurse")) GTEST_SKIP() << "calcurse is not installed";
    TempDir dir;
    ASSERT_EQ(runCalendar(dir.path, threeYears).exitCode, 0);
    EXPECT_EQ(calcurseEvents(dir, "ostern.ics", "data"), datedNames(2024, 2026, "%04d-%02d-%02d"));
}

}  // namespace
