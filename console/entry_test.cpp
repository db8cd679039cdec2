#include "console/entry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// An entry typed on a screen model: each key fed to the editor, each change drawn.
struct TypedEntry {
    Screen screen;
    LineEditor editor;
    EntryView view;

    TypedEntry(int row, int column) {
        screen.moveTo(row, column);
        view = beginEntryView(screen);
    }
    void press(Key key) {
        if (feedKey(editor, key) == EditResult::continued) drawEntry(screen, view, editor);
    }
    void type(const std::string& text) {
        for (char c : text) press(characterKey(static_cast<uint8_t>(c)));
    }
    void press(KeyKind kind, int times = 1) {
        for (int i = 0; i < times; ++i) press(plainKey(kind));
    }
    std::string row(int number, int from = 1, int to = screenColumns) const {
        std::string text;
        for (int column = from; column <= to; ++column) text += static_cast<char>(screen.at(number, column));
        return text;
    }
    std::pair<int, int> cursor() const { return {screen.row, screen.column}; }
};

std::string digits(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += static_cast<char>('0' + i % 10);
    return text;
}

TEST(Entry, EchoesFromTheCursorAndBlanksWhatItNoLongerCovers) {
    TypedEntry entry(5, 40);
    entry.screen.cellsOf(5)[38] = 'P';  // the prompt's last character, left of the entry
    entry.screen.cellsOf(5)[50] = 'X';  // something further right
    entry.type("2x024");
    EXPECT_EQ(entry.row(5, 39, 51), "P2x024      X");
    EXPECT_EQ(entry.cursor(), std::make_pair(5, 45));
    entry.press(KeyKind::home);
    entry.press(KeyKind::right);
    entry.press(KeyKind::deleteKey);
    EXPECT_EQ(entry.row(5, 39, 51), "P2024       X");
    EXPECT_EQ(entry.cursor(), std::make_pair(5, 41));
    entry.press(KeyKind::escape);
    EXPECT_EQ(entry.row(5, 39, 51), "P           X");
    EXPECT_EQ(entry.cursor(), std::make_pair(5, 40));
}

TEST(Entry, WrapsAtColumn80AndEditsAcrossRows) {
    TypedEntry entry(5, 36);
    const std::string text = digits(100);  // 45 cells in row 5, 55 in row 6
    entry.type(text);
    EXPECT_EQ(entry.row(5, 36), text.substr(0, 45));
    EXPECT_EQ(entry.row(6, 1, 55), text.substr(45));
    EXPECT_EQ(entry.cursor(), std::make_pair(6, 56));
    // Back to the last cell of row 5 and delete it: row 6 moves up by one cell.
    entry.press(KeyKind::left, 56);
    EXPECT_EQ(entry.cursor(), std::make_pair(5, 80));
    entry.press(KeyKind::deleteKey);
    EXPECT_EQ(entry.row(5, 36), text.substr(0, 44) + text.substr(45, 1));
    EXPECT_EQ(entry.row(6, 1, 56), text.substr(46) + "  ");
    entry.press(KeyKind::home);
    EXPECT_EQ(entry.cursor(), std::make_pair(5, 36));
    finishEntry(entry.screen, entry.view, entry.editor);
    EXPECT_EQ(entry.cursor(), std::make_pair(7, 1));
}

TEST(Entry, ScrollsWhenItRunsBelowRow24AndKeepsItsStart) {
    TypedEntry entry(24, 1);
    const std::string text = digits(80);
    entry.type(text);
    // The cursor behind the 80th character needs the next row: the screen scrolls.
    EXPECT_EQ(entry.screen.scrollCount, 1);
    EXPECT_EQ(entry.row(23), text);
    EXPECT_EQ(entry.cursor(), std::make_pair(24, 1));
    EXPECT_EQ(entryStartRow(entry.screen, entry.view), 23);
    // Redrawing the last cell does not scroll again.
    entry.press(KeyKind::home);
    entry.press(KeyKind::end);
    entry.press(KeyKind::left);
    entry.type("x");
    EXPECT_EQ(entry.screen.scrollCount, 1);
    EXPECT_EQ(entry.row(23), text.substr(0, 79) + "x");
    entry.press(KeyKind::home);
    EXPECT_EQ(entry.cursor(), std::make_pair(23, 1));
    finishEntry(entry.screen, entry.view, entry.editor);
    EXPECT_EQ(entry.cursor(), std::make_pair(24, 1));
    EXPECT_EQ(entry.screen.scrollCount, 1);
}

TEST(Entry, TheLongestEntryOverFiveRows) {
    TypedEntry entry(24, 70);
    const std::string text = digits(255);
    entry.type(text + "x");  // the 256th is refused
    EXPECT_EQ(entry.editor.text, text);
    EXPECT_EQ(entry.screen.scrollCount, 4);
    EXPECT_EQ(entry.row(20, 70), text.substr(0, 11));
    EXPECT_EQ(entry.row(21), text.substr(11, 80));
    EXPECT_EQ(entry.row(24, 1, 5), text.substr(251) + " ");
    EXPECT_EQ(entry.cursor(), std::make_pair(24, 5));
    // Row 25 is outside the scrolling rows and stays blank.
    EXPECT_EQ(entry.row(25), std::string(80, ' '));
    finishEntry(entry.screen, entry.view, entry.editor);
    EXPECT_EQ(entry.cursor(), std::make_pair(24, 1));
    EXPECT_EQ(entry.screen.scrollCount, 5);
}

TEST(Entry, EndsInColumn1OfTheRowAfterItsLastRow) {
    struct Case {
        int column;
        std::string text;
        std::pair<int, int> behind;  // the cursor behind the last character
        std::pair<int, int> after;   // after Enter
    };
    // clang-format off
    const Case cases[] = {
        {40, "", {5, 40}, {6, 1}},          // an empty entry occupies its start cell
        {40, "2024", {5, 44}, {6, 1}},
        {41, digits(40), {6, 1}, {6, 1}},   // up to column 80 exactly
        {41, digits(41), {6, 2}, {7, 1}},
        {80, "", {5, 80}, {6, 1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        TypedEntry entry(5, c.column);
        entry.type(c.text);
        entry.press(KeyKind::home);
        moveBehindEntry(entry.screen, entry.view, entry.editor);
        EXPECT_EQ(entry.cursor(), c.behind) << c.column << " " << c.text;
        finishEntry(entry.screen, entry.view, entry.editor);
        EXPECT_EQ(entry.cursor(), c.after) << c.column << " " << c.text;
    }
}

}  // namespace
