#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;
inline constexpr int scrollingRows = 24;  // row 25 never scrolls

using ScreenRow = std::array<uint8_t, screenColumns>;
using ScreenCells = std::array<ScreenRow, screenRows>;

// The model of the text screen: what the user sees, cell for cell.
struct Screen {
    int row = 1;  // cursor, 1-based
    int column = 1;
    long scrollCount = 0;         // rows 1 to 24 scrolled up since the start
    long clearCount = 0;          // clear() calls since the start, the constructor's included
    long scrollCountAtClear = 0;  // scrollCount at the last clear()
    // A count of the changes to the cells; each row keeps the count at its last
    // change (forRowsChangedAfter). Whoever follows the screen looks again only at the rows
    // changed since the count it saw last.
    long changeCount = 0;

    Screen();
    // All cells blank, cursor to row 1, column 1.
    void clear();
    // Cursor to (toRow, toColumn), held inside the 25 x 80 screen.
    void moveTo(int toRow, int toColumn);
    // Replaces the cell at the cursor and advances; after column 80 the cursor goes
    // to column 1 of the next row, and below row 24 rows 1 to 24 scroll up.
    void put(uint8_t byte);
    // Replaces the cell at (atRow, atColumn); the cursor stays.
    void set(int atRow, int atColumn, uint8_t byte);
    // put for each byte of `text`.
    void write(std::string_view text);
    // write for a piece that fits into the cursor's row, which it changes at once.
    void writeInRow(std::string_view piece) {
        if (piece.empty()) return;
        const size_t slot = slotOf(row);
        std::memcpy(&slots[slot][static_cast<size_t>(column - 1)], piece.data(), piece.size());
        slotChangedAt[slot] = ++changeCount;
        column += static_cast<int>(piece.size());
        if (column > screenColumns) lineEnd();
    }
    // Column 1 of the next row, scrolling below row 24.
    void lineEnd();
    // The next row, same column, scrolling below row 24.
    void lineFeed();
    void carriageReturn();
    // Rows 1 to 24 up by one, row 24 blank; row 25 and the cursor stay.
    void scrollUp();
    uint8_t at(int atRow, int atColumn) const;
    // Calls visit(row) for each row from `first` to `last` (1 to 25) whose last
    // change came after the changeCount `since`, in order; a scroll takes the rows'
    // counts along with them. The counts are walked slot after slot.
    template <typename Visit>
    void forRowsChangedAfter(long since, int first, int last, const Visit& visit) const {
        size_t slot = slotOf(first);
        for (int atRow = first; atRow <= last; ++atRow) {
            if (atRow > scrollingRows) slot = ringSlots;
            if (slotChangedAt[slot] > since) visit(atRow);
            slot = slot + 1 < ringSlots ? slot + 1 : 0;
        }
    }
    // The cells of row `atRow` (1 to 25).
    ScreenRow& cellsOf(int atRow) { return slots[slotOf(atRow)]; }
    const ScreenRow& cellsOf(int atRow) const { return slots[slotOf(atRow)]; }
    // Every row's cells, row 1 first.
    ScreenCells cells() const;
    // The row that scroll number `scroll` (1 for the first scroll since the start)
    // took off the top, for the last rowsKeptAfterScroll scrolls; null for older
    // ones. Whoever follows the screen can still show what it had not been sent.
    static constexpr long rowsKeptAfterScroll = 256;
    const ScreenRow* rowScrolledOff(long scroll) const;

private:
    // Rows 1 to 24 turn round a ring of slots, so that a scroll moves no cell and no
    // count of changes: the widest range scrolls fourteen hundred times. The row a
    // scroll takes off the top stays in its slot, behind the ring's row 24, until
    // rowsKeptAfterScroll more scrolls have passed. Row 25 keeps the last slot.
    static constexpr int ringSlots = scrollingRows + static_cast<int>(rowsKeptAfterScroll);
    size_t slotOf(int atRow) const {
        if (atRow > scrollingRows) return ringSlots;
        const int slot = firstSlot + atRow - 1;  // below 2 * ringSlots
        return static_cast<size_t>(slot < ringSlots ? slot : slot - ringSlots);
    }
    // Left as they come, not cleared: 22 KiB that every screen would clear at its
    // start, the terminal's copy too, while clear() blanks rows 1 to 25 and any
    // other slot is read only after a scroll has taken a row there (rowScrolledOff).
    // A screen of static storage starts zeroed anyway, and its pages are touched
    // only by the scrolls.
    std::array<ScreenRow, ringSlots + 1> slots;
    std::array<long, ringSlots + 1> slotChangedAt{};  // changedAt, slot by slot
    int firstSlot = 0;                                // the slot of row 1
};
