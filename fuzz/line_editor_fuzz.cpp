// Keys through the line editor, the entry drawn on the screen model after each one,
// as the number entry does it; Enter starts the next entry where the last one left
// the cursor, Ctrl-C ends the run behind the entry.
//
// The first two bytes place the first entry (rows 1 to 24, columns 1 to 80), the third
// seeds the text already on the screen, the fourth is the number of characters typed
// ahead into the first entry (0 to 255). Then each byte is a key: a control byte
// stands for one of the editing keys, 0x7F for Backspace, any other byte (tab too) is
// typed. Only the first 24 keys are read (see longestInput).
//
// Checked against properties of each key, from the editor before and after it (the
// text's size and contents, the edit position, the mode, the bell), and against a
// model of the screen that follows only what the entry must do: the cells of the entry
// (its text, then blanks as far as it ever reached), the screen around it untouched
// but for the scrolls the entry needed, exactly those scrolls, row 25 never touched,
// and the cursor on the edit position.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console/entry.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "fuzz/fuzz_check.h"

namespace {

// The bytes of an input that are read: the four that set the entry up, then 24 keys.
// What a key does depends on the text's length against 0 and 255, the position against
// 0 and the end, and the mode; its drawing on the cells the text covers, the most it
// has covered and where the entry starts. A text of any length comes typed ahead, and
// from there 24 keys reach each of those: the full entry and its bell, a position at
// either end or up to 22 cells from it (where that falls in a row is set by the
// starting column), the other mode, a text shorter than it was (by up to 23 cells, or
// all of it by Esc), an Enter and a second entry. Each key redraws the whole entry, so
// more keys would above all make each input slower.
constexpr size_t longestInput = 4 + 24;

Key keyOf(uint8_t byte) {
    static constexpr KeyKind editingKeys[] = {
        KeyKind::enter, KeyKind::backspace, KeyKind::deleteKey, KeyKind::left,      KeyKind::right,
        KeyKind::home,  KeyKind::end,       KeyKind::insert,    KeyKind::escape,    KeyKind::unusable,
        KeyKind::left,  KeyKind::right,     KeyKind::deleteKey, KeyKind::interrupt,
    };
    if (byte == '\t' || (byte >= 0x20 && byte != 0x7F)) return characterKey(byte);
    if (byte == 0x7F) return plainKey(KeyKind::backspace);
    return plainKey(editingKeys[byte % (sizeof editingKeys / sizeof editingKeys[0])]);
}

FUZZ_UNTRACED bool sameRow(const ScreenRow& a, const ScreenRow& b) { return sameBytes(a.data(), b.data(), a.size()); }

FUZZ_UNTRACED bool sameText(const std::string& a, const std::string& b) {
    return a.size() == b.size() && sameBytes(a.data(), b.data(), a.size());
}

FUZZ_UNTRACED bool sameEditor(const LineEditor& a, const LineEditor& b) {
    return sameText(a.text, b.text) && a.position == b.position && a.insertMode == b.insertMode;
}

// `text` is `before` with `count` bytes at `at` replaced by `middle`.
FUZZ_UNTRACED bool splices(const std::string& text, const std::string& before, size_t at, size_t count,
                           std::string_view middle) {
    if (at + count > before.size() || text.size() + count != before.size() + middle.size()) return false;
    return sameBytes(text.data(), before.data(), at) && sameBytes(text.data() + at, middle.data(), middle.size()) &&
           sameBytes(text.data() + at + middle.size(), before.data() + at + count, before.size() - at - count);
}

// What one key may have done to the editor, stated as properties of the states before
// and after it rather than as a second editor: a second editor written the same way
// would make the same mistakes.
FUZZ_UNTRACED void checkKey(const LineEditor& before, const LineEditor& after, Key key, EditResult result) {
    FUZZ_CHECK(after.text.size() <= longestEntry);
    FUZZ_CHECK(after.position <= after.text.size());
    // A refused key changes nothing.
    if (result == EditResult::bell) FUZZ_CHECK(sameEditor(after, before));
    const bool atStart = before.position == 0;
    const bool atEnd = before.position == before.text.size();
    const bool textKept = sameText(after.text, before.text);
    const bool sameMode = after.insertMode == before.insertMode;
    switch (key.kind) {
    case KeyKind::character: {
        const std::string_view typed(reinterpret_cast<const char*>(&key.character), 1);
        FUZZ_CHECK(sameMode);
        if (!before.insertMode && !atEnd) {
            // Overwrite: the same size, the character where the position was.
            FUZZ_CHECK(result == EditResult::continued);
            FUZZ_CHECK(after.text.size() == before.text.size());
            FUZZ_CHECK(splices(after.text, before.text, before.position, 1, typed));
        } else {
            // Insert: one more character, or the bell on a full entry and only there.
            FUZZ_CHECK(result == (before.text.size() == longestEntry ? EditResult::bell : EditResult::continued));
            if (result == EditResult::continued) {
                FUZZ_CHECK(after.text.size() == before.text.size() + 1);
                FUZZ_CHECK(splices(after.text, before.text, before.position, 0, typed));
            }
        }
        if (result == EditResult::continued) FUZZ_CHECK(after.position == before.position + 1);
        break;
    }
    case KeyKind::backspace:
        FUZZ_CHECK(result == (atStart ? EditResult::bell : EditResult::continued));
        if (!atStart) {
            FUZZ_CHECK(splices(after.text, before.text, before.position - 1, 1, {}));
            FUZZ_CHECK(after.position == before.position - 1 && sameMode);
        }
        break;
    case KeyKind::deleteKey:
        FUZZ_CHECK(result == (atEnd ? EditResult::bell : EditResult::continued));
        if (!atEnd) {
            FUZZ_CHECK(splices(after.text, before.text, before.position, 1, {}));
            FUZZ_CHECK(after.position == before.position && sameMode);
        }
        break;
    case KeyKind::left:
        FUZZ_CHECK(result == (atStart ? EditResult::bell : EditResult::continued));
        FUZZ_CHECK(textKept && sameMode);
        if (!atStart) FUZZ_CHECK(after.position + 1 == before.position);
        break;
    case KeyKind::right:
        FUZZ_CHECK(result == (atEnd ? EditResult::bell : EditResult::continued));
        FUZZ_CHECK(textKept && sameMode);
        if (!atEnd) FUZZ_CHECK(after.position == before.position + 1);
        break;
    case KeyKind::home:
        FUZZ_CHECK(result == EditResult::continued && textKept && sameMode);
        FUZZ_CHECK(after.position == 0);
        break;
    case KeyKind::end:
        FUZZ_CHECK(result == EditResult::continued && textKept && sameMode);
        FUZZ_CHECK(after.position == after.text.size());
        break;
    case KeyKind::insert:
        FUZZ_CHECK(result == EditResult::continued && textKept && after.position == before.position);
        FUZZ_CHECK(after.insertMode != before.insertMode);
        break;
    case KeyKind::escape:
        FUZZ_CHECK(result == EditResult::continued && sameMode);
        FUZZ_CHECK(after.text.empty());
        break;
    case KeyKind::enter: FUZZ_CHECK(result == EditResult::entered && sameEditor(after, before)); break;
    case KeyKind::interrupt: FUZZ_CHECK(result == EditResult::interrupted && sameEditor(after, before)); break;
    case KeyKind::unusable: FUZZ_CHECK(result == EditResult::bell); break;
    }
}

FUZZ_UNTRACED bool sameScreen(const Screen& a, const Screen& b) {
    if (a.row != b.row || a.column != b.column || a.scrollCount != b.scrollCount) return false;
    for (int row = 1; row <= screenRows; ++row)
        if (!sameRow(a.cellsOf(row), b.cellsOf(row))) return false;
    return true;
}

// One entry and what the screen held when it began.
struct Entry {
    Screen before;
    EntryView view;
    LineEditor editor;
    size_t longestDrawn = 0;  // the most cells the entry has covered
    long scrollsNeeded = 0;   // scrolls that drawing it so far has called for
};

Entry beginEntry(const Screen& screen) { return Entry{screen, beginEntryView(screen), {}}; }

// The row and column of the entry's cell `index` on the screen as it is now.
void cellOf(const Screen& screen, const Entry& entry, size_t index, int& row, int& column) {
    long offset = entry.view.startColumn - 1 + static_cast<long>(index);
    row = entryStartRow(screen, entry.view) + static_cast<int>(offset / screenColumns);
    column = static_cast<int>(offset % screenColumns) + 1;
}

// Notes that cell `index` had to come into view: rows 1 to 24 scroll as far as it needs.
void need(Entry& entry, size_t index) {
    long offset = entry.view.startColumn - 1 + static_cast<long>(index);
    long row = entry.view.startRow + offset / screenColumns;
    entry.scrollsNeeded = std::max(entry.scrollsNeeded, row - scrollingRows);
}

void checkCursorInside(const Screen& screen) {
    FUZZ_CHECK(screen.row >= 1 && screen.row <= scrollingRows);
    FUZZ_CHECK(screen.column >= 1 && screen.column <= screenColumns);
}

// The screen, or only the rows the entry covers: the entry's cells, the rest as
// before shifted by the scrolls. Each row is compared whole with the row it must be.
FUZZ_UNTRACED void checkScreen(const Screen& screen, const Entry& entry, bool wholeScreen = true) {
    const long scrolls = screen.scrollCount - entry.view.startScrollCount;
    FUZZ_CHECK(scrolls == entry.scrollsNeeded);
    const int startRow = entryStartRow(screen, entry.view);
    // An entry takes at most four rows: its start never leaves the screen.
    FUZZ_CHECK(startRow >= 1 && startRow <= scrollingRows);
    const std::string& text = entry.editor.text;
    const long covered = static_cast<long>(std::max(text.size(), entry.longestDrawn));
    const int lastRow = wholeScreen ? scrollingRows : std::min(scrollingRows, startRow + 4);
    ScreenRow expected;
    for (int row = wholeScreen ? 1 : startRow; row <= lastRow; ++row) {
        // The row that scrolled into this one's place, or blanks from below row 24.
        if (row + scrolls <= scrollingRows)
            expected = entry.before.cellsOf(static_cast<int>(row + scrolls));
        else
            expected.fill(' ');
        // Over it the entry's cells in this row: its text, then blanks as far as it reached.
        // Cell `index` of the entry lies in column index - base.
        const long base = (row - startRow) * static_cast<long>(screenColumns) - entry.view.startColumn;
        const long first = std::max(1L, -base);
        const long last = std::min(static_cast<long>(screenColumns), covered - 1 - base);
        for (long column = first; column <= last; ++column) {
            const auto index = static_cast<size_t>(base + column);
            expected[static_cast<size_t>(column - 1)] = index < text.size() ? static_cast<uint8_t>(text[index]) : ' ';
        }
        FUZZ_CHECK(sameRow(screen.cellsOf(row), expected));
    }
    if (wholeScreen) FUZZ_CHECK(sameRow(screen.cellsOf(screenRows), entry.before.cellsOf(screenRows)));
}

void draw(Screen& screen, Entry& entry) {
    const LineEditor& editor = entry.editor;
    need(entry, editor.position == editor.text.size() ? editor.text.size() : editor.text.size() - 1);
    drawEntry(screen, entry.view, editor);
    entry.longestDrawn = std::max(entry.longestDrawn, editor.text.size());
    checkCursorInside(screen);
    int row = 0, column = 0;
    cellOf(screen, entry, editor.position, row, column);
    FUZZ_CHECK(screen.row == row && screen.column == column);
    // The whole screen is checked when the entry ends; the rows around it after each key.
    checkScreen(screen, entry, false);
}

// Enter: the cursor on the last cell, then column 1 of the row below it.
void enter(Screen& screen, Entry& entry) {
    const std::string& text = entry.editor.text;
    const size_t last = text.empty() ? 0 : text.size() - 1;
    need(entry, last);
    moveToLastCell(screen, entry.view, entry.editor);
    checkCursorInside(screen);
    checkScreen(screen, entry);
    int row = 0, column = 0;
    cellOf(screen, entry, last, row, column);
    FUZZ_CHECK(screen.row == row && screen.column == column);
    const long scrollsBefore = screen.scrollCount;
    screen.lineEnd();
    checkCursorInside(screen);
    FUZZ_CHECK(screen.column == 1);
    FUZZ_CHECK(screen.row == std::min(row + 1, scrollingRows));
    FUZZ_CHECK(screen.scrollCount - scrollsBefore == (row == scrollingRows ? 1 : 0));
}

// Ctrl-C, or input ending mid-entry: the cursor behind the last character.
void leave(Screen& screen, Entry& entry, bool finish) {
    if (finish) {
        Screen copy = screen;
        finishEntry(copy, entry.view, entry.editor);
        enter(screen, entry);
        FUZZ_CHECK(sameScreen(copy, screen));
        return;
    }
    need(entry, entry.editor.text.size());
    moveBehindEntry(screen, entry.view, entry.editor);
    checkCursorInside(screen);
    checkScreen(screen, entry);
    int row = 0, column = 0;
    cellOf(screen, entry, entry.editor.text.size(), row, column);
    FUZZ_CHECK(screen.row == row && screen.column == column);
}

// The screens an entry begins on, one for each value of the third byte: text already on
// them, so that a stray write or a wrong scroll shows.
std::array<Screen, 256> seededScreens;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (size_t index = 0; index < seededScreens.size(); ++index) {
        Screen& screen = seededScreens[index];
        uint32_t seed = static_cast<uint32_t>(index) * 2654435761u;
        for (int row = 1; row <= screenRows; ++row)
            for (uint8_t& cell : screen.cellsOf(row)) {
                seed = seed * 1103515245u + 12345u;
                cell = static_cast<uint8_t>(seed >> 24);
            }
        screen.scrollCount = static_cast<long>(index) * 1000L;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    size = std::min(size, longestInput);
    Screen screen = seededScreens[data[2]];
    screen.moveTo(1 + data[0] % scrollingRows, 1 + data[1] % screenColumns);

    Entry entry = beginEntry(screen);
    LineEditor before;
    // The characters typed ahead, each key checked, the entry drawn once after the last:
    // drawing after each would leave the same screen, since the text only grew.
    for (size_t i = 0; i < data[3]; ++i) {
        const Key key = characterKey(static_cast<uint8_t>('!' + i % 94));
        before = entry.editor;
        const EditResult result = feedKey(entry.editor, key);
        checkKey(before, entry.editor, key, result);
        FUZZ_CHECK(result == EditResult::continued);
    }
    if (data[3] > 0) draw(screen, entry);

    for (size_t i = 4; i < size; ++i) {
        const Key key = keyOf(data[i]);
        before = entry.editor;
        const EditResult result = feedKey(entry.editor, key);
        checkKey(before, entry.editor, key, result);
        switch (result) {
        case EditResult::continued: draw(screen, entry); break;
        case EditResult::bell: {
            // Drawing an editor that a refused key left alone changes nothing.
            const Screen unchanged = screen;
            draw(screen, entry);
            FUZZ_CHECK(sameScreen(unchanged, screen));
            break;
        }
        case EditResult::entered:
            enter(screen, entry);
            entry = beginEntry(screen);
            break;
        case EditResult::interrupted: leave(screen, entry, false); return 0;
        }
    }
    leave(screen, entry, (data[2] & 1) != 0);
    return 0;
}
