// Arbitrary operations on the screen model, and the model brought to a terminal by
// the renderer now and then. The first byte sets how the terminal's tty treats a line
// feed (with or without a carriage return); then each byte is an operation:
//   0xF0 lineEnd, 0xF1 carriageReturn, 0xF2 lineFeed, 0xF3 r r c c moveTo (16-bit
//   signed row and column), 0xF4 clear, 0xF5 scrollUp, 0xF6 present, 0xF7 restore,
//   0xF8 v setCursorVisible(v odd), 0xF9 b put(b) for any b, any other byte put.
//
// After each operation the model is checked against what the operation may do: the
// cursor inside the screen, row 25 changed only by a write on it, a scroll moving rows
// 2 to 24 up by exactly one. The renderer's output goes through the VT100 model that
// the renderer's unit test uses too, which knows only the sequences the renderer may
// send and fails on anything else (another control byte, invalid UTF-8, text relying
// on the wrap after column 80), and no bell may come; after each update that terminal
// must show the model, cell for cell, cursor included.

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

using Row = std::array<uint8_t, screenColumns>;

std::array<uint32_t, 256> packedForms;  // localeFormOf each code page 437 byte, packed

// The bytes on the terminal, which must take all of them.
void feed(Vt100Model& terminal, const std::string& bytes) {
    if (!terminal.feed(bytes)) FUZZ_FAIL(terminal.fault.c_str());
    // The renderer never rings.
    FUZZ_CHECK(terminal.bells == 0);
}

FUZZ_UNTRACED void checkShows(const Vt100Model& terminal, const Screen& screen) {
    for (size_t row = 0; row < screenRows; ++row)
        for (size_t column = 0; column < screenColumns; ++column)
            FUZZ_CHECK(terminal.cells[row][column] == packedForms[screen.cellsOf(static_cast<int>(row) + 1)[column]]);
    FUZZ_CHECK(terminal.row == screen.row && terminal.column == screen.column);
    FUZZ_CHECK(!terminal.pendingWrap);
}

void checkCursorInside(const Screen& screen) {
    FUZZ_CHECK(screen.row >= 1 && screen.row <= screenRows);
    FUZZ_CHECK(screen.column >= 1 && screen.column <= screenColumns);
}

enum class Op { put, lineEnd, carriageReturn, lineFeed, moveTo, clear, scrollUp, other };

// What one operation may have done to the model, from the model before it.
FUZZ_UNTRACED void checkOperation(const Screen& before, const Screen& after, Op op, uint8_t byte, int toRow,
                                  int toColumn) {
    checkCursorInside(after);
    if (op == Op::clear) {
        for (const Row& cellRow : after.cells())
            for (uint8_t cell : cellRow) FUZZ_CHECK(cell == ' ');
        FUZZ_CHECK(after.row == 1 && after.column == 1);
        FUZZ_CHECK(after.clearCount == before.clearCount + 1);
        FUZZ_CHECK(after.scrollCount == before.scrollCount && after.scrollCountAtClear == after.scrollCount);
        return;
    }
    FUZZ_CHECK(after.clearCount == before.clearCount && after.scrollCountAtClear == before.scrollCountAtClear);

    // The cells as they are once the operation has written, before any scroll.
    auto written = before.cells();
    if (op == Op::put) written[static_cast<size_t>(before.row - 1)][static_cast<size_t>(before.column - 1)] = byte;

    // Row 25 lies outside the scrolling window: only a write on it changes it.
    FUZZ_CHECK(after.cellsOf(screenRows) == written[screenRows - 1]);

    // Where the cursor goes, and whether rows 1 to 24 scroll.
    int row = before.row, column = before.column;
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
    bool scrolls = op == Op::scrollUp || (down && row == scrollingRows);
    if (down && row < scrollingRows) ++row;
    FUZZ_CHECK(after.row == row && after.column == column);
    FUZZ_CHECK(after.scrollCount == before.scrollCount + (scrolls ? 1 : 0));
    for (size_t r = 0; r < scrollingRows; ++r) {
        if (!scrolls) {
            FUZZ_CHECK(after.cellsOf(static_cast<int>(r) + 1) == written[r]);
        } else if (r + 1 < scrollingRows) {
            FUZZ_CHECK(after.cellsOf(static_cast<int>(r) + 1) == written[r + 1]);
        } else {
            for (uint8_t cell : after.cellsOf(static_cast<int>(r) + 1)) FUZZ_CHECK(cell == ' ');
        }
    }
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
    Screen screen;
    TerminalRenderer renderer;
    Vt100Model terminal;
    terminal.lineFeedReturns = (data[0] & 1) != 0;

    auto present = [&](bool restore) {
        std::string out;
        if (restore)
            renderer.giveBack(screen, out);
        else
            renderer.present(screen, out);
        feed(terminal, out);
        checkShows(terminal, screen);
        FUZZ_CHECK(terminal.cursorVisible == renderer.cursorVisible);
        if (restore) {
            FUZZ_CHECK(terminal.top == 1 && terminal.bottom == screenRows && terminal.cursorVisible);
        } else {
            // The terminal is up to date: a second update has nothing to send.
            std::string again;
            renderer.present(screen, again);
            FUZZ_CHECK(again.empty());
        }
    };

    for (size_t i = 1; i < size;) {
        const uint8_t code = data[i++];
        const Screen before = screen;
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
        case 0xF8: {
            std::string out;
            renderer.setCursorVisible(i < size && (data[i++] & 1) != 0, out);
            feed(terminal, out);
            FUZZ_CHECK(terminal.cursorVisible == renderer.cursorVisible);
            break;
        }
        case 0xF9: byte = i < size ? data[i++] : 0; [[fallthrough]];
        default:
            op = Op::put;
            screen.put(byte);
            break;
        }
        checkOperation(before, screen, op, byte, toRow, toColumn);
    }
    present(false);
    present(true);
    return 0;
}
