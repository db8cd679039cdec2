// Which console this run has is decided once, before anything is shown.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/console_internal.h"

namespace {

bool inputIsConsole = false;
bool outputIsConsole = false;

}  // namespace

void startConsole() {
    inputIsConsole = isatty(0) == 1;
    outputIsConsole = isatty(1) == 1;
    startCharacterSet();
    // Sequences only for a terminal that understands them; everything else (a file,
    // a pipe, a dumb terminal) gets the plain transcript.
    const char* term = std::getenv("TERM");
    bool knownTerminal = term && *term && std::strcmp(term, "dumb") != 0;
    const OutputMode mode = outputIsConsole && knownTerminal ? OutputMode::terminal : OutputMode::transcript;
    setConsoleOutputMode(mode);
    // A terminal that gets the plain transcript cannot show the entry's redraws;
    // there the terminal's own line editing and echo serve (and its own CR for
    // each LF), and the entries are read as lines.
    if (!(outputIsConsole && mode == OutputMode::transcript)) startKeyboard();
}

bool standardInputIsConsole() { return inputIsConsole; }

bool standardOutputIsConsole() { return outputIsConsole; }
