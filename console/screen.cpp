#include "console/screen.h"

#include <algorithm>

Screen::Screen() { clear(); }

void Screen::clear() {
    ++changeCount;
    for (int atRow = 1; atRow <= screenRows; ++atRow) {
        slots[slotOf(atRow)].fill(' ');
        slotChangedAt[slotOf(atRow)] = changeCount;
    }
    row = 1;
    column = 1;
    ++clearCount;
    scrollCountAtClear = scrollCount;
}

void Screen::moveTo(int toRow, int toColumn) {
    row = std::clamp(toRow, 1, screenRows);
    column = std::clamp(toColumn, 1, screenColumns);
}

void Screen::put(uint8_t byte) {
    const size_t slot = slotOf(row);
    slots[slot][static_cast<size_t>(column - 1)] = byte;
    slotChangedAt[slot] = ++changeCount;
    // The cursor wraps at once, as the console this program was made for does:
    // after column 80 it stands in column 1 of the next row, which may scroll.
    if (++column > screenColumns) lineEnd();
}

void Screen::set(int atRow, int atColumn, uint8_t byte) {
    const size_t slot = slotOf(atRow);
    slots[slot][static_cast<size_t>(atColumn - 1)] = byte;
    slotChangedAt[slot] = ++changeCount;
}

void Screen::write(std::string_view text) {
    while (!text.empty()) {
        const std::string_view piece = text.substr(0, static_cast<size_t>(screenColumns - column) + 1);
        writeInRow(piece);
        text.remove_prefix(piece.size());
    }
}

void Screen::lineEnd() {
    column = 1;
    lineFeed();
}

void Screen::lineFeed() {
    // Row 25 lies outside the scrolling window: going on from it stays in it.
    if (row < scrollingRows)
        ++row;
    else if (row == scrollingRows)
        scrollUp();
}

void Screen::carriageReturn() { column = 1; }

void Screen::scrollUp() {
    // Row 1 stays where it is, the first of the rows scrolled off; the slot behind
    // row 24 becomes the new row 24.
    firstSlot = firstSlot + 1 < ringSlots ? firstSlot + 1 : 0;
    const size_t newRow = slotOf(scrollingRows);
    slots[newRow].fill(' ');
    slotChangedAt[newRow] = ++changeCount;
    ++scrollCount;
}

uint8_t Screen::at(int atRow, int atColumn) const { return cellsOf(atRow)[static_cast<size_t>(atColumn - 1)]; }

ScreenCells Screen::cells() const {
    ScreenCells inOrder;
    for (int atRow = 1; atRow <= screenRows; ++atRow) inOrder[static_cast<size_t>(atRow - 1)] = cellsOf(atRow);
    return inOrder;
}

const ScreenRow* Screen::rowScrolledOff(long scroll) const {
    if (scroll < 1 || scroll > scrollCount || scroll <= scrollCount - rowsKeptAfterScroll) return nullptr;
    // Scroll number `scroll` took off the row in the slot that row 1 had before it.
    return &slots[static_cast<size_t>((scroll - 1) % ringSlots)];
}
