// Arbitrary operations on the screen model, and the model brought to a terminal by
// the renderer now and then. The first byte sets how the terminal's tty treats a line
// feed (with or without a carriage return); then each byte is an operation:
//   0xF0 lineEnd, 0xF1 carriageReturn, 0xF2 lineFeed, 0xF3 r r c c moveTo (16-bit
//   signed row and column), 0xF4 clear, 0xF5 scrollUp, 0xF6 present, 0xF7 restore,
//   0xF8 v setCursorVisible(v odd), 0xF9 b put(b) for any b, any other byte put.
//
// A model of the screen follows what each operation may do: the cursor inside the
// screen, row 25 changed only by a write on it, a scroll moving rows 2 to 24 up by
// exactly one, no other cell changed. After each operation the screen's cursor, its
// counts and the rows the operation may have changed are compared with the model; all
// of its rows at each update of the terminal and at the end. The renderer's output
// goes through the VT100 model that the renderer's unit test uses too, which knows
// only the sequences the renderer may send and fails on anything else (another control
// byte, invalid UTF-8, text relying on the wrap after column 80), and no bell may
// come; after each update that terminal must show the model, cell for cell, cursor
// included.
//
// Only the first 128 bytes of an input are read (see longestInput), so that a run tries
// many short inputs rather than few long ones.

#include <algorithm>
#include <array>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/charset_host.h"
#include "console/screen.h"
#include "console/terminal_renderer.h"
#include "console/vt100_model_test.h"
#include "fuzz/fuzz_check.h"

namespace {

// The bytes of an input that are read. The screen's operations depend on the cursor and
// the counts, never on the cells. The renderer goes row by row, and what it sends for a
// row depends on where the row differs from what the terminal shows, on the cells before
// the cursor's goal that it may send again instead of a cursor position (fewer than 8),
// on the scrolls since the last update (replayed up to 23; after a full window the rows
// are drawn anew) and on a few flags (the scroll region, the cursor known and shown, a
// clear). A full window of scrolls, a clear, differences on a few rows (a cursor
// position and a cell at either end take 12 bytes a row) and the update come within 64
// bytes; 128 leave room for a second update from the state the first left.
constexpr size_t longestInput = 128;

std::array<uint32_t, 256> packedForms;  // localeFormOf each code page 437 byte, packed

bool sameRow(const ScreenRow& a, const ScreenRow& b) { return sameBytes(a.data(), b.data(), a.size()); }

// The bytes on the terminal, which must take all of them.
void feed(Vt100Model& terminal, const std::string& bytes) {
    if (!terminal.feed(bytes)) FUZZ_FAIL(terminal.fault.c_str());
    // The renderer never rings.
    FUZZ_CHECK(terminal.bells == 0);
}

void checkCursorInside(const Screen& screen) {
    FUZZ_CHECK(screen.row >= 1 && screen.row <= screenRows);
    FUZZ_CHECK(screen.column >= 1 && screen.column <= screenColumns);
}

enum class Op { put, lineEnd, carriageReturn, lineFeed, moveTo, clear, scrollUp, other };

// The model as the operations so far must have left the screen: taken from the screen as
// it starts, then carried forward by each operation.
struct Expected {
    // Row r's cells, and as the terminal must show them (each one's locale form, packed),
    // in slot r - 1 counted round from `top` for rows 1 to 24, so that a scroll moves no
    // row; row 25 in the last slot.
    ScreenCells cells;
    std::array<std::array<uint32_t, screenColumns>, screenRows> shown;
    size_t top = 0;
    int row = 1;
    int column = 1;
    long scrollCount = 0;
    long clearCount = 0;
    long scrollCountAtClear = 0;

    FUZZ_UNTRACED explicit Expected(const Screen& screen)
        : cells(screen.cells()),
          row(screen.row),
          column(screen.column),
          scrollCount(screen.scrollCount),
          clearCount(screen.clearCount),
          scrollCountAtClear(screen.scrollCountAtClear) {
        for (size_t r = 0; r < screenRows; ++r)
            for (size_t c = 0; c < screenColumns; ++c) shown[r][c] = packedForms[cells[r][c]];
    }

    size_t slot(int atRow) const {
        return atRow > scrollingRows ? screenRows - 1 : (top + static_cast<size_t>(atRow - 1)) % scrollingRows;
    }
};

// The terminal shows the screen: every cell (compared with the model, which the screen
// equals), and the cursor.
FUZZ_UNTRACED void checkShows(const Vt100Model& terminal, const Screen& screen, const Expected& model) {
    for (int row = 1; row <= screenRows; ++row) {
        const auto& shown = terminal.cells[static_cast<size_t>(row - 1)];
        FUZZ_CHECK(sameBytes(shown.data(), model.shown[model.slot(row)].data(), sizeof shown));
    }
    FUZZ_CHECK(terminal.row == screen.row && terminal.column == screen.column);
    FUZZ_CHECK(!terminal.pendingWrap);
}

// Which rows' cells an operation may have changed: none, one, or all of them.
constexpr int noRow = 0;
constexpr int allRows = -1;

// What one operation may do to the model; gives the rows whose cells it may change.
FUZZ_UNTRACED int apply(Expected& model, Op op, uint8_t byte, int toRow, int toColumn) {
    if (op == Op::clear) {
        for (ScreenRow& cellRow : model.cells) cellRow.fill(' ');
        for (auto& shownRow : model.shown) shownRow.fill(packedForms[' ']);
        model.row = 1;
        model.column = 1;
        ++model.clearCount;
        model.scrollCountAtClear = model.scrollCount;
        return allRows;
    }
    // A write changes the cell at the cursor, on row 25 too; nothing else changes row 25,
    // which lies outside the scrolling window.
    int changed = noRow;
    if (op == Op::put) {
        changed = model.row;
        const size_t at = model.slot(model.row), column = static_cast<size_t>(model.column - 1);
        model.cells[at][column] = byte;
        model.shown[at][column] = packedForms[byte];
    }

    // Where the cursor goes, and whether rows 1 to 24 scroll.
    int& row = model.row;
    int& column = model.column;
    bool down = false;
    switch (op) {
    case Op::put:
        if (++column > screenColumns) {
            column = 1;
            down = true;
        }
        break;
    case Op::lineEnd:
        column = 1;
        down = true;
        break;
    case Op::carriageReturn: column = 1; break;
    case Op::lineFeed: down = true; break;
    case Op::moveTo:
        row = std::clamp(toRow, 1, screenRows);
        column = std::clamp(toColumn, 1, screenColumns);
        break;
    default: break;
    }
    const bool scrolls = op == Op::scrollUp || (down && row == scrollingRows);
    if (down && row < scrollingRows) ++row;
    if (scrolls) {
        // Rows 2 to 24 up by exactly one, row 24 blank.
        model.top = (model.top + 1) % scrollingRows;
        model.cells[model.slot(scrollingRows)].fill(' ');
        model.shown[model.slot(scrollingRows)].fill(packedForms[' ']);
        ++model.scrollCount;
        changed = allRows;
    }
    return changed;
}

// All of the screen as the model: every cell, the cursor and the counts.
FUZZ_UNTRACED void checkScreen(const Screen& screen, const Expected& model) {
    checkCursorInside(screen);
    FUZZ_CHECK(screen.row == model.row && screen.column == model.column);
    FUZZ_CHECK(screen.scrollCount == model.scrollCount);
    FUZZ_CHECK(screen.clearCount == model.clearCount && screen.scrollCountAtClear == model.scrollCountAtClear);
    for (int row = 1; row <= screenRows; ++row) FUZZ_CHECK(sameRow(screen.cellsOf(row), model.cells[model.slot(row)]));
}

// The screen after an operation: the cursor and the counts as the model has them, and
// the cells of the rows the operation may have changed. The other rows are compared at
// the next update of the terminal and at the end (checkScreen): a write where none may
// go shows there at the latest, rather than costing a look at every row after every
// operation.
FUZZ_UNTRACED void checkOperation(const Screen& screen, const Expected& model, int changed) {
    if (changed == allRows) return checkScreen(screen, model);
    checkCursorInside(screen);
    FUZZ_CHECK(screen.row == model.row && screen.column == model.column);
    FUZZ_CHECK(screen.scrollCount == model.scrollCount);
    FUZZ_CHECK(screen.clearCount == model.clearCount && screen.scrollCountAtClear == model.scrollCountAtClear);
    if (changed != noRow) FUZZ_CHECK(sameRow(screen.cellsOf(changed), model.cells[model.slot(changed)]));
}

int16_t next16(const uint8_t* data, size_t size, size_t& i) {
    uint16_t value = 0;
    for (int k = 0; k < 2; ++k) value = static_cast<uint16_t>(value << 8 | (i < size ? data[i++] : 0));
    return static_cast<int16_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    startCharacterSet();
    for (size_t byte = 0; byte < 256; ++byte) {
        const std::string_view form = localeFormOf(static_cast<uint8_t>(byte));
        FUZZ_CHECK(!form.empty() && form.size() <= 4);
        packedForms[byte] = packedCharacter(form);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size = std::min(size, longestInput);
    // A new screen, renderer and terminal are the same every time: made once, copied.
    static const Screen newScreen;
    static const Expected newModel(newScreen);
    static const TerminalRenderer newRenderer;
    static const Vt100Model newTerminal;
    Screen screen = newScreen;
    Expected model = newModel;
    TerminalRenderer renderer = newRenderer;
    Vt100Model terminal = newTerminal;
    terminal.lineFeedReturns = (data[0] & 1) != 0;
    // The renderer's output, kept from one update to the next.
    static std::string out;
    static std::string again;

    auto present = [&](bool restore) {
        checkScreen(screen, model);
        out.clear();
        if (restore)
            renderer.giveBack(screen, out);
        else
            renderer.present(screen, out);
        feed(terminal, out);
        checkShows(terminal, screen, model);
        FUZZ_CHECK(terminal.cursorVisible == renderer.cursorVisible);
        if (restore) {
            FUZZ_CHECK(terminal.top == 1 && terminal.bottom == screenRows && terminal.cursorVisible);
        } else {
            // The terminal is up to date: a second update has nothing to send.
            again.clear();
            renderer.present(screen, again);
            FUZZ_CHECK(again.empty());
        }
    };

    for (size_t i = 1; i < size;) {
        const uint8_t code = data[i++];
        Op op = Op::other;
        uint8_t byte = code;
        int toRow = 0, toColumn = 0;
        switch (code) {
        case 0xF0:
            op = Op::lineEnd;
            screen.lineEnd();
            break;
        case 0xF1:
            op = Op::carriageReturn;
            screen.carriageReturn();
            break;
        case 0xF2:
            op = Op::lineFeed;
            screen.lineFeed();
            break;
        case 0xF3:
            op = Op::moveTo;
            toRow = next16(data, size, i);
            toColumn = next16(data, size, i);
            screen.moveTo(toRow, toColumn);
            break;
        case 0xF4:
            op = Op::clear;
            screen.clear();
            break;
        case 0xF5:
            op = Op::scrollUp;
            screen.scrollUp();
            break;
        case 0xF6: present(false); break;
        case 0xF7: present(true); break;
        case 0xF8:
            out.clear();
            renderer.setCursorVisible(i < size && (data[i++] & 1) != 0, out);
            feed(terminal, out);
            FUZZ_CHECK(terminal.cursorVisible == renderer.cursorVisible);
            break;
        case 0xF9: byte = i < size ? data[i++] : 0; [[fallthrough]];
        default:
            op = Op::put;
            screen.put(byte);
            break;
        }
        checkOperation(screen, model, apply(model, op, byte, toRow, toColumn));
    }
    present(false);
    present(true);
    return 0;
}
