#include "failure/endings.h"

#include <unistd.h>

#include <cstdlib>

#include "agenda_db/output_channel.h"
#include "console/console_input.h"
#include "console/console_output.h"
#include "console/console_start.h"
#include "console/output_buffer.h"
#include "failure/descriptor_host.h"
#include "failure/exit_status.h"
#include "failure/failure_site.h"
#include "failure/report.h"
#include "failure/signals.h"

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
int endingStatus = 0;  // the exit status of the ending under way

// How long an ending waits for a terminal or pipe to take its restore or its
// report before it ends anyway: one that no longer reads must not hold it.
constexpr int endingWriteWait = 1000;  // milliseconds

// Every ending but the normal one writes with a bounded wait. The normal end
// waits as long as the reader needs: its output is the listing itself.
void beginEnding(int exitStatus) {
    stage = Stage::ending;
    endingStatus = exitStatus;
    if (exitStatus != exitNormalEnd) limitWriteWaits(endingWriteWait);
}

ReportText reportInProgress;  // the report being shown, CR LF included
bool reportShown = true;      // false while reportInProgress is on its way out

// In the characters of the world outside, with plain line feeds into a file.
void reportOnStandardError(const ReportText& text) {
    const bool terminal = descriptorIsTerminal(STDERR_FILENO);
    const ReportText outside = outsideForm(text.view());
    ReportText line;
    for (char c : outside.view()) {
        if (c != '\r' || terminal) line.append({&c, 1});
    }
    writeBestEffort(STDERR_FILENO, line.view());
}

void showReport(const ReportText& text) {
    reportInProgress = text;
    reportShown = false;
    writeDirect(text.view());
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

// The last steps of every ending, in this order: the file closed, the key prompt
// when asked for and the user sits at the console, the console given back, the
// exit. A close that fails turns a normal end into a failure; a signal that cut
// the key wait short gives its own exit status.
[[noreturn]] void endRun(int exitStatus, KeyPrompt keyPrompt) {
    if (closeFileForEnding() && exitStatus == exitNormalEnd) {
        exitStatus = exitFailure;
        keyPrompt = KeyPrompt::shown;
    }
    // Nobody would see the prompt on a broken screen.
    if (keyPrompt == KeyPrompt::shown && standardInputIsConsole() && standardOutputIsConsole() &&
        !consoleOutputBroken()) {
        writeDirect("\r\n");
        writeDirect(keyPromptText);
        waitForAnyKey();
        writeDirect("\r\n");
        if (pendingSignal != 0) exitStatus = exitSignalBase + pendingSignal;
    }
    restoreConsole();
    std::exit(exitStatus);
}

// A failure while an ending was under way. The ending keeps its own status (an
// interruption or a signal stays one), but a normal end that failed is a failure.
[[noreturn]] void endAfterFailedEnding(const ReportText& newReport) {
    const int exitStatus = endingStatus == exitNormalEnd ? exitFailure : endingStatus;
    if (stage == Stage::endingFailed) std::_Exit(exitStatus);
    stage = Stage::endingFailed;
    limitWriteWaits(endingWriteWait);
    reportOnStandardError(reportShown ? newReport : reportInProgress);
    endRun(exitStatus, KeyPrompt::skipped);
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
    beginEnding(exitFailure);
    // Noted before the screen's pending output goes out, since that is what
    // fails when standard output is broken.
    reportInProgress = report;
    reportShown = false;
    flushConsole();
    showReport(report);
    endRun(exitFailure, KeyPrompt::shown);
}

void interruptProgram() {
    if (stage != Stage::running) endAfterFailedEnding(reportInProgress);
    beginEnding(exitInterrupted);
    discardPendingKeys();
    ReportText text;
    text.append(interruptionText);
    showReport(text);
    endRun(exitInterrupted, KeyPrompt::shown);
}

void endProgram() {
    // A signal that came while the program was busy between waits and writes is
    // answered here at the latest, so that the caller learns of it.
    checkPendingSignal();
    beginEnding(exitNormalEnd);
    endRun(exitNormalEnd, KeyPrompt::skipped);
}

void checkPendingSignal() {
    if (pendingSignal == 0) return;
    if (stage == Stage::running) {
        beginEnding(exitSignalBase + pendingSignal);
        endRun(endingStatus, KeyPrompt::skipped);
    }
    // A normal end still handing its listing to a reader that has stopped reading
    // would wait for good: the signal bounds its waits, and names the status if the
    // listing then cannot be finished.
    if (endingStatus == exitNormalEnd) {
        endingStatus = exitSignalBase + pendingSignal;
        limitWriteWaits(endingWriteWait);
    }
}
