#include "console/plain_form.h"

#include <gtest/gtest.h>

#include "console/charset_host.h"

namespace {

struct PlainCase {
    const char* what;
    int width;
    const char* transcript;
    const char* sent;
};

// The transcript's lines as a narrow window gets them.
const PlainCase plainCases[] = {
    {"lines end in CR LF", 40, "ab\ncd\n", "ab\r\ncd\r\n"},
    {"a word that does not fit starts the next line", 10, "Das Fenster ist zu klein.\n",
     "Das \r\nFenster \r\nist zu \r\nklein.\r\n"},
    {"a blank at the edge is the line break", 5, "abcde fg\n", "abcde\r\nfg\r\n"},
    {"blanks at the start are kept", 20, "    29.  3. 1900\n", "    29.  3. 1900\r\n"},
    {"a word longer than the line: the terminal wraps it", 4, "abcdefgh ij\n", "abcdefgh ij\r\n"},
    {"the word being written waits for its end", 20, "Startjahr 19", "Startjahr "},
};

TEST(PlainForm, TheTranscriptWrappedAtBlanksToTheWindow) {
    startCharacterSet();
    for (const PlainCase& c : plainCases) {
        SCOPED_TRACE(c.what);
        PlainForm form;
        form.start(c.width);
        std::string out;
        form.take(c.transcript, out);
        EXPECT_EQ(out, c.sent);
    }
}

TEST(PlainForm, TheEntryIsShownOnItsLineAsItIsEdited) {
    startCharacterSet();
    PlainForm form;
    form.start(30);
    std::string out;
    form.take("Startjahr ", out);
    out.clear();
    form.showEntry("1923", 2, out);
    EXPECT_EQ(out, "\rStartjahr 1923\x1b[K\r\x1b[12C");
    out.clear();
    form.endEntry(out);
    EXPECT_EQ(out, "\rStartjahr \x1b[K");
    out.clear();
    form.take("1923\n", out);
    EXPECT_EQ(out, "1923\r\n");
}

// In a window too narrow for the question and the entry side by side, the entry
// goes on a line of its own below the question, which stays in sight, and keeps
// to it while it is edited; its final text follows there.
TEST(PlainForm, AnEntryThatDoesNotFitBehindItsQuestionGoesOnALineOfItsOwn) {
    startCharacterSet();
    PlainForm form;
    form.start(40);
    std::string out;
    form.take("    Startjahr (zwischen 1900 und 2099) ", out);
    EXPECT_EQ(out, "    Startjahr (zwischen 1900 und 2099) ");
    out.clear();
    // The question's row loses only what the entry would have shown behind it.
    form.showEntry("1", 1, out);
    EXPECT_EQ(out, "\r\x1b[39C\x1b[K\r\n1\x1b[K\r\x1b[1C");
    out.clear();
    form.showEntry("19", 2, out);
    EXPECT_EQ(out, "\r19\x1b[K\r\x1b[2C");
    out.clear();
    form.showEntry("", 0, out);
    EXPECT_EQ(out, "\r\x1b[K\r");
    out.clear();
    // Too long for a line of its own: the entry around the cursor.
    form.showEntry(std::string(40, '7') + "8", 41, out);
    EXPECT_EQ(out, "\r" + std::string(37, '7') + "8\x1b[K\r\x1b[38C");
    out.clear();
    form.endEntry(out);
    EXPECT_EQ(out, "\r\x1b[K");
    out.clear();
    form.take("1900\n", out);
    EXPECT_EQ(out, "1900\r\n");
}

}  // namespace
