// Keys through the line editor, the entry drawn on the screen model after each one,
// as the number entry does it; Enter starts the next entry where the last one left
// the cursor, Ctrl-C ends the run behind the entry.
//
// The first two bytes place the first entry (rows 1 to 24, columns 1 to 80), the third
// seeds the text already on the screen. Then each byte is a key: a control byte
// stands for one of the editing keys, 0x7F for Backspace, any other byte (tab too) is
// typed.
//
// Checked against a model of the editor and of the screen that follows only what the
// entry must do: the text and edit position after each key, the cells of the entry
// (its text, then blanks as far as it ever reached), the screen around it untouched
// but for the scrolls the entry needed, exactly those scrolls, row 25 never touched,
// and the cursor on the edit position.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "console/entry.h"
#include "console/line_editor.h"
#include "console/screen.h"
#include "fuzz/fuzz_check.h"

namespace {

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

// What the editor must make of a key, written out plainly.
EditResult modelKey(LineEditor& e, Key key) {
    switch (key.kind) {
    case KeyKind::character:
        if (!e.insertMode && e.position < e.text.size()) {
            e.text[e.position++] = static_cast<char>(key.character);
        } else {
            if (e.text.size() == longestEntry) return EditResult::bell;
            e.text.insert(e.text.begin() + static_cast<long>(e.position++), static_cast<char>(key.character));
        }
        return EditResult::continued;
    case KeyKind::backspace:
        if (e.position == 0) return EditResult::bell;
        e.text.erase(--e.position, 1);
        return EditResult::continued;
    case KeyKind::deleteKey:
        if (e.position == e.text.size()) return EditResult::bell;
        e.text.erase(e.position, 1);
        return EditResult::continued;
    case KeyKind::left:
        if (e.position == 0) return EditResult::bell;
        --e.position;
        return EditResult::continued;
    case KeyKind::right:
        if (e.position == e.text.size()) return EditResult::bell;
        ++e.position;
        return EditResult::continued;
    case KeyKind::home: e.position = 0; return EditResult::continued;
    case KeyKind::end: e.position = e.text.size(); return EditResult::continued;
    case KeyKind::insert: e.insertMode = !e.insertMode; return EditResult::continued;
    case KeyKind::escape:
        e.text.clear();
        e.position = 0;
        return EditResult::continued;
    case KeyKind::enter: return EditResult::entered;
    case KeyKind::interrupt: return EditResult::interrupted;
    case KeyKind::unusable: return EditResult::bell;
    }
    return EditResult::bell;
}

bool sameEditor(const LineEditor& a, const LineEditor& b) {
    return a.text == b.text && a.position == b.position && a.insertMode == b.insertMode;
}

bool sameScreen(const Screen& a, const Screen& b) {
    return a.cells == b.cells && a.row == b.row && a.column == b.column && a.scrollCount == b.scrollCount;
}

// One entry and what the screen held when it began.
struct Entry {
    Screen before;
    EntryView view;
    LineEditor editor;
    size_t longestDrawn = 0;  // the most cells the entry has covered
    long scrollsNeeded = 0;   // scrolls that drawing it so far has called for
};

Entry beginEntry(const Screen& screen) {
    Entry entry;
    entry.before = screen;
    entry.view = beginEntryView(screen);
    return entry;
}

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
// before shifted by the scrolls.
FUZZ_UNTRACED void checkScreen(const Screen& screen, const Entry& entry, bool wholeScreen = true) {
    const long scrolls = screen.scrollCount - entry.view.startScrollCount;
    FUZZ_CHECK(scrolls == entry.scrollsNeeded);
    const int startRow = entryStartRow(screen, entry.view);
    // An entry takes at most four rows: its start never leaves the screen.
    FUZZ_CHECK(startRow >= 1 && startRow <= scrollingRows);
    const std::string& text = entry.editor.text;
    const int lastRow = wholeScreen ? scrollingRows : std::min(scrollingRows, startRow + 4);
    for (int row = wholeScreen ? 1 : startRow; row <= lastRow; ++row) {
        for (int column = 1; column <= screenColumns; ++column) {
            long index = (row - startRow) * screenColumns + (column - entry.view.startColumn);
            uint8_t expected = ' ';
            if (index >= 0 && static_cast<size_t>(index) < text.size())
                expected = static_cast<uint8_t>(text[static_cast<size_t>(index)]);
            else if (index >= 0 && static_cast<size_t>(index) < entry.longestDrawn)
                expected = ' ';
            else if (row + scrolls <= scrollingRows)
                expected = entry.before.cells[static_cast<size_t>(row + scrolls - 1)][static_cast<size_t>(column - 1)];
            FUZZ_CHECK(screen.cells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] == expected);
        }
    }
    if (wholeScreen) FUZZ_CHECK(screen.cells[screenRows - 1] == entry.before.cells[screenRows - 1]);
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    Screen screen;
    // Text already on the screen, so that a stray write or a wrong scroll shows.
    uint32_t seed = data[2] * 2654435761u;
    for (int row = 1; row <= screenRows; ++row)
        for (int column = 1; column <= screenColumns; ++column) {
            seed = seed * 1103515245u + 12345u;
            screen.cells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] =
                static_cast<uint8_t>(seed >> 24);
        }
    screen.scrollCount = data[2] * 1000L;
    screen.moveTo(1 + data[0] % scrollingRows, 1 + data[1] % screenColumns);

    Entry entry = beginEntry(screen);
    for (size_t i = 3; i < size; ++i) {
        const Key key = keyOf(data[i]);
        const LineEditor before = entry.editor;
        LineEditor expected = before;
        const EditResult expectedResult = modelKey(expected, key);
        const EditResult result = feedKey(entry.editor, key);
        FUZZ_CHECK(result == expectedResult);
        FUZZ_CHECK(sameEditor(entry.editor, expected));
        FUZZ_CHECK(entry.editor.text.size() <= longestEntry);
        FUZZ_CHECK(entry.editor.position <= entry.editor.text.size());
        switch (result) {
        case EditResult::continued: draw(screen, entry); break;
        case EditResult::bell: {
            // A refused key changes nothing, and drawing again changes nothing either.
            FUZZ_CHECK(sameEditor(entry.editor, before));
            Screen copy = screen;
            draw(screen, entry);
            FUZZ_CHECK(sameScreen(copy, screen));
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
