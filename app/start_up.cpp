#include "app/start_up.h"

#include <unistd.h>

#include <cstdlib>
#include <new>

#include "console/charset.h"
#include "console/charset_host.h"
#include "console/console_start.h"
#include "failure/endings.h"
#include "failure/error_numbers.h"
#include "failure/exit_status.h"
#include "failure/no87_echo.h"
#include "failure/report.h"
#include "failure/version_check.h"
#include "host/descriptor_host.h"
#include "host/process_host.h"
#include "host/signals.h"

// The working memory a run needs at most: the listing, the file's blocks and the
// date index of the widest range, with plenty to spare. If the system cannot give
// this much now, the run would fail half-way; better to say so before anything
// has happened.
constexpr size_t workingMemoryBytes = size_t{256} * 1024;

namespace {

// Nothing but these reports is written before the console starts, so they go
// straight to standard output: a plain LF into a file, and to a terminal that adds
// its own CR to it (as a shell leaves it); CR LF to one that does not.
std::string_view lineEndBeforeConsole() {
    return descriptorIsTerminal(STDOUT_FILENO) && !terminalAddsCarriageReturn(STDOUT_FILENO) ? "\r\n" : "\n";
}

[[noreturn]] void endWithStartUpReport(std::string_view text) {
    ReportText report;
    report.append(lineEndBeforeConsole());
    report.append(utf8FormOf(text).view());
    report.append(lineEndBeforeConsole());
    writeBestEffort(STDOUT_FILENO, report.view());
    std::exit(exitFailure);
}

void echoNo87() {
    for (const char* const* entry = environmentEntries(); entry && *entry; ++entry) {
        std::string_view name = *entry;
        if (name.substr(0, 5) != "NO87=") continue;
        std::string_view value = no87Echo(name);
        if (!value.empty()) {
            // The locale decides which characters are printable.
            startCharacterSet();
            writeBestEffort(STDOUT_FILENO, visibleForm(value, localeIsUtf8()));
            writeBestEffort(STDOUT_FILENO, lineEndBeforeConsole());
        }
        return;  // the first entry counts, as for any lookup of the name
    }
}

void onMemoryExhausted() { raiseRunTimeError(errorOutOfMemory); }

}  // namespace

void runStartUpChecks() {
    // A release text that names no number (an odd system) does not stop the run.
    const StartUpVerdict verdict = startUpVerdict(parseSystemVersion(systemRelease()));
    if (verdict == StartUpVerdict::endSilently) std::exit(exitFailure);
    echoNo87();
    if (verdict == StartUpVerdict::versionReport) endWithStartUpReport(versionTooOldText);
    if (!memoryAvailable(workingMemoryBytes)) endWithStartUpReport(memoryTooSmallText);
    std::set_new_handler(onMemoryExhausted);
    // The handlers come first, so that a signal can never catch the terminal in
    // raw mode with nobody to restore it.
    installSignalHandlers();
    startConsole();
}
