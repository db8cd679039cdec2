#include "failure/version_check.h"

#include <gtest/gtest.h>

struct VersionCase {
    const char* release;
    bool parses;
    int major;
    int minor;
    bool tooOldToRun;  // major below 2: end without a word
    bool below210;     // the version report
};

TEST(VersionCheck, ReadsTheLeadingMajorAndMinorOfAReleaseText) {
    const VersionCase cases[] = {
        {"6.1.0-18-amd64", true, 6, 1, false, false},
        {"2.6.32", true, 2, 6, false, true},  // 6 is below 10: numbers, not digits
        {"2.10", true, 2, 10, false, false},
        {"2.9", true, 2, 9, false, true},
        {"2.11-rc1", true, 2, 11, false, false},
        {"1.2.13", true, 1, 2, true, true},
        {"3", true, 3, 0, false, false},
        {"2", true, 2, 0, false, true},
        {"10.0", true, 10, 0, false, false},
        {"4.x", true, 4, 0, false, false},
        {"0.99", true, 0, 99, true, true},
        {"", false, 0, 0, false, false},
        {"garbage", false, 0, 0, false, false},
        {"-2.10", false, 0, 0, false, false},
        {"99999999.1", false, 0, 0, false, false},
    };
    for (const VersionCase& c : cases) {
        std::optional<SystemVersion> version = parseSystemVersion(c.release);
        ASSERT_EQ(version.has_value(), c.parses) << c.release;
        if (!version) continue;
        EXPECT_EQ(version->major, c.major) << c.release;
        EXPECT_EQ(version->minor, c.minor) << c.release;
        EXPECT_EQ(version->major < 2, c.tooOldToRun) << c.release;
        EXPECT_EQ(versionBelow(*version, 2, 10), c.below210) << c.release;
    }
}
