#pragma once

// Test helper: operations on the screen model written as a short list, and the
// screen's rows as plain strings.

#include <string>
#include <vector>

#include "console/screen.h"

struct ScreenOp {
    enum Kind { text, lineEnd, moveTo, clear, lineFeed, carriageReturn } kind;
    std::string bytes;
    int row = 0;
    int column = 0;
};

inline ScreenOp put(const std::string& bytes) { return {ScreenOp::text, bytes}; }
inline ScreenOp lineEnd() { return {ScreenOp::lineEnd, {}}; }
inline ScreenOp at(int row, int column) { return {ScreenOp::moveTo, {}, row, column}; }
inline ScreenOp clear() { return {ScreenOp::clear, {}}; }
inline ScreenOp lineFeed() { return {ScreenOp::lineFeed, {}}; }
inline ScreenOp carriageReturn() { return {ScreenOp::carriageReturn, {}}; }

// Applies one operation other than text to the screen.
inline void applyMove(Screen& screen, const ScreenOp& op) {
    switch (op.kind) {
    case ScreenOp::text: break;
    case ScreenOp::lineEnd: screen.lineEnd(); break;
    case ScreenOp::moveTo: screen.moveTo(op.row, op.column); break;
    case ScreenOp::clear: screen.clear(); break;
    case ScreenOp::lineFeed: screen.lineFeed(); break;
    case ScreenOp::carriageReturn: screen.carriageReturn(); break;
    }
}

// Row `row` of the screen without its trailing blanks.
inline std::string rowText(const Screen& screen, int row) {
    std::string text;
    for (int column = 1; column <= screenColumns; ++column) text += static_cast<char>(screen.at(row, column));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}
