#include <optional>

#include "app/command_line.h"
#include "app/main_sequence.h"
#include "failure/startup.h"

int main(int argc, char** argv) {
    // --help, --version and refused arguments end here, before anything else.
    if (std::optional<int> status = answerCommandLine(argc, argv)) return *status;
    runStartUpChecks();
    runMainSequence();
}
