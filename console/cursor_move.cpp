#include "console/cursor_move.h"

#include <string_view>

#include "console/charset_host.h"

namespace {

// The shortest way to write a number: its digits.
void appendNumber(int value, std::string& out) {
    char digits[12];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    while (count > 0) out += digits[--count];
}

size_t digitsOf(int value) { return value >= 10 ? 2 : 1; }

}  // namespace

void appendCursorMove(const KnownCursor& from, int row, int column, const ScreenRow& shownRow, std::string& out) {
    if (from.row == row && from.column == column) return;
    // A cursor position costs "ESC[", the row, ";" and the column, "H"; column 1 needs
    // no column.
    const size_t positionLength = 3 + digitsOf(row) + (column == 1 ? 0 : 1 + digitsOf(column));
    int resendFrom = 0;
    std::string_view lead;
    if (from.row == row && from.column && column > *from.column) {
        resendFrom = *from.column;
    } else if (from.row == row) {
        lead = "\r";
        resendFrom = 1;
    } else if (from.row && row == *from.row + 1 && row <= scrollingRows) {
        // Below the cursor, still inside the scroll region (or the whole screen while
        // no region is set), a line feed only goes down; the tty may add a CR to it.
        lead = "\r\n";
        resendFrom = 1;
    }
    if (resendFrom > 0) {
        size_t length = lead.size();
        for (int at = resendFrom; at < column && length < positionLength; ++at)
            length += localeFormOf(shownRow[static_cast<size_t>(at - 1)]).size();
        if (length < positionLength) {
            out += lead;
            appendLocaleForms(std::string_view(reinterpret_cast<const char*>(shownRow.data()) + (resendFrom - 1),
                                               static_cast<size_t>(column - resendFrom)),
                              out);
            return;
        }
    }
    out += "\x1b[";
    appendNumber(row, out);
    if (column != 1) {
        out += ';';
        appendNumber(column, out);
    }
    out += 'H';
}
