// The console's output operations. All of them act on the one screen model; the
// terminal renderer or the transcript then brings standard output up to it.
#include "console/console_output.h"

#include <algorithm>

#include "console/number_text.h"
#include "console/output_buffer.h"
#include "console/terminal_renderer.h"
#include "console/transcript.h"

namespace {

Screen screen;
TerminalRenderer renderer;
Transcript transcript;
OutputMode outputMode = OutputMode::transcript;

void putByte(uint8_t byte) {
    if (outputMode == OutputMode::transcript)
        transcript.put(screen, screen.row, screen.column, byte, consoleOutputBuffer());
    screen.put(byte);
}

// Text through the screen model and into the transcript.
// A row's part at a time: within a row the transcript writes the bytes side by side.
void putText(std::string_view text) {
    while (!text.empty()) {
        const std::string_view piece = text.substr(0, static_cast<size_t>(screenColumns - screen.column) + 1);
        if (outputMode == OutputMode::transcript)
            transcript.putRow(screen, screen.row, screen.column, piece, consoleOutputBuffer());
        screen.write(piece);
        text.remove_prefix(piece.size());
    }
}

void putLineEnd() { screen.lineEnd(); }

// Every operation ends here, so the terminal shows each line as soon as it is
// written; the buffer decides when the bytes actually leave.
void operationDone() {
    presentScreen();
    flushOutputIfFull();
}

}  // namespace

Screen& consoleScreen() { return screen; }

OutputMode consoleOutputMode() { return outputMode; }

void setConsoleOutputMode(OutputMode mode) { outputMode = mode; }

void presentScreen() {
    if (outputMode == OutputMode::terminal) renderer.present(screen, consoleOutputBuffer());
}

void setCursorVisible(bool visible) {
    if (outputMode != OutputMode::terminal) return;
    // Shown only where the model has it.
    if (visible) renderer.present(screen, consoleOutputBuffer());
    renderer.setCursorVisible(visible, consoleOutputBuffer());
}

void mirrorToTranscript(int row, int column, std::string_view text) {
    if (outputMode == OutputMode::transcript) transcript.mirror(screen, row, column, text, consoleOutputBuffer());
}

void entryEchoedByTerminal() {
    if (outputMode == OutputMode::transcript) transcript.continueAtCursor(screen);
}

void clearScreen() {
    screen.clear();
    operationDone();
}

void ringBell() {
    if (outputMode != OutputMode::terminal) return;
    presentScreen();
    consoleOutputBuffer() += '\a';
    flushOutputIfFull();
}

void setCursor(int row, int column) {
    // Rows 1 to 24: row 25 lies outside the window the program writes in.
    screen.moveTo(std::min(row, scrollingRows), column);
    operationDone();
}

void writeText(std::string_view text, bool lineEnd) {
    putText(text);
    if (lineEnd) putLineEnd();
    operationDone();
}

void writeNumber(float value) {
    putText(numberText(value));
    operationDone();
}

void writeFormatted(float value) {
    putText(formattedText(value));
    operationDone();
}

void writeDirect(std::string_view text) {
    for (char c : text) {
        if (c == '\r')
            screen.carriageReturn();
        else if (c == '\n')
            screen.lineFeed();
        else
            putByte(static_cast<uint8_t>(c));
    }
    presentScreen();
    flushOutput();
}

void flushConsole() {
    presentScreen();
    flushOutput();
}

void restoreScreen() {
    if (outputMode == OutputMode::terminal)
        renderer.restore(screen, consoleOutputBuffer());
    else
        transcript.finish(screen, consoleOutputBuffer());
    flushOutput();
}
