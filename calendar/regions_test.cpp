#include "calendar/regions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "calendar/holidays.h"

namespace {

// The agenda file's six come first, as the holiday table has them: their UIDs
// in the calendar file carry these names.
TEST(Regions, TheSevenHolidaysBeginWithTheProgramsSix) {
    for (size_t row = 0; row < holidayTable.size(); ++row)
        EXPECT_EQ(holidayNamesOf(NameSet::swissGerman).names[row], holidayTable[row].name);
    EXPECT_EQ(easterHolidays[6].name, "Fronleichnam");
    EXPECT_EQ(easterHolidays[6].dayOffset, 60);
}

// Every code once, as ISO 3166-2 writes it; one letter for each holiday; and
// the Sundays in every region's calendar, which anchor the other days.
TEST(Regions, EveryRegionIsWellFormedAndKeepsTheSundays) {
    std::set<std::string_view> codes;
    for (const Region& region : regionTable) {
        SCOPED_TRACE(std::string(region.code));
        EXPECT_TRUE(codes.insert(region.code).second) << "twice";
        const std::string_view country = region.code.substr(0, 2);
        EXPECT_TRUE(country == "CH" || country == "DE" || country == "AT" || country == "LI");
        EXPECT_TRUE(region.code.size() == 2 || region.code[2] == '-');
        EXPECT_EQ(findRegion(region.code), &region);
        ASSERT_EQ(region.kept.size(), easterHolidayCount);
        for (const char letter : region.kept) EXPECT_NE(std::string_view("FB-").find(letter), std::string_view::npos);
        EXPECT_NE(observanceOf(&region, 1), Observance::none);
        EXPECT_NE(observanceOf(&region, 4), Observance::none);
        EXPECT_FALSE(region.name.empty());
    }
    // The countries and their 26 cantons, 16 states and 9 states.
    EXPECT_EQ(codes.size(), 1 + 26 + 1 + 16 + 1 + 9 + 1u);
    EXPECT_EQ(findRegion("XX"), nullptr);
    EXPECT_EQ(findRegion("ch-ti"), nullptr) << "the command line takes small letters, not the table";
}

TEST(Regions, WithoutARegionTheProgramsSixByLaw) {
    for (size_t holiday = 0; holiday < 6; ++holiday) EXPECT_EQ(observanceOf(nullptr, holiday), Observance::law);
    EXPECT_EQ(observanceOf(nullptr, 6), Observance::none);
}

// The examples: Ticino without Karfreitag, Bavaria with Fronleichnam,
// Berlin without, Austria without Karfreitag; a day kept by custom told apart.
TEST(Regions, WhatSomeRegionsKeep) {
    EXPECT_EQ(findRegion("CH-TI")->kept, "-FFFFFF");
    EXPECT_EQ(findRegion("DE-BY")->kept, "FBFFBFF");
    EXPECT_EQ(findRegion("DE-BE")->kept, "FBFFBF-");
    EXPECT_EQ(findRegion("AT")->kept, "-BFFBFF");
    EXPECT_EQ(findRegion("CH")->kept, "FFFFFF-");
    EXPECT_EQ(observanceOf(findRegion("CH-LU"), 2), Observance::custom);
}

// A region speaks its own language unless one is given; German as the region
// writes it, and as the program does without a region.
TEST(Regions, TheNamesOfARun) {
    struct Case {
        const char* region;
        std::optional<Language> language;
        NameSet names;
    };
    const Case cases[] = {
        {nullptr, std::nullopt, NameSet::swissGerman},     {"CH", std::nullopt, NameSet::swissGerman},
        {"CH-GE", std::nullopt, NameSet::french},          {"CH-TI", std::nullopt, NameSet::italian},
        {"CH-FR", std::nullopt, NameSet::french},          {"CH-VS", std::nullopt, NameSet::french},
        {"CH-BE", std::nullopt, NameSet::swissGerman},     {"CH-GR", std::nullopt, NameSet::swissGerman},
        {"DE-BY", std::nullopt, NameSet::german},          {"AT-9", std::nullopt, NameSet::german},
        {"LI", std::nullopt, NameSet::swissGerman},        {"CH-GE", Language::german, NameSet::swissGerman},
        {"DE-BY", Language::french, NameSet::french},      {nullptr, Language::english, NameSet::english},
        {"CH-TI", Language::german, NameSet::swissGerman}, {nullptr, Language::italian, NameSet::italian},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.region == nullptr ? "no region" : c.region);
        EXPECT_EQ(nameSetOf(c.region == nullptr ? nullptr : findRegion(c.region), c.language), c.names);
    }
    EXPECT_EQ(holidayNamesOf(NameSet::german).names[3], "Christi Himmelfahrt");
    EXPECT_EQ(holidayNamesOf(NameSet::french).names[0], "Vendredi saint");
    EXPECT_EQ(holidayNamesOf(NameSet::italian).names[6], "Corpus Domini");
    EXPECT_EQ(holidayNamesOf(NameSet::english).names[4], "Whit Sunday");
    EXPECT_EQ(languageOfCode("it"), Language::italian);
    EXPECT_EQ(languageOfCode("IT"), std::nullopt);
    EXPECT_EQ(codeOfLanguage(Language::english), "en");
}

}  // namespace
