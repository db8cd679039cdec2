#pragma once

#include <cstddef>

#include "console/line_editor.h"
#include "console/screen.h"

// An entry drawn on the screen model: its text from the cell where the cursor stood
// when it began, going on over the next rows after column 80.

struct EntryView {
    int startRow = 1;  // the row of the entry's first cell when it began
    int startColumn = 1;
    long startScrollCount = 0;  // the screen's scrollCount when it began
    size_t drawnLength = 0;     // cells the entry covered at its last drawing
};

// An entry beginning at the screen's cursor.
EntryView beginEntryView(const Screen& screen);
// The row of the entry's first cell now that the screen may have scrolled (below 1
// when it has scrolled out of sight).
int entryStartRow(const Screen& screen, const EntryView& view);
// Writes the text from the entry's start, blanks the cells it covered before but no
// longer does, and puts the cursor at the edit position; scrolls rows 1 to 24 up
// as far as the text or the cursor goes below row 24.
void drawEntry(Screen& screen, EntryView& view, const LineEditor& editor);
// The cursor directly behind the last character (scrolling if needed).
void moveBehindEntry(Screen& screen, const EntryView& view, const LineEditor& editor);
// The cursor on the last cell the entry occupies (an empty entry: its start cell).
void moveToLastCell(Screen& screen, const EntryView& view, const LineEditor& editor);
// The end of an entry: column 1 of the row after the last row the entry occupies.
void finishEntry(Screen& screen, const EntryView& view, const LineEditor& editor);
