#include <unistd.h>

#include <optional>

#include "app/command_line.h"
#include "app/main_sequence.h"
#include "app/run_state.h"
#include "app/start_up.h"
#include "calendar_file/clock_host.h"
#include "channel/output_channel.h"
#include "host/process_host.h"

namespace {

// A calendar file that is a descriptor the run was handed is taken now, before
// the program opens anything of its own. On standard output ("-", /dev/stdout)
// the screen goes to standard error instead.
void takeCalendarDescriptor(const char* name) {
    const int named = name == standardOutputName ? STDOUT_FILENO : descriptorNamedBy(name);
    if (named < 0) return;
    calendarIsDescriptor = true;
    calendarDescriptor = named == STDOUT_FILENO ? setStandardOutputAside() : copyOfDescriptor(named);
}

}  // namespace

int main(int argc, char** argv) {
    // First of all: a closed standard descriptor would be taken by the next file
    // opened, and the screen or a report would end up in OSTERN.ADB.
    occupyClosedStandardDescriptors();
    // --help, --version and refused arguments end here, before anything else.
    const CommandLineChoice choice = checkStampSource(classifyCommandLine(argc, argv), sourceDateEpoch());
    if (std::optional<int> status = answerCommandLine(choice)) return *status;
    if (choice.calendarFile != nullptr) takeCalendarDescriptor(choice.calendarFile);
    runStartUpChecks();
    runMainSequence(choice);
}
