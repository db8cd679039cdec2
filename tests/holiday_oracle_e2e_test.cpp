// The program's table of the regions' holidays against an independent source:
// for every region and every year from 1900 to 2099, the Easter-dependent
// holidays in the program's calendar file and in the npm package date-holidays
// (tests/oracle/holidays.js) are the same days, the same holidays, kept by law
// or by custom alike. Skipped where node or the package is missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/failure_support.h"

namespace {

const std::string oracle = ZEBLORIN_HOLIDAY_ORACLE;

// Where the table departs from the source, on purpose (README, "Regions"): until
// 2018 Austria's Karfreitag was a day off only for the members of the
// Protestant and the Old Catholic churches, which the package lists as an
// optional day; the table has no dates of change, and Austria does not keep
// the day.
bool departs(const std::string& line) {
    return line.rfind("AT", 0) == 0 && line.find(" Karfreitag B") != std::string::npos &&
           line.substr(line.find(' ') + 1, 4) <= "2018";
}

// "<region> YYYYMMDD <own name> F|B" for each event of the region's calendar
// file of 1900 to 2099, in German: the UID carries the date and the program's
// own name, the category tells law ("Feiertag") from custom ("Brauchtum").
std::vector<std::string> programsHolidays(const std::string& region) {
    TempDir dir;
    const RunResult run = runShell(
        dir.path, "SOURCE_DATE_EPOCH=0 " + program + " --ics r.ics --lang de --region " + region + " 1900 2099", "");
    EXPECT_EQ(run.exitCode, 0) << region;
    const std::string file = readFile(dir.file("r.ics"));
    std::vector<std::string> lines;
    std::string date;
    std::string name;
    for (size_t start = 0, end; (end = file.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = file.substr(start, end - start);
        if (line.rfind("UID:", 0) == 0) {
            date = line.substr(4, 8);
            name = line.substr(13, line.find('@') - 13);
        } else if (line.rfind("CATEGORIES:", 0) == 0) {
            const std::string category = line.substr(11);
            EXPECT_TRUE(category == "Feiertag" || category == "Brauchtum") << category;
            lines.push_back(region + " " + date + " " + name + (category == "Feiertag" ? " F" : " B"));
        }
    }
    return lines;
}

std::vector<std::string> sorted(std::vector<std::string> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

class HolidayOracle : public testing::TestWithParam<const char*> {};

TEST_P(HolidayOracle, EveryRegionEveryYearAgrees) {
    if (!commandWorks("command -v node")) GTEST_SKIP() << "needs node to run the holiday oracle";
    const std::string country = GetParam();
    TempDir io;
    const std::string node = "node " + shellQuote(oracle) + " ";
    const RunResult codes = runShell(io.path, node + "--regions " + country + " 2>" + shellQuote(io.file("err")), "");
    if (codes.exitCode == 77) GTEST_SKIP() << readFile(io.file("err"));
    ASSERT_EQ(codes.exitCode, 0) << readFile(io.file("err"));

    // The same regions in both: the country and each of its parts.
    std::vector<std::string> listed;
    for (const std::string& line : linesOf(runShell(io.path, program + " --regions", "").output))
        if (line.rfind(country, 0) == 0) listed.push_back(line.substr(0, line.find(' ')));
    ASSERT_EQ(sorted(listed), sorted(linesOf(codes.output)));

    std::string regions;
    for (const std::string& region : listed) regions += " " + region;
    const RunResult known = runShell(io.path, node + regions + " 2>" + shellQuote(io.file("err")), "");
    ASSERT_EQ(known.exitCode, 0) << readFile(io.file("err"));
    std::vector<std::string> expected;
    size_t departures = 0;
    for (const std::string& line : linesOf(known.output)) {
        if (departs(line))
            ++departures;
        else
            expected.push_back(line);
    }
    if (country == "AT") {
        EXPECT_EQ(departures, 10u * 119u) << "the departure is the source's still";
    }
    std::vector<std::string> made;
    for (const std::string& region : listed) {
        const std::vector<std::string> lines = programsHolidays(region);
        made.insert(made.end(), lines.begin(), lines.end());
    }
    EXPECT_GT(made.size(), listed.size() * 200 * 5);
    // Compared line by line, so that a difference names its region, day and holiday.
    const std::vector<std::string> want = sorted(expected);
    const std::vector<std::string> have = sorted(made);
    std::vector<std::string> missing;
    std::vector<std::string> extra;
    std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(missing));
    std::set_difference(have.begin(), have.end(), want.begin(), want.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing from the program, the first " << missing.front();
    EXPECT_TRUE(extra.empty()) << extra.size() << " the source does not know, the first " << extra.front();
}

INSTANTIATE_TEST_SUITE_P(Countries, HolidayOracle, testing::Values("CH", "DE", "AT", "LI"));

}  // namespace
