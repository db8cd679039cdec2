#include "console/charset_host.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <string>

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

// A file name as the screen shows it: the code page's characters as its bytes,
// everything else one "?" a character, so that nothing of it can steer the terminal.
TEST_F(CharacterSetTest, FileNamesFromOutsideInCodePage437) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"ostern.ics", "ostern.ics"},
        {"F\xC3\xA4hre/\xC3\x9C-Liste.ics", "F\x84hre/\x9A-Liste.ics"},
        {"\xE2\x82\xAC-Tage.ics", "?-Tage.ics"},  // a character the code page lacks: one "?"
        {"a\x1B[2Jb\nc\x7F", "a?[2Jb?c?"},        // control bytes
        {"x\xC3", "x?"},                          // a character cut off at the end
        {"\xFF\xC3(", "\?\?("},                   // bytes that begin no character
        {"\xF0\x9F\x8E\x89.ics", "?.ics"},        // four bytes, one character
    };
    for (const auto& c : cases) EXPECT_EQ(cp437FormOfLocaleText(c.name), c.shown) << c.name;
}

// What the converter of the C library makes of one code page 437 byte in UTF-8; the
// control bytes show as blanks.
std::string formByConverter(int byte) {
    if (byte < 0x20 || byte == 0x7F) return " ";
    iconv_t converter = iconv_open("UTF-8", "IBM437");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));  // NOLINT(performance-no-int-to-ptr)
    char in[1] = {static_cast<char>(byte)};
    char out[16];
    char* inPointer = in;
    char* outPointer = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const bool converted = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<size_t>(-1);
    iconv_close(converter);
    return converted ? std::string(out, static_cast<size_t>(outPointer - out)) : "?";
}

TEST(CharacterSet, BuiltInFormsEqualTheConverters) {
    for (const char* locale : {"C.UTF-8", "C", "POSIX"}) {
        setenv("LC_ALL", locale, 1);
        startCharacterSet();
        EXPECT_TRUE(localeIsUtf8()) << locale;
        for (int byte = 0; byte < 256; ++byte)
            EXPECT_EQ(localeFormOf(static_cast<uint8_t>(byte)), formByConverter(byte)) << locale << " byte " << byte;
    }
    setenv("LC_ALL", "C.UTF-8", 1);
    startCharacterSet();
}

}  // namespace
