#include "console/console_flags.h"

#include <unistd.h>

#include "host/descriptor_host.h"

namespace {

bool inputIsConsole = false;
bool outputIsConsole = false;

}  // namespace

void decideConsoleFlags() {
    inputIsConsole = descriptorIsTerminal(STDIN_FILENO);
    outputIsConsole = descriptorIsTerminal(STDOUT_FILENO);
}

bool standardInputIsConsole() { return inputIsConsole; }

bool standardOutputIsConsole() { return outputIsConsole; }
