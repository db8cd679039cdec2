// Arbitrary operations on the screen model, and the model brought to a terminal by
// the renderer now and then. The first byte sets how the terminal's tty treats a line
// feed (with or without a carriage return); then each byte is an operation:
//   0xF0 lineEnd, 0xF1 carriageReturn, 0xF2 lineFeed, 0xF3 r r c c moveTo (16-bit
//   signed row and column), 0xF4 clear, 0xF5 scrollUp, 0xF6 present, 0xF7 restore,
//   0xF8 v setCursorVisible(v odd), 0xF9 b put(b) for any b, any other byte put.
//
// After each operation the model is checked against what the operation may do: the
// cursor inside the screen, row 25 changed only by a write on it, a scroll moving rows
// 2 to 24 up by exactly one. The renderer's output goes through a small VT100 terminal
// that knows only the sequences the renderer may send and fails on anything else
// (another control byte, invalid UTF-8, text relying on the wrap after column 80);
// after each update that terminal must show the model, cell for cell, cursor included.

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
#include "fuzz/fuzz_check.h"

namespace {

using Row = std::array<uint8_t, screenColumns>;

// One character of UTF-8 (one to four bytes) as a number, so that cells compare cheaply.
uint32_t packed(std::string_view bytes) {
    uint32_t value = 0;
    for (char byte : bytes) value = value << 8 | static_cast<uint8_t>(byte);
    return value;
}

constexpr uint32_t blank = ' ';
std::array<uint32_t, 256> packedForms;  // localeFormOf each code page 437 byte, packed

// A VT100 of 25 x 80 that accepts exactly what the renderer may send.
struct Terminal {
    std::array<std::array<uint32_t, screenColumns>, screenRows> cells;
    int row = 1;
    int column = 1;
    bool pendingWrap = false;
    int top = 1;
    int bottom = screenRows;
    bool cursorVisible = true;
    bool lineFeedReturns = false;  // the tty's output adds CR to LF

    Terminal() { erase(); }

    FUZZ_UNTRACED void erase() {
        for (auto& cellRow : cells) cellRow.fill(blank);
    }

    FUZZ_UNTRACED void lineFeed() {
        pendingWrap = false;
        if (lineFeedReturns) column = 1;
        if (row == bottom) {
            for (int r = top; r < bottom; ++r) cells[static_cast<size_t>(r - 1)] = cells[static_cast<size_t>(r)];
            cells[static_cast<size_t>(bottom - 1)].fill(blank);
        } else if (row < screenRows) {
            ++row;
        }
    }

    // ESC [ parameters final, of the forms the renderer uses.
    FUZZ_UNTRACED void control(std::string_view parameters, char final) {
        pendingWrap = false;
        if (parameters == "?25" && (final == 'l' || final == 'h')) {
            cursorVisible = final == 'h';
            return;
        }
        int first = 0, second = 0;
        bool hasSecond = false;
        size_t i = 0;
        auto number = [&](int& value) {
            size_t begin = i;
            while (i < parameters.size() && parameters[i] >= '0' && parameters[i] <= '9' && i - begin < 4)
                value = value * 10 + (parameters[i++] - '0');
        };
        number(first);
        if (i < parameters.size() && parameters[i] == ';') {
            ++i;
            hasSecond = true;
            number(second);
        }
        FUZZ_CHECK(i == parameters.size());
        if (final == 'H') {
            FUZZ_CHECK(first >= 0 && first <= screenRows && second >= 0 && second <= screenColumns);
            row = first ? first : 1;
            column = second ? second : 1;
        } else if (final == 'J') {
            FUZZ_CHECK(first == 2 && !hasSecond);
            erase();
        } else if (final == 'r') {
            top = first ? first : 1;
            bottom = hasSecond && second ? second : screenRows;
            FUZZ_CHECK(top < bottom && bottom <= screenRows);
            row = 1;
            column = 1;
        } else {
            FUZZ_FAIL("a sequence the renderer does not use");
        }
    }

    FUZZ_UNTRACED void feed(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size();) {
            const uint8_t c = static_cast<uint8_t>(bytes[i]);
            if (c == 0x1B) {
                FUZZ_CHECK(i + 2 < bytes.size() && bytes[i + 1] == '[');
                size_t end = i + 2;
                while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) {
                    FUZZ_CHECK(bytes[end] >= 0x20);
                    ++end;
                }
                FUZZ_CHECK(end < bytes.size());
                control(std::string_view(bytes).substr(i + 2, end - i - 2), bytes[end]);
                i = end + 1;
            } else if (c == '\n') {
                lineFeed();
                ++i;
            } else {
                // Text: one character of UTF-8, never a control byte, never relying on
                // the wrap after the last column.
                FUZZ_CHECK(c >= 0x20 && c != 0x7F);
                size_t length = c < 0x80                ? 1
                                : c >= 0xC2 && c < 0xE0 ? 2
                                : c >= 0xE0 && c < 0xF0 ? 3
                                : c >= 0xF0 && c < 0xF5 ? 4
                                                        : 0;
                FUZZ_CHECK(length > 0 && i + length <= bytes.size());
                for (size_t k = 1; k < length; ++k) FUZZ_CHECK((static_cast<uint8_t>(bytes[i + k]) & 0xC0) == 0x80);
                FUZZ_CHECK(!pendingWrap);
                cells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] =
                    packed(std::string_view(bytes).substr(i, length));
                if (column == screenColumns)
                    pendingWrap = true;
                else
                    ++column;
                i += length;
            }
        }
    }
};

FUZZ_UNTRACED void checkShows(const Terminal& terminal, const Screen& screen) {
    for (size_t row = 0; row < screenRows; ++row)
        for (size_t column = 0; column < screenColumns; ++column)
            FUZZ_CHECK(terminal.cells[row][column] == packedForms[screen.cells[row][column]]);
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
        for (const Row& cellRow : after.cells)
            for (uint8_t cell : cellRow) FUZZ_CHECK(cell == ' ');
        FUZZ_CHECK(after.row == 1 && after.column == 1);
        FUZZ_CHECK(after.clearCount == before.clearCount + 1);
        FUZZ_CHECK(after.scrollCount == before.scrollCount && after.scrollCountAtClear == after.scrollCount);
        return;
    }
    FUZZ_CHECK(after.clearCount == before.clearCount && after.scrollCountAtClear == before.scrollCountAtClear);

    // The cells as they are once the operation has written, before any scroll.
    auto written = before.cells;
    if (op == Op::put) written[static_cast<size_t>(before.row - 1)][static_cast<size_t>(before.column - 1)] = byte;

    // Row 25 lies outside the scrolling window: only a write on it changes it.
    FUZZ_CHECK(after.cells[screenRows - 1] == written[screenRows - 1]);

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
            FUZZ_CHECK(after.cells[r] == written[r]);
        } else if (r + 1 < scrollingRows) {
            FUZZ_CHECK(after.cells[r] == written[r + 1]);
        } else {
            for (uint8_t cell : after.cells[r]) FUZZ_CHECK(cell == ' ');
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
        packedForms[byte] = packed(form);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    Screen screen;
    TerminalRenderer renderer;
    Terminal terminal;
    terminal.lineFeedReturns = (data[0] & 1) != 0;

    auto present = [&](bool restore) {
        std::string out;
        if (restore)
            renderer.restore(screen, out);
        else
            renderer.present(screen, out);
        terminal.feed(out);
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
            terminal.feed(out);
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
