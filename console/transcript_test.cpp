/*
 * Replays each case on a fresh Screen and Transcript and compares the text the Transcript appends
 * with the expected string. Written text reaches both objects, a mirrored entry goes through the
 * Transcript alone, and moves act on the Screen alone. The Transcript is not told of a move: it
 * can only find it in the screen handed over at the next put, mirror or finish.
 */
#include "console/transcript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console/charset_host.h"
#include "console/screen_script_test.h"

namespace {

// A mirrored entry: text placed into the transcript only.
// clang-format off
struct Step {
    ScreenOp op;
    // False by default, so that a case can write an ordinary step as just {put("a")}.
    bool mirrored = false;
};

Step mirror(int row, int column, const std::string& text) { return {{ScreenOp::text, text, row, column}, true}; }

std::string transcriptOf(const std::vector<Step>& steps) {
    Screen screen;
    Transcript transcript;
    std::string out;
    for (const Step& step : steps) {
        if (step.mirrored) {
            // Nothing is put on the screen here, so a case moves the cursor past the entry itself:
            // "2024" mirrored at column 12 is followed by at(5, 16).
            transcript.mirror(screen, step.op.row, step.op.column, step.op.bytes, out);
        } else if (step.op.kind == ScreenOp::text) {
            for (char c : step.op.bytes) {
                // Called before screen.put, so that the transcript gets the position where this
                // byte will stand, not the one after it.
                transcript.put(screen, screen.row, screen.column, static_cast<uint8_t>(c), out);
                screen.put(static_cast<uint8_t>(c));
            }
        } else {
            applyMove(screen, step.op);
        }
    }
    transcript.finish(screen, out);
    std::string again;
    transcript.finish(screen, again);
    EXPECT_EQ(again, "") << "a second finish adds nothing";
    return out;
}

class TranscriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before startCharacterSet, and replacing any value from outside, because the last
        // case expects UTF-8: \x84 must come out as \xC3\xA4.
        setenv("LC_ALL", "C.UTF-8", 1);
        startCharacterSet();
    }
};

TEST_F(TranscriptTest, FollowsWhereThingsAreWritten) {
    const struct {
        const char* name;
        std::vector<Step> steps;
        // Counts every row passed: from "new" in row 2 to row 24 are 22 line ends, and the scroll
        // before "last" adds one, hence "new\n" and 22 more.
        std::string transcript;
    } cases[] = {
        {"nothing written, nothing to show", {}, ""},
        {"later rows become line ends, and an entry is mirrored",
         {{at(2, 5)}, {put("Title")}, {lineEnd()}, {at(3, 5)}, {put("-----")}, {lineEnd()}, {at(5, 5)},
          {put("Prompt ")}, mirror(5, 12, "2024"), {at(5, 16)}, {lineEnd()}},
         "\n    Title\n    -----\n\n    Prompt 2024\n"},
        {"a later column of the same row becomes blanks", {{put("a")}, {at(1, 5)}, {put("b")}}, "a   b\n"},
        {"an earlier column starts a new line", {{at(3, 1)}, {put("abc")}, {at(3, 2)}, {put("x")}},
         "\n\nabc\n x\n"},
        {"an earlier row starts a new line", {{at(5, 1)}, {put("five")}, {at(2, 1)}, {put("two")}},
         "\n\n\n\nfive\ntwo\n"},
        {"after a clear the screen's rows start again on a new line",
         {{put("abc")}, {clear()}, {at(2, 5)}, {put("t")}}, "abc\n\n    t\n"},
        {"scrolls before a clear do not count, those after it do",
         {{at(24, 1)}, {put("old")}, {lineEnd()}, {lineEnd()}, {clear()}, {at(2, 1)}, {put("new")}, {at(24, 1)},
          {lineEnd()}, {put("last")}},
         std::string(23, '\n') + "old\n\nnew\n" + std::string(22, '\n') + "last\n"},
        {"scrolls move the line being written up",
         {{at(24, 1)}, {put("x")}, {lineEnd()}, {put("y")}, {lineEnd()}, {put("z")}},
         std::string(23, '\n') + "x\ny\nz\n"},
        {"text past column 80 goes on in the next line",
         {{put(std::string(85, 'a'))}}, std::string(80, 'a') + "\n" + std::string(5, 'a') + "\n"},
        {"the end adds the line ends up to the cursor row", {{put("a")}, {lineEnd()}, {lineEnd()}, {lineEnd()}},
         "a\n\n\n"},
        {"a report behind the cursor in column 1 leaves an empty line",
         {{put("list")}, {lineEnd()}, {carriageReturn()}, {lineFeed()}, {put("report")}, {carriageReturn()},
          {lineFeed()}},
         "list\n\nreport\n"},
        {"code page 437 in the locale's set, control bytes as blanks", {{put("\x84\x01\x9A")}}, "\xC3\xA4 \xC3\x9C\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(transcriptOf(c.steps), c.transcript);
    }
}

}  // namespace
