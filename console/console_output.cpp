// The console's output operations. All of them act on the one screen model; the
// terminal renderer or the transcript then brings standard output up to it.
#include "console/console_output.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "console/console_flags.h"
#include "console/entry.h"
#include "console/keyboard_host.h"
#include "console/number_text.h"
#include "console/output_buffer.h"
#include "console/plain_form.h"
#include "console/terminal_phase.h"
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

// What standard output shows and whose it is (console/terminal_phase.h). A window
// smaller than the screen would wrap and scroll the model's rows into each other,
// and dates would stand beside the wrong names: such a window shows a notice and
// the plain form of the run below it instead, until it is large enough.
TerminalPhase phase = TerminalPhase::notStarted;
WindowSize window;
bool cursorWanted = false;  // a key is awaited: the cursor shows wherever the model is shown

// The plain form of the transcript, for a window too small for the model
// (console/plain_form.h).
PlainForm plain;
std::string plainScratch;  // the transcript's bytes on their way into the plain form
// The model's scrollCount when everything the terminal was to be sent last went
// out: the rows that scrolled off since then it has not seen.
long scrollsSent = 0;

// The entry being typed, as it was last shown, for the plain form to show it again
// after a change of the window.
struct EntryBeingTyped {
    bool active = false;
    EntryView view;
    std::string text;
    size_t position = 0;
};
EntryBeingTyped entryBeingTyped;

constexpr std::string_view tooSmallNotice =
    "Das Fenster ist zu klein.\n"
    "Es braucht mindestens\n"
    "80 x 24 Zeichen.\n";

bool rowIsBlank(int row) {
    const auto& cells = screen.cellsOf(row);
    return std::all_of(cells.begin(), cells.end(), [](uint8_t cell) { return cell == ' '; });
}

// The model uses rows 1 to 24; row 25 counts only once something stands in it.
int rowsNeeded() { return rowIsBlank(screenRows) ? scrollingRows : screenRows; }

// Whether the window holds the model. A terminal that tells no size is taken at
// its word of being one; a file or a pipe has no window.
bool windowHoldsModel() {
    return outputMode != OutputMode::terminal || window.rows == 0 || window.columns == 0 ||
           (window.rows >= rowsNeeded() && window.columns >= screenColumns);
}

// Whatever `write` appends of the transcript reaches standard output: a file or a
// pipe gets it as it is, a window too small for the model through the plain form.
template <typename Write>
void intoTranscript(const Write& write) {
    if (outputMode == OutputMode::transcript) {
        write(consoleOutputBuffer());
    } else if (phase == TerminalPhase::showingPlain) {
        plainScratch.clear();
        write(plainScratch);
        plain.take(plainScratch, consoleOutputBuffer());
    }
}

void putByte(uint8_t byte) {
    intoTranscript([&](std::string& out) { transcript.put(screen, screen.row, screen.column, byte, out); });
    screen.put(byte);
}

// Text through the screen model and into the transcript, a row's part at a time:
// within a row the transcript writes the bytes side by side.
void putText(std::string_view text) {
    while (!text.empty()) {
        const std::string_view piece = text.substr(0, static_cast<size_t>(screenColumns - screen.column) + 1);
        intoTranscript([&](std::string& out) { transcript.putRow(screen, screen.row, screen.column, piece, out); });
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

void changePhase(TerminalEvent event);

// The quarter of a second after which a listing held up by a slow disk still shows
// how far it has come, while a fast one leaves in pieces. The clock is read only
// every few operations: a listing line is five of them, and the file goes out a
// block for about every ten lines.
using Clock = std::chrono::steady_clock;
constexpr auto progressInterval = std::chrono::milliseconds(250);
Clock::time_point lastFlush = Clock::now();
constexpr int operationsPerClockRead = 8;
int operationsUntilClockRead = operationsPerClockRead;
// A terminal draws what it is given while the program goes on; a piece this size
// keeps it busy without a system call for every line. A file or a pipe gets more.
constexpr size_t terminalPiece = size_t{4} * 1024;
constexpr size_t streamPiece = size_t{64} * 1024;

// Whether a model the terminal has not been sent yet waits.
bool screenWaiting() { return outputMode == OutputMode::terminal && screen.changeCount != renderer.seenChanges; }

// Due when a piece is full or the quarter has passed, and at once when the
// terminal has asked for something: a resize or a suspension noted while the file
// was being stored is answered at the first operation after it.
bool flushIsDue() {
    if (pendingSignalEvents(terminalSignalEvents) != 0) return true;
    const std::string& pending = consoleOutputBuffer();
    if (pending.size() >= (outputMode == OutputMode::terminal ? terminalPiece : streamPiece)) return true;
    if ((pending.empty() && !screenWaiting()) || --operationsUntilClockRead > 0) return false;
    operationsUntilClockRead = operationsPerClockRead;
    return Clock::now() - lastFlush >= progressInterval;
}

// Sends what is pending: true once all of it is out (or nothing more is sent to a
// broken output), false when one of the signal events `cutShortBy` cut the write
// short (the rest stays pending). A refused write ends the run with the device
// fault, at the call of the operation under way (or, outside every operation, here).
bool sendOrEnd(unsigned cutShortBy) {
    if (phase == TerminalPhase::broken) {
        consoleOutputBuffer().clear();
        return true;
    }
    lastFlush = Clock::now();
    const int error = flushOutput(cutShortBy);
    if (error == 0) return true;
    if (error == EINTR) return false;
    changePhase(TerminalEvent::refusedWrite);
    consoleOutputBuffer().clear();
    const void* site = operationCallSite();
    if (site == nullptr) raiseRunTimeError(errorDeviceFault);
    raiseRunTimeErrorAt(errorDeviceFault, site);
}

// Brings the terminal up to the model and sends everything. The signals noted
// before are answered first, and one that cuts the write short on the way; the
// rest goes out after it.
void sendEverythingOrEnd() {
    for (;;) {
        answerSignalsAtConsole();
        presentScreen();
        if (phase == TerminalPhase::showingPlain) plain.release(consoleOutputBuffer());
        if (sendOrEnd(signalsAnsweredAtConsole)) break;
    }
    scrollsSent = screen.scrollCount;
}

// Every operation ends here. The terminal is sent the model only when the bytes
// are about to leave (and before a scroll, a bell or a key wait): what it would
// show in between nobody sees, since the buffer holds it back anyway.
void sendIfDueOrEnd() {
    if (flushIsDue()) sendEverythingOrEnd();
}

}  // namespace

Screen& consoleScreen() { return screen; }

OutputMode consoleOutputMode() { return outputMode; }

void setConsoleOutputMode(OutputMode mode) {
    outputMode = mode;
    changePhase(TerminalEvent::start);
}

void presentScreen() {
    if (outputMode == OutputMode::terminal && phase == TerminalPhase::showingModel)
        renderer.present(screen, consoleOutputBuffer());
}

void setCursorVisible(bool visible) {
    if (outputMode != OutputMode::terminal) return;
    cursorWanted = visible;
    if (phase != TerminalPhase::showingModel) return;
    // Shown only where the model has it.
    if (visible) renderer.present(screen, consoleOutputBuffer());
    renderer.setCursorVisible(visible, consoleOutputBuffer());
}

bool consoleOutputBroken() { return phase == TerminalPhase::broken; }

void mirrorToTranscript(int row, int column, std::string_view text) {
    intoTranscript([&](std::string& out) { transcript.mirror(screen, row, column, text, out); });
}

void presentEntry(const EntryView& view, const LineEditor& editor) {
    entryBeingTyped = {true, view, editor.text, editor.position};
    if (phase == TerminalPhase::showingPlain)
        plain.showEntry(editor.text, editor.position, consoleOutputBuffer());
    else
        presentScreen();
}

void endPresentedEntry() {
    if (phase == TerminalPhase::showingPlain) plain.endEntry(consoleOutputBuffer());
    entryBeingTyped.active = false;
}

void continueAfterTerminalEcho() {
    if (outputMode == OutputMode::transcript) transcript.continueAtCursor(screen);
}

// The operations are not inlined, and each notes where it was called from: a
// failure while it runs is reported at that call, so each call has its own site.

[[gnu::noinline]] void clearScreen() {
    const OperationCall call(__builtin_return_address(0));
    screen.clear();
    sendIfDueOrEnd();
}

[[gnu::noinline]] void ringBell() {
    const OperationCall call(__builtin_return_address(0));
    // BEL works on every terminal, a dumb one too; a file or a pipe gets none. It
    // sounds once what stands before it is drawn.
    presentScreen();
    if (standardOutputIsConsole()) consoleOutputBuffer() += '\a';
    sendIfDueOrEnd();
}

[[gnu::noinline]] void setCursor(int row, int column) {
    const OperationCall call(__builtin_return_address(0));
    // Rows 1 to 24: row 25 lies outside the window the program writes in.
    screen.moveTo(std::min(row, scrollingRows), column);
    sendIfDueOrEnd();
}

[[gnu::noinline]] void writeText(std::string_view text, bool lineEnd) {
    const OperationCall call(__builtin_return_address(0));
    putText(text);
    if (lineEnd) putLineEnd();
    sendIfDueOrEnd();
}

[[gnu::noinline]] void writeNumber(float value) {
    const OperationCall call(__builtin_return_address(0));
    putText(numberText(value));
    sendIfDueOrEnd();
}

[[gnu::noinline]] void writeFormatted(float value) {
    const OperationCall call(__builtin_return_address(0));
    putText(formattedText(value));
    sendIfDueOrEnd();
}

void showEndingText(std::string_view text) {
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

void letTerminalCatchUp() {
    if (outputMode == OutputMode::terminal) sendEverythingOrEnd();
}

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

// A row of the model as a plain line: its cells up to the last one written.
std::string lineOf(const ScreenRow& cells) {
    int last = screenColumns;
    while (last > 0 && cells[static_cast<size_t>(last - 1)] == ' ') --last;
    std::string line;
    appendLocaleForms(std::string_view(reinterpret_cast<const char*>(cells.data()), static_cast<size_t>(last)), line);
    return line;
}

// The window has just become too small for the model: it is cleared and shows the
// notice; then the rows that scrolled off the model since the terminal was last
// sent everything (so that none is missing from its scrollback), the model's rows
// down to where the output goes on (the place of the entry being typed, or the
// cursor), and the entry. From there the transcript goes on in the plain form.
void showPlainForm(std::string& out) {
    out.clear();
    out += "\x1b[0m\x1b[r\x1b[H\x1b[2J\x1b[?25h";
    renderer = TerminalRenderer{};
    plain.start(window.columns);
    plain.take(tooSmallNotice, out);
    plain.take("\n", out);
    for (long scroll = scrollsSent + 1; scroll <= screen.scrollCount; ++scroll) {
        if (const ScreenRow* row = screen.rowScrolledOff(scroll)) plain.take(lineOf(*row) + "\n", out);
    }
    int goOnRow = screen.row;
    int goOnColumn = screen.column;
    if (entryBeingTyped.active) {
        goOnRow = entryStartRow(screen, entryBeingTyped.view);
        goOnColumn = entryBeingTyped.view.startColumn;
        if (goOnRow < 1) {
            goOnRow = 1;
            goOnColumn = 1;
        }
    }
    for (int row = 1; row < goOnRow; ++row) plain.take(lineOf(screen.cellsOf(row)) + "\n", out);
    const ScreenRow& last = screen.cellsOf(goOnRow);
    std::string start;
    appendLocaleForms(std::string_view(reinterpret_cast<const char*>(last.data()), static_cast<size_t>(goOnColumn - 1)),
                      start);
    plain.take(start, out);
    transcript.continueAt(screen, goOnRow, goOnColumn);
    if (entryBeingTyped.active) plain.showEntry(entryBeingTyped.text, entryBeingTyped.position, out);
}

// What a change of phase asks of the terminal, done into the output buffer. A
// file or a pipe only gets the transcript's last line end.
void perform(TerminalAction action, TerminalPhase before) {
    std::string& out = consoleOutputBuffer();
    if (outputMode != OutputMode::terminal) {
        if (action == TerminalAction::giveBackModel) transcript.finish(screen, out);
        return;
    }
    switch (action) {
    case TerminalAction::nothing: return;
    case TerminalAction::drawModel:
        // The whole screen again, from the model, in the window as it is now.
        out.clear();
        renderer.forget(out);
        presentScreen();
        if (cursorWanted) setCursorVisible(true);
        return;
    case TerminalAction::showPlain: showPlainForm(out); return;
    case TerminalAction::giveBackForStop: {
        // The model stays as it is; only the terminal's cursor goes to a fresh row,
        // for the shell's word that the run was stopped.
        if (before != TerminalPhase::showingModel) {
            // The plain form has set nothing to give back; its line is ended.
            plain.release(out);
            if (!plain.lineIsEmpty()) plain.take("\n", out);
            return;
        }
        renderer.giveBackForStop(screen, true, out);
        const int steps = lineEndsToFreshRow();
        if (steps > 0) out += '\r';
        out.append(static_cast<size_t>(steps), '\n');
        return;
    }
    case TerminalAction::giveBackModel:
        leaveOnFreshRow();
        renderer.giveBack(screen, out);
        return;
    case TerminalAction::giveBackPlain:
        // The plain form's last line ended, as the transcript's is.
        plainScratch.clear();
        transcript.finish(screen, plainScratch);
        plain.take(plainScratch, out);
        plain.release(out);
        return;
    case TerminalAction::giveBackOnceMore:
        // After a refused write (EIO: the terminal failed once) nothing is known of
        // what the terminal got. Its defaults, a full scroll region and a visible
        // cursor where the model has it are sent once more, whatever went before; a
        // refusal now has nobody left to be told.
        out.clear();
        renderer.giveBackForStop(screen, windowHoldsModel(), out);
        writePendingWhateverHappened();
        return;
    }
}

void changePhase(TerminalEvent event) {
    const bool measures = event == TerminalEvent::start || event == TerminalEvent::resize ||
                          event == TerminalEvent::resume || event == TerminalEvent::giveBack;
    if (measures && outputMode == OutputMode::terminal) window = windowSize();
    const TerminalPhase before = phase;
    const PhaseChange change = phaseChange(phase, event, windowHoldsModel());
    phase = change.phase;
    perform(change.action, before);
}

}  // namespace

void giveScreenBack() {
    // What the terminal asked for up to now is answered while it is still the
    // run's: a suspension noted during the file's last store still stops the run.
    answerSignalsAtConsole();
    const bool broken = phase == TerminalPhase::broken;
    // The restore goes into the buffer, which from now on no repaint throws away:
    // the terminal's signals are no longer answered.
    changePhase(TerminalEvent::giveBack);
    if (broken) return;  // written through once more already
    // Only an ending signal cuts the restore short: it is answered (the ending
    // under way bounds its waits) and the rest goes out.
    while (!sendOrEnd(signalEnd)) answerSignalsOrEnd();
}

namespace {

// Gives the terminal back as it was before the run, stops, and takes it again
// once continued; the caller repaints. Everything up to now goes out first, so
// that the rows that scrolled away meanwhile reach the terminal's scrollback. An
// ending signal that comes before the stop is answered first instead: the run
// ends rather than stops.
void suspendRun() {
    const bool wasRaw = rawKeyboardIsOn();
    presentScreen();
    if (!sendOrEnd(signalEnd)) return;
    changePhase(TerminalEvent::suspend);
    if (!sendOrEnd(signalEnd)) return;
    giveKeyboardBack();
    stopProcess();
    if (wasRaw) startRawKeyboard();
}

}  // namespace

// The order of the answers: an ending signal first, since a run that ends need not
// be suspended or repainted; then the terminal's own events, a suspension before
// the repaint that follows it, until none is left.
void answerSignalsAtConsole() {
    for (;;) {
        answerSignalsOrEnd();
        const unsigned events = takeSignalEvents(terminalSignalEvents);
        if (events == 0) return;
        answerTerminalEvents(events);
    }
}

void answerTerminalEvents(unsigned events) {
    if (events == 0 || phase == TerminalPhase::givenBack) return;
    if ((events & signalSuspend) != 0) suspendRun();
    if ((events & signalContinue) != 0) retakeRawKeyboard();
    // What the terminal was still to be sent goes out first, as it stands, while
    // the model is shown and still will be: the rows that scrolled off the model
    // meanwhile are in it, and must reach the terminal's scrollback before the
    // screen is drawn anew. (A window now too small gets the notice instead.) A
    // signal that cuts it short is answered next, with a repaint of its own.
    if (outputMode == OutputMode::terminal && phase == TerminalPhase::showingModel) {
        window = windowSize();
        if (windowHoldsModel()) {
            presentScreen();
            if (!sendOrEnd(signalsAnsweredAtConsole)) return;
            scrollsSent = screen.scrollCount;
        }
    } else if (phase == TerminalPhase::showingPlain) {
        // The plain form is right for any window: it all goes out.
        plain.release(consoleOutputBuffer());
        if (!sendOrEnd(signalsAnsweredAtConsole)) return;
        scrollsSent = screen.scrollCount;
    }
    const bool continued = (events & (signalSuspend | signalContinue)) != 0;
    changePhase(continued ? TerminalEvent::resume : TerminalEvent::resize);
    // It goes out now unless another signal cuts it short: then with the next
    // write, once that signal is answered.
    (void)sendOrEnd(signalsAnsweredAtConsole);
}
