#include <optional>

#include "agenda_db/clock_host.h"
#include "agenda_db/output_channel.h"
#include "app/command_line.h"
#include "app/main_sequence.h"
#include "app/run_state.h"
#include "app/start_up.h"
#include "failure/process_host.h"

int main(int argc, char** argv) {
    // First of all: a closed standard descriptor would be taken by the next file
    // opened, and the screen or a report would end up in OSTERN.ADB.
    occupyClosedStandardDescriptors();
    // --help, --version and refused arguments end here, before anything else.
    const CommandLineChoice choice = checkStampSource(classifyCommandLine(argc, argv), sourceDateEpoch());
    if (std::optional<int> status = answerCommandLine(choice)) return *status;
    // The calendar file on standard output ("-", or a name of it such as
    // /dev/stdout): the screen goes to standard error instead.
    if (choice.calendarFile != nullptr &&
        (choice.calendarFile == standardOutputName || namesStandardOutput(choice.calendarFile)))
        calendarDescriptor = setStandardOutputAside();
    runStartUpChecks();
    runMainSequence(choice.calendarFile);
}
