/*
 * Checks the screen model by its public interface alone, with no terminal behind it. A table of
 * scripted operations is replayed on a fresh screen per case, and its rows, cursor and scroll
 * count are compared with the expected ones. The scripts send text through put, and a second test
 * holds write to the same result; a third scrolls long enough to reuse the slots of the ring.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console/screen_script_test.h"

namespace {

struct Case {
    const char* name;
    std::vector<ScreenOp> ops;
    std::map<int, std::string> rows;  // every other row is blank
    int row;
    int column;
    long scrolls;
};

// Text goes in byte by byte through put, never through write, so the table pins down put and
// WriteEqualsPutByByte carries its results over to write.
Screen run(const std::vector<ScreenOp>& ops) {
    Screen screen;
    for (const ScreenOp& op : ops) {
        if (op.kind == ScreenOp::text)
            for (char c : op.bytes) screen.put(static_cast<uint8_t>(c));
        else
            applyMove(screen, op);
    }
    return screen;
}

const std::string eighty(80, 'x');

// Worked example, "many line ends": from row 20 four line ends reach row 24 and the other two
// scroll, so "a" moves from row 20 to 18 and the scroll count is 2.
TEST(Screen, OperationsGiveRowsAndCursor) {
    // clang-format off
    const Case cases[] = {
        {"text replaces only the cells it covers",
         {at(3, 1), put("abcdefgh"), at(3, 3), put("XY")}, {{3, "abXYefgh"}}, 3, 5, 0},
        {"a line end goes to column 1 of the next row",
         {at(2, 5), put("Title"), lineEnd(), put("next")}, {{2, "    Title"}, {3, "next"}}, 3, 5, 0},
        {"text goes on in the next row after column 80",
         {at(5, 78), put("abcde")}, {{5, std::string(77, ' ') + "abc"}, {6, "de"}}, 6, 3, 0},
        {"the cursor wraps as soon as column 80 is written",
         {at(7, 1), put(eighty)}, {{7, eighty}}, 8, 1, 0},
        {"a line end at row 24 scrolls rows 1 to 24, row 25 stays",
         {at(1, 1), put("first"), at(25, 1), put("bottom"), at(24, 1), put("last"), lineEnd()},
         {{23, "last"}, {25, "bottom"}}, 24, 1, 1},
        {"filling column 80 of row 24 scrolls at once",
         {at(24, 79), put("ab")}, {{23, std::string(78, ' ') + "ab"}}, 24, 1, 1},
        {"many line ends keep the cursor in row 24",
         {at(20, 1), put("a"), lineEnd(), lineEnd(), lineEnd(), lineEnd(), lineEnd(), lineEnd()},
         {{18, "a"}}, 24, 1, 2},
        {"a line feed keeps the column, a carriage return goes to column 1",
         {at(4, 3), put("ab"), lineFeed(), put("c"), carriageReturn(), put("d")},
         {{4, "  ab"}, {5, "d   c"}}, 5, 2, 0},
        {"a line feed at row 24 scrolls",
         {at(24, 10), put("z"), lineFeed()}, {{23, std::string(9, ' ') + "z"}}, 24, 11, 1},
        {"clear blanks every row and homes the cursor",
         {at(25, 1), put("bottom"), at(10, 10), put("text"), clear()}, {}, 1, 1, 0},
        {"row 25 never scrolls, text past its end stays in it",
         {at(25, 79), put("abc")}, {{25, "c" + std::string(77, ' ') + "ab"}}, 25, 2, 0},
        {"positions outside the screen are held inside it",
         {at(0, 99), put("q")}, {{1, std::string(79, ' ') + "q"}}, 2, 1, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen = run(c.ops);
        // All 25 rows are checked, not just the listed ones, so a cell written into the wrong row
        // fails too. rowText drops trailing blanks, hence an expected text must not end in one.
        for (int row = 1; row <= screenRows; ++row) {
            auto expected = c.rows.find(row);
            EXPECT_EQ(rowText(screen, row), expected == c.rows.end() ? "" : expected->second) << "row " << row;
        }
        EXPECT_EQ(screen.row, c.row);
        EXPECT_EQ(screen.column, c.column);
        EXPECT_EQ(screen.scrollCount, c.scrolls);
    }
}

}  // namespace

namespace {

// Text written in one piece lands exactly as written byte by byte, across the wrap
// after column 80 and the scroll below row 24.
TEST(Screen, WriteEqualsPutByByte) {
    // The 200 bytes from row 24, column 70 fill 11 cells, then two rows of 80, and leave 29: three
    // scrolls, cursor at column 30. In row 25 the text wraps onto its own row. The empty text must
    // change nothing.
    const struct {
        int row;
        int column;
        std::string text;
    } cases[] = {
        {3, 5, "Karfreitag"}, {3, 75, "across the wrap"}, {24, 70, std::string(200, 'y')}, {25, 79, "row 25 stays"},
        {1, 1, ""},
    };
    for (const auto& c : cases) {
        Screen byByte;
        Screen whole;
        byByte.moveTo(c.row, c.column);
        whole.moveTo(c.row, c.column);
        for (char ch : c.text) byByte.put(static_cast<uint8_t>(ch));
        whole.write(c.text);
        EXPECT_EQ(whole.cells(), byByte.cells()) << c.text;
        EXPECT_EQ(whole.row, byByte.row) << c.text;
        EXPECT_EQ(whole.column, byByte.column) << c.text;
        EXPECT_EQ(whole.scrollCount, byByte.scrollCount) << c.text;
    }
}

}  // namespace

namespace {

// For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
std::string textOf(const ScreenRow& cells) {
    std::string text(cells.begin(), cells.end());
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The rows that the last scrolls took off the top stay at hand, however often
// the rows have turned round since, and a clear of the screen keeps them.
TEST(Screen, KeepsTheRowsTheLastScrollsTookOff) {
    Screen screen;
    screen.moveTo(scrollingRows, 1);
    // 700 scrolls go round the 280 slots twice and half again, so the kept rows lie in slots used
    // before.
    for (int line = 1; line <= 700; ++line) {
        screen.write("line " + std::to_string(line));
        screen.lineEnd();  // scroll number `line`: line - 23 goes off the top
    }
    screen.clear();
    const long last = screen.scrollCount;
    ASSERT_EQ(last, 700);
    for (long scroll = last - Screen::rowsKeptAfterScroll + 1; scroll <= last; ++scroll) {
        const ScreenRow* row = screen.rowScrolledOff(scroll);
        // Fatal, since the next line dereferences the pointer.
        ASSERT_NE(row, nullptr) << scroll;
        EXPECT_EQ(textOf(*row), "line " + std::to_string(scroll - (scrollingRows - 1))) << scroll;
    }
    // Just outside the range on either side: 444 is one too old, 701 has not happened, and scrolls
    // count from 1.
    EXPECT_EQ(screen.rowScrolledOff(last - Screen::rowsKeptAfterScroll), nullptr);
    EXPECT_EQ(screen.rowScrolledOff(last + 1), nullptr);
    EXPECT_EQ(screen.rowScrolledOff(0), nullptr);
    for (int row = 1; row <= screenRows; ++row) EXPECT_EQ(rowText(screen, row), "") << row;
}

}  // namespace
