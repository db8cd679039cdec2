#pragma once

// Test helper: a VT100 of 25 x 80, as xterm behaves, that understands exactly the
// bytes the terminal renderer and the terminal session may send and refuses
// everything else. Shared by their unit tests and the screen fuzzer, so that all
// hold the renderer to the same terminal.
//
// It knows: CUP (ESC[r;cH, ESC[H), ESC[2J and ESC[J, ESC[K, ESC[nA and ESC[nC, ESC 7
// and ESC 8 (the cursor saved and restored), ESC[?25l and ESC[?25h, the scroll region
// (ESC[t;br, ESC[r, both homing the cursor), the SGR reset (ESC[m, ESC[0m: nothing to
// show here), LF within the scroll region, CR, BEL (counted), and text in UTF-8 with
// the wait after the last column. Anything else is a fault: another sequence or
// parameter, a cursor position off the screen, another control byte, invalid or cut
// UTF-8, and text that would rely on the wrap after column 80. The first fault stops
// the terminal; `fault` says what it was.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#if defined(__clang__)
// The model's comparisons are not the program's; tracing them for a fuzzer's coverage
// would only slow it down.
#define VT100_UNTRACED __attribute__((no_sanitize("coverage")))
#else
#define VT100_UNTRACED
#endif

inline constexpr int vt100Rows = 25;
inline constexpr int vt100Columns = 80;

// One character of UTF-8 (one to four bytes) as a number, so that cells compare cheaply.
inline uint32_t packedCharacter(std::string_view bytes) {
    uint32_t value = 0;
    for (char byte : bytes) value = value << 8 | static_cast<uint8_t>(byte);
    return value;
}

struct Vt100Model {
    static constexpr uint32_t blank = ' ';

    std::array<std::array<uint32_t, vt100Columns>, vt100Rows> cells;
    int row = 1;
    int column = 1;
    bool pendingWrap = false;  // a character stands in column 80; the cursor waits there
    int top = 1;
    int bottom = vt100Rows;
    int savedRow = 1;
    int savedColumn = 1;
    bool cursorVisible = true;
    bool lineFeedReturns = false;  // the tty's output adds CR to LF
    int bells = 0;
    std::string fault;  // the first byte the terminal did not accept, described
    // The rows scrolled off the top of the screen, oldest first (an erase of the
    // whole screen keeps none, as xterm's does not).
    std::vector<std::array<uint32_t, vt100Columns>> scrollback;

    Vt100Model() { erase(); }

    // The cell at 1-based row and column.
    uint32_t at(int cellRow, int cellColumn) const {
        return cells[static_cast<size_t>(cellRow - 1)][static_cast<size_t>(cellColumn - 1)];
    }

    // Takes the bytes, up to the first fault; false once there is one.
    VT100_UNTRACED bool feed(std::string_view bytes) {
        for (size_t i = 0; i < bytes.size() && fault.empty();) {
            const uint8_t c = static_cast<uint8_t>(bytes[i]);
            if (c == 0x1B) {
                i = sequence(bytes, i);
            } else if (c == '\n') {
                lineFeed();
                ++i;
            } else if (c == '\r') {
                pendingWrap = false;
                column = 1;
                ++i;
            } else if (c == '\a') {
                ++bells;
                ++i;
            } else {
                i = text(bytes, i);
            }
        }
        return fault.empty();
    }

private:
    VT100_UNTRACED void refuse(const std::string& what) {
        if (fault.empty()) fault = what;
    }

    VT100_UNTRACED void erase() {
        for (auto& cellRow : cells) cellRow.fill(blank);
    }

    VT100_UNTRACED void lineFeed() {
        pendingWrap = false;
        if (lineFeedReturns) column = 1;
        if (row == bottom) {
            if (top == 1) scrollback.push_back(cells[0]);
            for (int r = top; r < bottom; ++r) cells[static_cast<size_t>(r - 1)] = cells[static_cast<size_t>(r)];
            cells[static_cast<size_t>(bottom - 1)].fill(blank);
        } else if (row < vt100Rows) {
            ++row;
        }
    }

    // ESC [ parameters final, at `start`; gives the index behind it.
    VT100_UNTRACED size_t sequence(std::string_view bytes, size_t start) {
        if (start + 1 < bytes.size() && (bytes[start + 1] == '7' || bytes[start + 1] == '8')) {
            // Save or restore the cursor (DECSC, DECRC), around a reset of the region.
            pendingWrap = false;
            if (bytes[start + 1] == '7') {
                savedRow = row;
                savedColumn = column;
            } else {
                row = savedRow;
                column = savedColumn;
            }
            return start + 2;
        }
        if (start + 1 >= bytes.size() || bytes[start + 1] != '[') {
            refuse("an escape that is not a control sequence");
            return bytes.size();
        }
        size_t end = start + 2;
        while (end < bytes.size() && (static_cast<uint8_t>(bytes[end]) < 0x40 || bytes[end] > 0x7E)) {
            if (static_cast<uint8_t>(bytes[end]) < 0x20) {
                refuse("a control byte inside a control sequence");
                return bytes.size();
            }
            ++end;
        }
        if (end == bytes.size()) {
            refuse("a control sequence cut short");
            return end;
        }
        control(bytes.substr(start + 2, end - start - 2), bytes[end]);
        return end + 1;
    }

    VT100_UNTRACED void control(std::string_view parameters, char final) {
        pendingWrap = false;
        auto refuseAs = [&](const char* what) { refuse(what + (": ESC[" + std::string(parameters)) + final); };
        if (parameters == "?25" && (final == 'l' || final == 'h')) {
            cursorVisible = final == 'h';
            return;
        }
        // At most two numbers of up to four digits, the second after a semicolon.
        int first = 0, second = 0;
        bool hasSecond = false;
        size_t i = 0;
        auto number = [&](int& value) {
            const size_t begin = i;
            while (i < parameters.size() && parameters[i] >= '0' && parameters[i] <= '9' && i - begin < 4)
                value = value * 10 + (parameters[i++] - '0');
        };
        number(first);
        if (i < parameters.size() && parameters[i] == ';') {
            ++i;
            hasSecond = true;
            number(second);
        }
        if (i != parameters.size()) return refuseAs("parameters the terminal does not take");
        if (final == 'H') {
            if (first > vt100Rows || second > vt100Columns) return refuseAs("a cursor position off the screen");
            row = first ? first : 1;
            column = second ? second : 1;
        } else if (final == 'J') {
            if ((first != 2 && first != 0) || hasSecond) return refuseAs("an erase of the screen's start");
            if (first == 2) {
                erase();
            } else {
                for (int c = column; c <= vt100Columns; ++c)
                    cells[static_cast<size_t>(row - 1)][static_cast<size_t>(c - 1)] = blank;
                for (int r = row + 1; r <= vt100Rows; ++r) cells[static_cast<size_t>(r - 1)].fill(blank);
            }
        } else if (final == 'K') {
            if (first != 0 || hasSecond) return refuseAs("an erase of the row's start");
            for (int c = column; c <= vt100Columns; ++c)
                cells[static_cast<size_t>(row - 1)][static_cast<size_t>(c - 1)] = blank;
        } else if (final == 'A' || final == 'C') {
            if (hasSecond) return refuseAs("a cursor move with two numbers");
            const int count = first ? first : 1;
            if (final == 'A')
                row = std::max(row >= top ? top : 1, row - count);
            else
                column = std::min(vt100Columns, column + count);
        } else if (final == 'r') {
            top = first ? first : 1;
            bottom = hasSecond && second ? second : vt100Rows;
            if (top >= bottom || bottom > vt100Rows) return refuseAs("a scroll region off the screen");
            row = 1;
            column = 1;
        } else if (final == 'm') {
            if (first != 0 || hasSecond) return refuseAs("an attribute other than the reset");
        } else {
            refuseAs("a sequence the renderer does not use");
        }
    }

    // One character of text at `start`; gives the index behind it.
    VT100_UNTRACED size_t text(std::string_view bytes, size_t start) {
        const uint8_t c = static_cast<uint8_t>(bytes[start]);
        if (c < 0x20 || c == 0x7F) {
            refuse("a control byte reached the terminal: " + std::to_string(c));
            return bytes.size();
        }
        const size_t length = c < 0x80                ? 1
                              : c >= 0xC2 && c < 0xE0 ? 2
                              : c >= 0xE0 && c < 0xF0 ? 3
                              : c >= 0xF0 && c < 0xF5 ? 4
                                                      : 0;
        bool valid = length > 0 && start + length <= bytes.size();
        for (size_t k = 1; valid && k < length; ++k) valid = (static_cast<uint8_t>(bytes[start + k]) & 0xC0) == 0x80;
        if (!valid) {
            refuse("text that is not UTF-8");
            return bytes.size();
        }
        if (pendingWrap) {
            refuse("text relies on the wrap after column 80");
            return bytes.size();
        }
        cells[static_cast<size_t>(row - 1)][static_cast<size_t>(column - 1)] =
            packedCharacter(bytes.substr(start, length));
        if (column == vt100Columns)
            pendingWrap = true;
        else
            ++column;
        return start + length;
    }
};
