#include <optional>

#include "app/command_line.h"
#include "app/main_sequence.h"
#include "app/start_up.h"
#include "failure/process_host.h"

int main(int argc, char** argv) {
    // First of all: a closed standard descriptor would be taken by the next file
    // opened, and the screen or a report would end up in OSTERN.ADB.
    occupyClosedStandardDescriptors();
    // --help, --version and refused arguments end here, before anything else.
    const CommandLineChoice choice = classifyCommandLine(argc, argv);
    if (std::optional<int> status = answerCommandLine(choice)) return *status;
    runStartUpChecks();
    runMainSequence(choice);
}
