#include "failure/startup.h"

#include <unistd.h>

#include <cstdlib>
#include <new>

#include "console/charset_host.h"
#include "console/console_start.h"
#include "failure/descriptor_host.h"
#include "failure/endings.h"
#include "failure/error_numbers.h"
#include "failure/exit_status.h"
#include "failure/process_host.h"
#include "failure/report.h"
#include "failure/signals.h"
#include "failure/version_check.h"

// The working memory a run needs at most: the listing, the file's blocks and the
// date index of the widest range, with plenty to spare. If the system cannot give
// this much now, the run would fail half-way; better to say so before anything
// has happened.
constexpr size_t workingMemoryBytes = size_t{256} * 1024;

namespace {

// Nothing but these reports is written before the console starts, so they go
// straight to standard output: a plain LF into a file, and to a terminal that adds
// its own CR to it (as a shell leaves it); CR LF to one that does not.
std::string_view outsideLineEnd() {
    return descriptorIsTerminal(STDOUT_FILENO) && !terminalAddsCarriageReturn(STDOUT_FILENO) ? "\r\n" : "\n";
}

[[noreturn]] void endWithStartUpReport(std::string_view text) {
    ReportText report;
    report.append(outsideLineEnd());
    report.append(outsideForm(text).view());
    report.append(outsideLineEnd());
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
            writeBestEffort(STDOUT_FILENO, outsideLineEnd());
        }
        return;  // the first entry counts, as for any lookup of the name
    }
}

void onMemoryExhausted() { raiseRunTimeError(errorOutOfMemory); }

}  // namespace

std::string_view no87Echo(std::string_view entry) {
    constexpr std::string_view prefix = "NO87=";
    if (entry.substr(0, prefix.size()) != prefix) return {};
    std::string_view value = entry.substr(prefix.size());
    size_t start = value.find_first_not_of(" \t");
    return start == std::string_view::npos ? std::string_view{} : value.substr(start);
}

namespace {

// The length of the printable UTF-8 character that starts `bytes`, or 0 for a
// broken one, an overlong or surrogate form, or a C1 control (U+0080 to U+009F).
size_t printableUtf8Length(std::string_view bytes) {
    const auto lead = static_cast<uint8_t>(bytes[0]);
    size_t length = 0;
    uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<uint8_t>(bytes[i]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    const uint32_t smallest = length == 2 ? 0xA0 : length == 3 ? 0x800 : 0x10000;
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string visibleForm(std::string_view value, bool localeIsUtf8) {
    std::string shown;
    for (size_t i = 0; i < value.size();) {
        const auto byte = static_cast<uint8_t>(value[i]);
        size_t length = byte >= 0x20 && byte < 0x7F ? 1 : 0;
        if (byte >= 0x80) length = localeIsUtf8 ? printableUtf8Length(value.substr(i)) : byte >= 0xA0 ? 1 : 0;
        if (length == 0) {
            shown += '?';
            ++i;
        } else {
            shown.append(value.substr(i, length));
            i += length;
        }
    }
    return shown;
}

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
