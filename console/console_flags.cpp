#include "console/console_flags.h"

#include <unistd.h>

#include "host/descriptor_host.h"

namespace {

// One value of its own, not the terminal session's: the session is what standard
// output is sent, while these say what both descriptors were at the start, for
// the keyboard and the endings as much as for the screen (the bell, the echo of
// an entry, the key prompt), whichever mode the session was started in.
struct ConsoleFlags {
    bool inputIsConsole = false;
    bool outputIsConsole = false;
};
ConsoleFlags flags;

}  // namespace

void decideConsoleFlags() {
    flags.inputIsConsole = descriptorIsTerminal(STDIN_FILENO);
    flags.outputIsConsole = descriptorIsTerminal(STDOUT_FILENO);
}

bool standardInputIsConsole() { return flags.inputIsConsole; }

bool standardOutputIsConsole() { return flags.outputIsConsole; }
