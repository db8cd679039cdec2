// The endings, declared in failure/endings.h for every folder to reach.
#include "failure/endings.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "channel/output_channel.h"
#include "console/charset.h"
#include "console/console_flags.h"
#include "console/console_input.h"
#include "console/console_output.h"
#include "console/console_start.h"
#include "failure/error_numbers.h"
#include "failure/exit_status.h"
#include "failure/failure_site.h"
#include "failure/report.h"
#include "host/descriptor_host.h"
#include "host/signals.h"

// Every ending runs once and never returns, and all of them leave through
// endRun. When standard output is broken (a closed pipe, a full disk under a
// redirection, a terminal gone) the report goes to standard error instead, so
// that it is not lost. A failure can also strike while an ending is already under
// way (the key wait finds the terminal gone); the ending then gives what it could
// not show to standard error and ends, instead of starting over and over.
// Nothing here takes memory from the heap, so the report of a failed memory
// request can still be made.

namespace {

// How far the run has come towards its end: the one guard against a second ending.
enum class Stage {
    running,
    ending,        // an ending is under way
    endingFailed,  // a failure struck the ending; one more and the program just stops
};
Stage stage = Stage::running;
EndingFacts facts;  // what the ending under way has learned, for processEndOf

// How long an ending waits for a terminal or pipe to take its restore or its
// report before it ends anyway: one that no longer reads must not hold it.
constexpr int endingWriteWait = 1000;  // milliseconds

// Every ending but the normal one writes with a bounded wait. The normal end
// waits as long as the reader needs: its output is the listing itself.
void beginEnding(EndingKind kind, int signalNumber = 0) {
    stage = Stage::ending;
    facts.kind = kind;
    facts.signalNumber = signalNumber;
    if (kind != EndingKind::normalEnd) limitWriteWaits(endingWriteWait);
}

ReportText reportInProgress;  // the report being shown, CR LF included
bool reportShown = true;      // false while reportInProgress is on its way out

// In the characters of the world outside, with plain line feeds into a file.
void reportOnStandardError(const ReportText& text) {
    const bool terminal = descriptorIsTerminal(STDERR_FILENO);
    const ReportText outside = utf8FormOf(text.view());
    ReportText line;
    for (char c : outside.view()) {
        if (c != '\r' || terminal) line.append({&c, 1});
    }
    writeBestEffort(STDERR_FILENO, line.view());
}

void showReport(const ReportText& text) {
    reportInProgress = text;
    reportShown = false;
    showEndingText(text.view());
    if (consoleOutputBroken()) reportOnStandardError(text);
    reportShown = true;
}

ReportText reportOf(uint8_t errorNumber, FailureSite site) {
    ReportText text;
    text.append("\r\n");
    text.append(failureReportLine(errorNumber, site).view());
    text.append("\r\n");
    return text;
}

// Closes the file as a normal close does; a close that fails has its own report,
// with the site of this call, and the function says so. Closing twice does nothing.
[[gnu::noinline]] bool closeFileForEnding() {
    const uint8_t errorNumber = finishOutputFile();
    if (errorNumber != 0) showReport(reportOf(errorNumber, failureSiteOf(__builtin_return_address(0))));
    return errorNumber != 0;
}

enum class KeyPrompt { skipped, shown };

[[noreturn]] void endAfterFailedEnding(const ReportText& newReport);

// Gives the console back; a terminal that refuses its settings fails the ending
// (reported as a refused screen write is, at the site of this call), and the
// ending tries once more.
[[gnu::noinline]] void giveConsoleBackForEnding() {
    if (giveConsoleBack()) return;
    endAfterFailedEnding(reportOf(errorDeviceFault, failureSiteOf(__builtin_return_address(0))));
}

[[noreturn]] void endProcess() {
    const ProcessEnd end = processEndOf(facts);
    if (end.bySignal != 0) endProcessBySignal(end.bySignal, end.toWholeJob);
    std::exit(end.exitStatus);
}

// The last steps of every ending, in this order: the file closed, the key prompt
// when asked for and the user sits at the console, the console given back, the
// end of the process as processEndOf says. A close that fails turns a normal end
// into a failure; an ending signal cuts the key prompt short.
[[noreturn]] void endRun(KeyPrompt keyPrompt) {
    if (closeFileForEnding() && facts.kind == EndingKind::normalEnd) {
        facts.endingFailed = true;
        keyPrompt = KeyPrompt::shown;
    }
    // Nobody would see the prompt on a broken screen.
    if (keyPrompt == KeyPrompt::shown && standardInputIsConsole() && standardOutputIsConsole() &&
        !consoleOutputBroken()) {
        showEndingText("\r\n");
        showEndingText(keyPromptText);
        waitForAnyKey();
        showEndingText("\r\n");
    }
    // An ending signal that came meanwhile is known before the process ends by
    // processEndOf; what the terminal asked for the console answers as it is
    // given back.
    answerSignalsOrEnd();
    giveConsoleBackForEnding();
    endProcess();
}

[[noreturn]] void endBySignal(int signalNumber) {
    beginEnding(EndingKind::signal, signalNumber);
    endRun(KeyPrompt::skipped);
}

// A failure while an ending was under way. The ending keeps its own kind (an
// interruption or a signal stays one), but a normal end that failed is a failure.
[[noreturn]] void endAfterFailedEnding(const ReportText& newReport) {
    facts.endingFailed = true;
    if (stage == Stage::endingFailed) endProcess();
    stage = Stage::endingFailed;
    limitWriteWaits(endingWriteWait);
    // After a hang-up the terminal is gone: that it refuses the restore is no news.
    // A report that was on its way to it still goes to standard error.
    const bool terminalHungUp = facts.kind == EndingKind::signal && facts.signalNumber == SIGHUP;
    if (!(terminalHungUp && reportShown)) reportOnStandardError(reportShown ? newReport : reportInProgress);
    endRun(KeyPrompt::skipped);
}

// An ending signal. While the run goes on, it ends the run by that signal. An
// ending under way goes on, with bounded waits (a normal end still handing its
// listing to a reader that has stopped reading would wait for good), and knows of
// the signal for the end of the process.
void answerEndingSignal(int signalNumber) {
    if (stage == Stage::running) endBySignal(signalNumber);
    facts.lateSignal = signalNumber;
    limitWriteWaits(endingWriteWait);
}

}  // namespace

// Not inlined: the return address of its call is the failing place, and gives
// the offset of the report.
[[gnu::noinline]] void raiseRunTimeError(uint8_t errorNumber) {
    raiseRunTimeErrorAt(errorNumber, __builtin_return_address(0));
}

void raiseRunTimeErrorAt(uint8_t errorNumber, const void* returnAddress) {
    ReportText report = reportOf(errorNumber, failureSiteOf(returnAddress));
    if (stage != Stage::running) endAfterFailedEnding(report);
    beginEnding(EndingKind::failure);
    // Noted before the screen's pending output goes out, since that is what
    // fails when standard output is broken.
    reportInProgress = report;
    reportShown = false;
    flushConsole();
    showReport(report);
    endRun(KeyPrompt::shown);
}

void interruptProgram() {
    if (stage != Stage::running) endAfterFailedEnding(reportInProgress);
    beginEnding(EndingKind::interruption);
    facts.interruptTyped = interruptTypedAtTerminal();
    discardPendingKeys();
    ReportText text;
    text.append(interruptionText);
    showReport(text);
    endRun(KeyPrompt::shown);
}

void endProgram() {
    // An ending signal that came while the program was busy between waits and
    // writes is answered here at the latest, so that the caller learns of it.
    answerSignalsOrEnd();
    beginEnding(EndingKind::normalEnd);
    endRun(KeyPrompt::skipped);
}

void endAfterHangUp() {
    noteHangUp();
    (void)takeSignalEvents(signalEnd);
    // An entry is read only while the run goes on; an ending that got here anyway
    // ends as one that failed.
    if (stage != Stage::running) endAfterFailedEnding(reportInProgress);
    endBySignal(endingSignal());
}

void answerSignalsOrEnd() {
    if (takeSignalEvents(signalsAnsweredAnywhere) != 0) answerEndingSignal(endingSignal());
}
