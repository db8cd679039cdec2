// The console's output operations. All of them act on the one screen model of the
// terminal session (console/terminal_session.h); the terminal renderer or the
// transcript then brings standard output up to it. Here is the flush policy: when
// the pending bytes leave, and what is answered before they do.
#include "console/console_output.h"

#include <cerrno>
#include <chrono>

#include "console/console_flags.h"
#include "console/console_output_internal.h"
#include "console/keyboard_host.h"
#include "console/number_text.h"
#include "console/standard_output.h"
#include "console/terminal_session.h"
#include "console/window_host.h"
#include "failure/call_site.h"
#include "failure/endings.h"
#include "failure/error_numbers.h"
#include "host/signals.h"

namespace {

TerminalSession session;

// The window as it is now; a file or a pipe has none.
WindowSize measuredWindow(OutputMode mode) { return mode == OutputMode::terminal ? windowSize() : WindowSize{}; }

// A change of phase and its action; the restore after a refusal is written at once,
// whatever happens.
void changePhase(TerminalEvent event) {
    if (session.change(event, measuredWindow(session.outputMode())) == TerminalAction::giveBackOnceMore) {
        writeStandardOutputWhateverHappened(session.pending());
        session.dropPending();
    }
}

// The quarter of a second after which a listing held up by a slow disk still shows
// how far it has come, while a fast one leaves in pieces. The clock is read only
// every few operations: a listing line is five of them, and the file goes out a
// block for about every ten lines.
using Clock = std::chrono::steady_clock;
constexpr auto progressInterval = std::chrono::milliseconds(250);
constexpr int operationsPerClockRead = 8;
// A terminal draws what it is given while the program goes on; a piece this size
// keeps it busy without a system call for every line. A file or a pipe gets more.
constexpr size_t terminalPiece = size_t{4} * 1024;
constexpr size_t streamPiece = size_t{64} * 1024;

// When the pending bytes last left: the flush policy's own, beside the session
// rather than in it. The session holds what the terminal is sent and reads no
// clock; when the bytes leave is decided here.
struct FlushClock {
    Clock::time_point lastFlush = Clock::now();
    int operationsUntilRead = operationsPerClockRead;  // operations until the clock is read again
};
FlushClock flushClock;

// Due when a piece is full or the quarter has passed, and at once when the
// terminal has asked for something: a resize or a suspension noted while the file
// was being stored is answered at the first operation after it.
bool flushIsDue() {
    if (pendingSignalEvents(terminalSignalEvents) != 0) return true;
    const std::string_view pending = session.pending();
    if (pending.size() >= (session.outputMode() == OutputMode::terminal ? terminalPiece : streamPiece)) return true;
    if ((pending.empty() && !session.modelWaiting()) || --flushClock.operationsUntilRead > 0) return false;
    flushClock.operationsUntilRead = operationsPerClockRead;
    return Clock::now() - flushClock.lastFlush >= progressInterval;
}

// Sends what is pending: true once all of it is out (or nothing more is sent to a
// broken output), false when one of the signal events `cutShortBy` cut the write
// short (the rest stays pending). A refused write ends the run with the device
// fault, at the call of the operation under way (or, outside every operation, here).
bool sendOrEnd(unsigned cutShortBy) {
    if (session.currentPhase() == TerminalPhase::broken) {
        session.dropPending();
        return true;
    }
    flushClock.lastFlush = Clock::now();
    size_t written = 0;
    const int error = writeStandardOutput(session.pending(), cutShortBy, &written);
    session.sent(written);
    if (error == 0) return true;
    if (error == EINTR) return false;
    changePhase(TerminalEvent::refusedWrite);
    session.dropPending();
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
        session.present();
        session.releaseHeldWord();
        if (sendOrEnd(signalsAnsweredAtConsole)) return;
    }
}

// Every operation ends here. The terminal is sent the model only when the bytes
// are about to leave (and before a scroll, a bell or a key wait): what it would
// show in between nobody sees, since the buffer holds it back anyway.
void sendIfDueOrEnd() {
    if (flushIsDue()) sendEverythingOrEnd();
}

}  // namespace

TerminalSession& consoleSession() { return session; }

void startConsoleOutput(OutputMode mode) { session.start(mode, measuredWindow(mode)); }

bool consoleOutputBroken() { return session.currentPhase() == TerminalPhase::broken; }

// The operations are not inlined, and each notes where it was called from: a
// failure while it runs is reported at that call, so each call has its own site.

[[gnu::noinline]] void clearScreen() {
    const OperationCall call(__builtin_return_address(0));
    session.clearScreen();
    sendIfDueOrEnd();
}

[[gnu::noinline]] void ringBell() {
    const OperationCall call(__builtin_return_address(0));
    // BEL works on every terminal, a dumb one too; a file or a pipe gets none.
    if (standardOutputIsConsole()) session.ringBell();
    sendIfDueOrEnd();
}

[[gnu::noinline]] void setCursor(int row, int column) {
    const OperationCall call(__builtin_return_address(0));
    // Rows 1 to 24: row 25 lies outside the window the program writes in.
    session.moveCursor(std::min(row, scrollingRows), column);
    sendIfDueOrEnd();
}

[[gnu::noinline]] void writeText(std::string_view text, bool lineEnd) {
    const OperationCall call(__builtin_return_address(0));
    session.putText(text);
    if (lineEnd) session.putLineEnd();
    sendIfDueOrEnd();
}

[[gnu::noinline]] void writeNumber(float value) {
    const OperationCall call(__builtin_return_address(0));
    session.putText(numberText(value).view());
    sendIfDueOrEnd();
}

[[gnu::noinline]] void writeFormatted(float value) {
    const OperationCall call(__builtin_return_address(0));
    session.putText(formattedText(value).view());
    sendIfDueOrEnd();
}

void showEndingText(std::string_view text) {
    for (char c : text) {
        if (c == '\r')
            session.carriageReturn();
        else if (c == '\n')
            session.lineFeed();
        else
            session.putByte(static_cast<uint8_t>(c));
    }
    sendEverythingOrEnd();
}

void flushConsole() { sendEverythingOrEnd(); }

void letTerminalCatchUp() {
    if (session.outputMode() == OutputMode::terminal) sendEverythingOrEnd();
}

void giveScreenBack() {
    // What the terminal asked for up to now is answered while it is still the
    // run's: a suspension noted during the file's last store still stops the run,
    // and a resize gets its repaint, with the rows owed, before the end. A file
    // or a pipe asks for nothing: its last bytes go out with the restore.
    if (session.outputMode() == OutputMode::terminal) sendEverythingOrEnd();
    const bool broken = session.currentPhase() == TerminalPhase::broken;
    // The restore goes into the pending bytes, which from now on no repaint throws
    // away: the terminal's signals are no longer answered.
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
    session.present();
    if (!sendOrEnd(signalEnd)) return;
    changePhase(TerminalEvent::suspend);
    if (!sendOrEnd(signalEnd)) return;
    (void)giveKeyboardBack();  // refused, the stop leaves the terminal as it is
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
    if (events == 0 || session.currentPhase() == TerminalPhase::givenBack) return;
    if ((events & signalSuspend) != 0) suspendRun();
    if ((events & signalContinue) != 0) retakeRawKeyboard();
    // What the plain form was still to send goes out first: it is lines, right for
    // any window. What the model's renderer was still to send was made for the
    // window as it was, and is not sent: the repaint sends the rows owed as lines
    // instead (TerminalSession::drawModel, showPlain). A signal that cuts the plain
    // form short is answered next, with a repaint of its own.
    if (session.currentPhase() == TerminalPhase::showingPlain) {
        session.releaseHeldWord();
        if (!sendOrEnd(signalsAnsweredAtConsole)) return;
    }
    const bool continued = (events & (signalSuspend | signalContinue)) != 0;
    changePhase(continued ? TerminalEvent::resume : TerminalEvent::resize);
    // It goes out now unless another signal cuts it short: then with the next
    // write, once that signal is answered.
    (void)sendOrEnd(signalsAnsweredAtConsole);
}
