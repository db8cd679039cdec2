// The console's output operations. All of them act on the one screen model; the
// terminal renderer or the transcript then brings standard output up to it.
#include "console/console_output.h"

#include <algorithm>
#include <cerrno>

#include "console/console_start.h"
#include "console/keyboard_host.h"
#include "console/number_text.h"
#include "console/output_buffer.h"
#include "console/terminal_renderer.h"
#include "console/transcript.h"
#include "console/window_host.h"
#include "failure/call_site.h"
#include "failure/endings.h"
#include "failure/error_numbers.h"
#include "failure/signals.h"

namespace {

Screen screen;
TerminalRenderer renderer;
Transcript transcript;
OutputMode outputMode = OutputMode::transcript;

// A window smaller than the screen would wrap and scroll the model's rows into
// each other, and dates would stand beside the wrong names. Such a window shows a
// notice instead, and the model goes on unseen until the window is large enough.
// The model uses rows 1 to 24; row 25 counts only once something stands in it.
bool windowFits = true;
WindowSize window;
bool cursorWanted = false;     // a key is awaited: the cursor shows wherever the model is shown
bool screenGivenBack = false;  // the ending has begun to restore the terminal

constexpr std::string_view tooSmallLines[] = {
    "Das Fenster ist zu klein.",
    "Es braucht mindestens",
    "80 x 24 Zeichen.",
};

bool rowIsBlank(int row) {
    const auto& cells = screen.cellsOf(row);
    return std::all_of(cells.begin(), cells.end(), [](uint8_t cell) { return cell == ' '; });
}

int rowsNeeded() { return rowIsBlank(screenRows) ? scrollingRows : screenRows; }

void measureWindow() {
    window = windowSize();
    // A terminal that tells no size is taken at its word of being one.
    windowFits =
        window.rows == 0 || window.columns == 0 || (window.rows >= rowsNeeded() && window.columns >= screenColumns);
}

void putByte(uint8_t byte) {
    if (outputMode == OutputMode::transcript)
        transcript.put(screen, screen.row, screen.column, byte, consoleOutputBuffer());
    screen.put(byte);
}

// Text through the screen model and into the transcript, a row's part at a time:
// within a row the transcript writes the bytes side by side.
void putText(std::string_view text) {
    while (!text.empty()) {
        const std::string_view piece = text.substr(0, static_cast<size_t>(screenColumns - screen.column) + 1);
        if (outputMode == OutputMode::transcript)
            transcript.putRow(screen, screen.row, screen.column, piece, consoleOutputBuffer());
        screen.write(piece);
        text.remove_prefix(piece.size());
    }
}

// The terminal is brought up to the model before a line end scrolls it, so that
// every line reaches the terminal (and its scrollback) before it scrolls away.
void putLineEnd() {
    if (screen.row >= scrollingRows) presentScreen();
    screen.lineEnd();
}

// Whether the model holds what the terminal has not been sent yet.
bool screenWaiting() { return outputMode == OutputMode::terminal && screen.changeCount != renderer.seenChanges; }

// Sends what is pending: true once all of it is out, false when one of the signal
// events `cutShortBy` cut the write short (the rest stays pending). A refused write
// ends the run with the device fault, at the call of the operation under way (or,
// outside every operation, here).
bool sendOrEnd(unsigned cutShortBy) {
    const int error = flushOutput(cutShortBy);
    if (error == 0) return true;
    if (error == EINTR) return false;
    const void* site = operationCallSite();
    if (site == nullptr) raiseRunTimeError(errorDeviceFault);
    raiseRunTimeErrorAt(errorDeviceFault, site);
}

// Brings the terminal up to the model and sends everything; a signal that cuts the
// write short is answered on the way, and the rest goes out after it.
void sendEverythingOrEnd() {
    for (;;) {
        presentScreen();
        if (sendOrEnd(signalsAnsweredAnywhere)) return;
        answerSignalsOrEnd();
    }
}

// Every operation ends here. The terminal is sent the model only when the bytes
// are about to leave (and before a scroll, a bell or a key wait): what it would
// show in between nobody sees, since the buffer holds it back anyway.
void operationDone() {
    if (flushIsDue(screenWaiting(), outputMode == OutputMode::terminal)) sendEverythingOrEnd();
}

}  // namespace

Screen& consoleScreen() { return screen; }

OutputMode consoleOutputMode() { return outputMode; }

void setConsoleOutputMode(OutputMode mode) {
    outputMode = mode;
    if (mode == OutputMode::terminal) measureWindow();
}

void presentScreen() {
    if (outputMode != OutputMode::terminal) return;
    if (!windowFits) {
        // Shown once; the renderer has forgotten the model meanwhile.
        if (renderer.shownClears != -1 || renderer.cursorVisible)
            renderer.showNotice(tooSmallLines, static_cast<int>(std::size(tooSmallLines)), window.rows, window.columns,
                                consoleOutputBuffer());
        return;
    }
    renderer.present(screen, consoleOutputBuffer());
}

void setCursorVisible(bool visible) {
    if (outputMode != OutputMode::terminal) return;
    cursorWanted = visible;
    if (!windowFits) return;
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

// The operations are not inlined, and each notes where it was called from: a
// failure while it runs is reported at that call, so each call has its own site.

[[gnu::noinline]] void clearScreen() {
    const OperationCall call(__builtin_return_address(0));
    screen.clear();
    operationDone();
}

[[gnu::noinline]] void ringBell() {
    const OperationCall call(__builtin_return_address(0));
    // BEL works on every terminal, a dumb one too; a file or a pipe gets none. It
    // sounds once what stands before it is drawn.
    presentScreen();
    if (standardOutputIsConsole()) consoleOutputBuffer() += '\a';
    operationDone();
}

[[gnu::noinline]] void setCursor(int row, int column) {
    const OperationCall call(__builtin_return_address(0));
    // Rows 1 to 24: row 25 lies outside the window the program writes in.
    screen.moveTo(std::min(row, scrollingRows), column);
    operationDone();
}

[[gnu::noinline]] void writeText(std::string_view text, bool lineEnd) {
    const OperationCall call(__builtin_return_address(0));
    putText(text);
    if (lineEnd) putLineEnd();
    operationDone();
}

[[gnu::noinline]] void writeNumber(float value) {
    const OperationCall call(__builtin_return_address(0));
    putText(numberText(value));
    operationDone();
}

[[gnu::noinline]] void writeFormatted(float value) {
    const OperationCall call(__builtin_return_address(0));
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
    sendEverythingOrEnd();
}

void flushConsole() { sendEverythingOrEnd(); }

namespace {

// Whatever runs after the program (the shell's prompt, or its word that the run
// was stopped) starts on a row of its own: the line ends that take the cursor to
// column 1 of the row below the last one written from its row on, none where it
// already stands at the start of an empty row with nothing below.
int lineEndsToFreshRow() {
    int lastWritten = 0;
    for (int row = screen.row; row <= scrollingRows; ++row) {
        if (!rowIsBlank(row)) lastWritten = row;
    }
    const int steps = lastWritten >= screen.row ? lastWritten - screen.row + 1 : 0;
    return steps == 0 && screen.column > 1 ? 1 : steps;
}

void leaveOnFreshRow() {
    for (int step = lineEndsToFreshRow(); step > 0; --step) screen.lineEnd();
}

// After a refused write (EIO: the terminal failed once) nothing is known of what
// the terminal got. Its defaults, a full scroll region and a visible cursor where
// the model has it are sent once more, whatever went before; a refusal now has
// nobody left to be told.
void retryRestore() {
    static bool retried = false;
    if (retried || outputMode != OutputMode::terminal) return;
    retried = true;
    screenGivenBack = true;
    consoleOutputBuffer().clear();
    renderer.release(screen, windowFits, consoleOutputBuffer());
    writePendingDespiteRefusal();
}

}  // namespace

void restoreScreen() {
    if (consoleOutputBroken()) {
        retryRestore();
        return;
    }
    // From here on the buffer holds the restore itself, which a repaint must not
    // throw away: the terminal's signals are no longer answered.
    screenGivenBack = true;
    if (outputMode == OutputMode::terminal && windowFits) leaveOnFreshRow();
    if (outputMode == OutputMode::terminal && !windowFits)
        renderer.restoreAsLines(screen, consoleOutputBuffer());
    else if (outputMode == OutputMode::terminal)
        renderer.restore(screen, consoleOutputBuffer());
    else
        transcript.finish(screen, consoleOutputBuffer());
    // Only an ending signal cuts the restore short: it is answered (the ending
    // under way bounds its waits) and the rest goes out.
    while (!sendOrEnd(signalEnd)) answerSignalsOrEnd();
}

namespace {

// Gives the terminal back as it was before the run, stops, and takes it again
// once continued; the caller repaints. An ending signal that comes before the
// stop is answered first instead: the run ends rather than stops.
void suspendRun() {
    const bool wasRaw = rawKeyboardIsOn();
    if (outputMode == OutputMode::terminal) {
        // Everything up to now goes out first: the rows that scrolled away meanwhile
        // reach the terminal's scrollback. The model stays as it is; only the
        // terminal's cursor goes to a fresh row, for the shell.
        presentScreen();
        if (!sendOrEnd(signalEnd)) return;
        renderer.release(screen, windowFits, consoleOutputBuffer());
        const int steps = windowFits ? lineEndsToFreshRow() : 0;
        if (steps > 0) consoleOutputBuffer() += '\r';
        consoleOutputBuffer().append(static_cast<size_t>(steps), '\n');
    }
    if (!sendOrEnd(signalEnd)) return;
    restoreRawKeyboard();
    stopProcess();
    if (wasRaw) startRawKeyboard();
}

}  // namespace

void answerTerminalEvents(unsigned events) {
    if (screenGivenBack || events == 0) return;
    if ((events & signalSuspend) != 0) suspendRun();
    if ((events & signalContinue) != 0) reapplyRawKeyboard();
    if (outputMode != OutputMode::terminal) return;
    // What the terminal was still to be sent goes out first, as it stands: the rows
    // that scrolled off the model meanwhile are in it, and must reach the
    // terminal's scrollback before the screen is drawn anew. (Not to a window too
    // small for the screen: the notice replaces it.) A signal that cuts it short
    // is answered next, with a repaint of its own.
    const bool fittedBefore = windowFits;
    measureWindow();
    if ((events & signalSuspend) == 0 && fittedBefore && windowFits) {
        presentScreen();
        if (!sendOrEnd(signalsAnsweredAnywhere)) return;
    }
    // The whole screen again, from the model, in a window of the size it has now.
    // It goes out now unless another signal cuts it short: then with the next
    // write, once that signal is answered.
    consoleOutputBuffer().clear();
    renderer.forget(consoleOutputBuffer());
    presentScreen();
    if (cursorWanted) setCursorVisible(true);
    (void)sendOrEnd(signalsAnsweredAnywhere);
}
