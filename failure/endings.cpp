#include "failure/endings.h"

#include <unistd.h>

#include <cstdlib>

#include "agenda_db/output_channel.h"
#include "console/console.h"
#include "failure/exit_status.h"
#include "failure/failure_site.h"
#include "failure/process_host.h"
#include "failure/report.h"
#include "failure/signals.h"

// Every ending runs once and never returns. When standard output is broken (a
// closed pipe, a full disk under a redirection, a terminal gone) the report goes
// to standard error instead, so that it is not lost. A failure can also strike
// while an ending is already under way (the key wait finds the terminal gone);
// the ending then gives what it could not show to standard error and ends,
// instead of starting over and over.
// Nothing here takes memory from the heap, so the report of a failed memory
// request can still be made.

namespace {

bool endingStarted = false;
ReportText reportInProgress;  // the text being shown, CR LF included
bool reportShown = false;
bool fileFinished = false;

// In the characters of the world outside, with plain line feeds into a file.
void reportOnStandardError(const ReportText& text) {
    const bool terminal = descriptorIsTerminal(STDERR_FILENO);
    const ReportText outside = outsideForm(text.view());
    ReportText line;
    for (char c : outside.view()) {
        if (c != '\r' || terminal) line.append({&c, 1});
    }
    writeRaw(STDERR_FILENO, line.view());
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

// A failure while an ending was under way.
[[noreturn]] void endAfterFailedEnding(const ReportText& newReport) {
    static bool once = false;
    if (once) std::_Exit(exitFailure);
    once = true;
    reportOnStandardError(reportShown ? newReport : reportInProgress);
    if (!fileFinished) {
        fileFinished = true;
        finishOutputFile();
    }
    restoreConsole();
    std::exit(exitFailure);
}

// Closes the file as a normal close does; a close that fails has its own report,
// with the site of this call.
[[gnu::noinline]] void closeFileForEnding() {
    fileFinished = true;
    if (uint8_t errorNumber = finishOutputFile()) {
        showReport(reportOf(errorNumber, failureSiteOf(__builtin_return_address(0))));
    }
}

// The last steps of a failure report and of the interruption.
[[noreturn]] void finishEnding(int exitStatus) {
    closeFileForEnding();
    // Nobody would see the prompt on a broken screen.
    if (standardInputIsConsole() && standardOutputIsConsole() && !consoleOutputBroken()) {
        writeDirect("\r\n");
        writeDirect(keyPromptText);
        waitForAnyKey();
        writeDirect("\r\n");
    }
    restoreConsole();
    std::exit(exitStatus);
}

}  // namespace

// Not inlined: the return address of its call is the failing place, and gives
// the offset of the report.
[[gnu::noinline]] void raiseRunTimeError(uint8_t errorNumber) {
    ReportText report = reportOf(errorNumber, failureSiteOf(__builtin_return_address(0)));
    if (endingStarted) endAfterFailedEnding(report);
    endingStarted = true;
    // Noted before the screen's pending output goes out, since that is what
    // fails when standard output is broken.
    reportInProgress = report;
    flushConsole();
    showReport(report);
    finishEnding(exitFailure);
}

void interruptProgram() {
    if (endingStarted) endAfterFailedEnding(reportInProgress);
    endingStarted = true;
    discardPendingKeys();
    ReportText text;
    text.append(interruptionText);
    showReport(text);
    finishEnding(exitInterrupted);
}

void endProgram() {
    // A signal that came while the program was busy between waits and writes is
    // answered here at the latest, so that the caller learns of it.
    checkPendingSignal();
    if (uint8_t errorNumber = finishOutputFile()) raiseRunTimeError(errorNumber);
    restoreConsole();
    std::exit(exitNormalEnd);
}
