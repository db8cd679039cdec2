// Which console this run has is decided once, before anything is shown.
#include "console/console_start.h"

#include <cstdlib>
#include <cstring>

#include "console/charset_host.h"
#include "console/console_flags.h"
#include "console/console_output.h"
#include "console/console_output_internal.h"
#include "console/keyboard_host.h"

void startConsole() {
    decideConsoleFlags();
    startCharacterSet();
    // Sequences only for a terminal that understands them; everything else (a file,
    // a pipe, a dumb terminal) gets the plain transcript.
    const char* term = std::getenv("TERM");
    bool knownTerminal = term && *term && std::strcmp(term, "dumb") != 0;
    const OutputMode mode = standardOutputIsConsole() && knownTerminal ? OutputMode::terminal : OutputMode::transcript;
    startConsoleOutput(mode);
    // Raw mode only where the program draws the entry itself. Where the screen
    // goes to a file or a pipe, or the terminal gets the plain transcript, the
    // terminal's own line editing and echo serve (and its own CR for each LF),
    // and the entries are read as lines.
    if (mode == OutputMode::terminal) startRawKeyboard();
}

bool giveConsoleBack() {
    giveScreenBack();
    return giveKeyboardBack();
}
