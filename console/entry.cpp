#include "console/entry.h"

#include <algorithm>

// The entry's cells are counted from its first cell; cell i lies (startColumn - 1 + i)
// cells into the rows that follow the start row. The start row moves up by one with
// every scroll, which the screen counts, so the position holds across scrolling.
//
// The cells are set directly rather than through Screen::put, because put scrolls
// as soon as it fills column 80 of row 24: redrawing the last cell of the screen
// must not scroll again each time. The screen is scrolled only when a cell the
// entry needs lies below row 24, and it stays scrolled when the entry gets shorter.

namespace {

struct Cell {
    int row;
    int column;
};

Cell cellOf(const Screen& screen, const EntryView& view, size_t index) {
    long offset = static_cast<long>(view.startColumn - 1) + static_cast<long>(index);
    return {entryStartRow(screen, view) + static_cast<int>(offset / screenColumns),
            static_cast<int>(offset % screenColumns) + 1};
}

// Scrolls until cell `index` is within rows 1 to 24.
Cell bringIntoView(Screen& screen, const EntryView& view, size_t index) {
    Cell cell = cellOf(screen, view, index);
    while (cell.row > scrollingRows) {
        screen.scrollUp();
        cell = cellOf(screen, view, index);
    }
    return cell;
}

}  // namespace

EntryView beginEntryView(const Screen& screen) {
    EntryView view;
    view.startRow = screen.row;
    view.startColumn = screen.column;
    view.startScrollCount = screen.scrollCount;
    return view;
}

int entryStartRow(const Screen& screen, const EntryView& view) {
    return view.startRow - static_cast<int>(screen.scrollCount - view.startScrollCount);
}

void drawEntry(Screen& screen, EntryView& view, const LineEditor& editor) {
    const std::string& text = editor.text;
    // The cursor at the end stands on the cell after the text, which must be in view.
    size_t lastNeeded = editor.position == text.size() ? text.size() : text.size() - 1;
    bringIntoView(screen, view, lastNeeded);
    size_t covered = std::max(text.size(), view.drawnLength);
    for (size_t i = 0; i < covered; ++i) {
        Cell cell = cellOf(screen, view, i);
        if (cell.row < 1 || cell.row > scrollingRows) continue;
        uint8_t byte = i < text.size() ? static_cast<uint8_t>(text[i]) : uint8_t{' '};
        screen.set(cell.row, cell.column, byte);
    }
    view.drawnLength = text.size();
    Cell cursor = cellOf(screen, view, editor.position);
    screen.moveTo(cursor.row, cursor.column);
}

void moveBehindEntry(Screen& screen, const EntryView& view, const LineEditor& editor) {
    Cell cell = bringIntoView(screen, view, editor.text.size());
    screen.moveTo(cell.row, cell.column);
}

void moveToLastCell(Screen& screen, const EntryView& view, const LineEditor& editor) {
    Cell cell = bringIntoView(screen, view, editor.text.empty() ? 0 : editor.text.size() - 1);
    screen.moveTo(cell.row, cell.column);
}

void finishEntry(Screen& screen, const EntryView& view, const LineEditor& editor) {
    moveToLastCell(screen, view, editor);
    screen.lineEnd();
}
