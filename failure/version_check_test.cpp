/*
 * Feeds release texts to parseSystemVersion and its result to startUpVerdict, checking both the
 * numbers read and the decision they lead to.
 */
#include "failure/version_check.h"

#include <gtest/gtest.h>

namespace {

struct VersionCase {
    const char* release;
    // Where this is false, major and minor are not compared.
    bool parses;
    int major;
    int minor;
    StartUpVerdict verdict;  // of the release as the program reads it
};

TEST(VersionCheck, TheReleaseTextDecidesWhetherTheRunGoesOn) {
    using enum StartUpVerdict;
    // The digit reader gives up at a seventh digit, so 99999999.1 counts as no number and the run
    // goes on; in 4.x the minor stays 0.
    const VersionCase cases[] = {
        {"6.1.0-18-amd64", true, 6, 1, run},
        {"2.6.32", true, 2, 6, versionReport},  // 6 is below 10: numbers, not digits
        {"2.10", true, 2, 10, run},
        {"2.9", true, 2, 9, versionReport},
        {"2.11-rc1", true, 2, 11, run},
        {"1.2.13", true, 1, 2, endSilently},
        {"3", true, 3, 0, run},
        {"2", true, 2, 0, versionReport},
        {"10.0", true, 10, 0, run},
        {"4.x", true, 4, 0, run},
        {"0.99", true, 0, 99, endSilently},
        // No number: nothing to hold against the system.
        {"", false, 0, 0, run},
        {"garbage", false, 0, 0, run},
        {"-2.10", false, 0, 0, run},
        {"99999999.1", false, 0, 0, run},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.release);
        std::optional<SystemVersion> version = parseSystemVersion(c.release);
        EXPECT_EQ(startUpVerdict(version), c.verdict);
        // A mismatch ends the test here and skips the later rows, so the verdict is compared first
        // and still reported.
        ASSERT_EQ(version.has_value(), c.parses);
        if (!version) continue;
        EXPECT_EQ(version->major, c.major);
        EXPECT_EQ(version->minor, c.minor);
    }
}

}  // namespace
