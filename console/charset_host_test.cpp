#include "console/charset_host.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class CharacterSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LC_ALL", "C.UTF-8", 1);
        startCharacterSet();
    }
};

TEST_F(CharacterSetTest, CodePage437InUtf8) {
    const struct {
        uint8_t cp437;
        const char* form;
    } cases[] = {
        {'A', "A"},         {' ', " "},         {0x84, "\xC3\xA4"}, {0x94, "\xC3\xB6"},
        {0x81, "\xC3\xBC"}, {0x9A, "\xC3\x9C"}, {0xE1, "\xC3\x9F"}, {0xC4, "\xE2\x94\x80"},
        {0x01, " "},        {0x1B, " "},        {0x7F, " "},        {0x07, " "},
    };
    for (const auto& c : cases) EXPECT_EQ(localeFormOf(c.cp437), c.form) << int(c.cp437);
}

TEST_F(CharacterSetTest, LocaleBytesBackToCodePage437) {
    bool isPrefix = true;
    EXPECT_EQ(cp437FromLocale("\xC3\xA4", &isPrefix), 0x84);
    EXPECT_FALSE(isPrefix);
    EXPECT_EQ(cp437FromLocale("\xC3", &isPrefix), -1);
    EXPECT_TRUE(isPrefix);
    EXPECT_EQ(cp437FromLocale(" ", &isPrefix), ' ') << "not one of the control bytes shown as a blank";
    EXPECT_EQ(cp437FromLocale("?", &isPrefix), '?') << "not one of the bytes without a form";
    EXPECT_EQ(cp437FromLocale("\xE2\x82\xAC", &isPrefix), -1) << "the euro sign has no code page 437 byte";
    EXPECT_FALSE(isPrefix);
}

TEST(CharacterSet, PlainCLocaleGetsUtf8) {
    setenv("LC_ALL", "C", 1);
    startCharacterSet();
    EXPECT_EQ(localeFormOf(0x84), "\xC3\xA4");
    setenv("LC_ALL", "C.UTF-8", 1);
    startCharacterSet();
}

}  // namespace
