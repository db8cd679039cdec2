/*
 * Exercises the character set functions that need neither a loaded locale nor iconv. Code page
 * bytes go through codePointOfCp437, encodeUtf8 and decodeUtf8 and must come back unchanged, and
 * tables of written-out bytes then pin the encoder and decoder separately at their limits. The
 * remaining tests cover the choice of UTF-8 from locale and codeset names, and the two functions
 * that build whole texts from these parts, utf8FormOf and visibleForm. The tests share no state,
 * so their order does not matter.
 */
#include "console/charset.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The table itself is checked against the C library's converter in
// charset_host_test.cpp; here every code page byte goes out through the encoder
// and comes back through the decoder as the same character.
TEST(Charset, EveryCodePageByteRoundTripsThroughUtf8) {
    std::set<char32_t> codePoints;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t codePoint = codePointOfCp437(static_cast<uint8_t>(byte));
        codePoints.insert(codePoint);
        if (byte < 0x80) {
            EXPECT_EQ(codePoint, static_cast<char32_t>(byte));
        } else {
            // The lowest code point of the upper half is U+00A0, for byte 0xFF.
            EXPECT_GE(codePoint, 0xA0u) << "byte " << byte << " must be neither ASCII nor a C1 control";
        }
        const Utf8Form form = encodeUtf8(codePoint);
        const Utf8Character back = decodeUtf8(form.view());
        EXPECT_EQ(back.status, Utf8Status::complete) << "byte " << byte;
        EXPECT_EQ(back.codePoint, codePoint) << "byte " << byte;
        EXPECT_EQ(back.length, form.view().size()) << "byte " << byte;
    }
    // A set drops duplicates, so a size of 256 proves that the mapping can be reversed without
    // ambiguity.
    EXPECT_EQ(codePoints.size(), 256u) << "two bytes share a character";
}

TEST(Charset, Utf8FormsAtTheBoundsOfEachLength) {
    struct Case {
        char32_t codePoint;
        // A std::string with an explicit length keeps the single zero byte of U+0000; built from a
        // plain literal it would end at that byte and be empty.
        std::string form;
    };
    const Case cases[] = {
        {0x00, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xD7FF, "\xED\x9F\xBF"},  // the last before the surrogates
        {0xE000, "\xEE\x80\x80"},  // the first after them
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeUtf8(c.codePoint).view(), c.form) << std::hex << static_cast<uint32_t>(c.codePoint);
        // The decoder gets the written-out bytes, not the encoder's output, so a mistake made
        // alike in both directions cannot cancel itself out here.
        const Utf8Character decoded = decodeUtf8(c.form);
        EXPECT_EQ(decoded.status, Utf8Status::complete) << std::hex << static_cast<uint32_t>(c.codePoint);
        EXPECT_EQ(decoded.codePoint, c.codePoint);
        EXPECT_EQ(decoded.length, c.form.size());
    }
    // Numbers that are no character have no form of their own.
    for (const char32_t none : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}})
        EXPECT_EQ(encodeUtf8(none).view(), "\xEF\xBF\xBD") << std::hex << static_cast<uint32_t>(none);
}

// The second byte decides early: E0 80 is invalid although a third byte is still due, because E0
// needs at least A0 there, while F4 8F BF is only incomplete, since 8F is the highest second byte
// F4 allows.
TEST(Charset, DecoderTellsCompleteIncompleteAndInvalid) {
    struct Case {
        std::string bytes;
        Utf8Status status;
        size_t length = 0;  // when complete
    };
    // clang-format off
    const Case cases[] = {
        {"\xC3\xA4" "x", Utf8Status::complete, 2},  // what follows is not read
        {"A\x80", Utf8Status::complete, 1},
        {"", Utf8Status::incomplete},
        {"\xC3", Utf8Status::incomplete},
        {"\xE2\x82", Utf8Status::incomplete},
        {"\xF0\x9F\x98", Utf8Status::incomplete},
        {"\xF4\x8F\xBF", Utf8Status::incomplete},
        {"\x80", Utf8Status::invalid},               // a continuation byte first
        {"\xBF", Utf8Status::invalid},
        {"\xC3" "(", Utf8Status::invalid},           // the character broken off
        {"\xE2\x82" "(", Utf8Status::invalid},
        {"\xF0\x9F\x98\xC3", Utf8Status::invalid},   // a new lead byte inside
        {"\xC0\x80", Utf8Status::invalid},           // overlong forms
        {"\xC1\xBF", Utf8Status::invalid},
        {"\xE0\x9F\xBF", Utf8Status::invalid},
        {"\xE0\x80", Utf8Status::invalid},           // ... known at the second byte
        {"\xF0\x8F\xBF\xBF", Utf8Status::invalid},
        {"\xED\xA0\x80", Utf8Status::invalid},       // surrogates
        {"\xED\xBF\xBF", Utf8Status::invalid},
        {"\xED\xA0", Utf8Status::invalid},
        {"\xF4\x90\x80\x80", Utf8Status::invalid},   // beyond U+10FFFF
        {"\xF5\x80\x80\x80", Utf8Status::invalid},
        {"\xFF", Utf8Status::invalid},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Utf8Character decoded = decodeUtf8(c.bytes);
        // PrintToString escapes the bytes, so that broken UTF-8 stays readable in the failure
        // message.
        EXPECT_EQ(decoded.status, c.status) << testing::PrintToString(c.bytes);
        // decodeUtf8 gives a length only for a complete character, so the other rows leave theirs
        // at 0.
        if (c.status == Utf8Status::complete) {
            EXPECT_EQ(decoded.length, c.length) << testing::PrintToString(c.bytes);
        }
    }
}

TEST(Charset, LocaleNameOrCodesetSettlesUtf8) {
    struct Named {
        const char* name;
        const char* codeset;
    };
    // The part between the dot and any "@" is folded before it is compared: "UTF-8@euro" is cut to
    // "UTF-8" and becomes "utf8", while "UTF-16" becomes "utf16" and does not match. A name
    // without a dot settles nothing, except for the plain ones at the top.
    const Named names[] = {
        {"", "UTF-8"},
        {"C", "UTF-8"},
        {"POSIX", "UTF-8"},
        {"de_CH.UTF-8", "UTF-8"},
        {"C.utf8", "UTF-8"},
        {"en_US.UTF-8@euro", "UTF-8"},
        {"de_DE", ""},
        {"de_DE@euro", ""},
        {"de_DE.ISO-8859-1", ""},
        {"C.UTF-16", ""},
    };
    for (const Named& n : names) EXPECT_EQ(codesetOfLocaleName(n.name), n.codeset) << n.name;
    // The empty string differs between the two functions: from codesetOfLocaleName it means
    // undecided, but codesetMeansUtf8 takes it as UTF-8. startCharacterSet therefore asks
    // nl_langinfo in between.
    for (const char* utf8 : {"UTF-8", "utf8", "ANSI_X3.4-1968", "ASCII", ""})
        EXPECT_TRUE(codesetMeansUtf8(utf8)) << utf8;
    for (const char* other : {"ISO-8859-1", "ISO-8859-15", "KOI8-R"}) EXPECT_FALSE(codesetMeansUtf8(other)) << other;
}

TEST(Charset, OutsideFormIsUtf8WithLineEndsAsThemselves) {
    EXPECT_EQ(utf8FormOf(versionTooOldText).view(), "DOS 2.10 oder h\xC3\xB6here Version erforderlich");
    EXPECT_EQ(utf8FormOf(memoryTooSmallText).view(), "Speicherkapazit\xC3\xA4t reicht nicht aus");
    // The literal is split because a hex escape takes in every hex digit that follows, and the "c"
    // of "cken" would be read as part of \xBC.
    EXPECT_EQ(utf8FormOf(keyPromptText).view(),
              "Beliebige Taste zum Fortsetzen dr\xC3\xBC"
              "cken");
    // 9A and E1 become two bytes each and B0, which is U+2591, becomes three; CR and LF pass
    // through unchanged.
    EXPECT_EQ(utf8FormOf("\x9A\xE1\xB0\r\n").view(), "\xC3\x9C\xC3\x9F\xE2\x96\x91\r\n");
}

TEST(Charset, No87IsShownAsTextOnly) {
    struct Case {
        const char* value;
        bool utf8;
        const char* shown;
    };
    // A rejected byte costs one "?" and the scan resumes at the next byte, so C2 9B, a complete
    // but unprintable U+009B, gives two. After E2 fails, 82 is tried alone and fails too. Without
    // a UTF-8 locale, FC stays and 9B does not, as the limit is A0.
    const Case cases[] = {
        {"Co-Prozessor aus", true, "Co-Prozessor aus"},
        {"\x1b]0;Titel\x07x", true, "?]0;Titel?x"},    // a window title
        {"\x1b[?1049h\x1b[8m", true, "?[?1049h?[8m"},  // alternate screen, concealed
        {"\xc2\x9b"
         "2J\x7f\t",
         true, "??2J??"},  // a C1 CSI, DEL, tab
        {"M\xc3\xbcller \xe2\x82\xac", true, "M\xc3\xbcller \xe2\x82\xac"},
        {"\xc3\x28\xe2\x82\xc0\x80\xed\xa0\x80", true, "?(???????"},  // broken, overlong, surrogate
        {"Gr\xc3\xbc\xc3", true, "Gr\xc3\xbc?"},                      // cut short at the end
        {"M\xfcller\x9b", false, "M\xfcller?"},
    };
    for (const Case& c : cases) EXPECT_EQ(visibleForm(c.value, c.utf8), c.shown) << c.value;
}

}  // namespace
