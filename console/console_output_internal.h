#pragma once

// The console's own hooks into its output, for the rest of console/ (the entry,
// the key wait, the start and the end of the console); nothing outside console/
// includes this header (scripts/check-layers.sh).

#include "console/terminal_session.h"

// The one terminal session, whose actions the rest of console/ calls directly (the
// entry on the model, the cursor while a key is awaited); the console's operations
// in console/console_output.cpp send what it has pending.
TerminalSession& consoleSession();
// Starts the session in `mode`, chosen once by startConsole, in the window as it
// is; transcript until then.
void startConsoleOutput(OutputMode mode);
// Answers every signal event noted so far but the interrupt key, which only the
// key waits read: an ending signal through answerSignalsOrEnd (failure/endings.h),
// then the terminal's own events (answerTerminalEvents). The console's waits and
// flushes come here, so that an event noted while the program was elsewhere (the
// file being stored) is answered at the console's next operation.
void answerSignalsAtConsole();
// Answers the terminal's signal events (host/signals.h, terminalSignalEvents):
// a resized or continued terminal is repainted from the model (or shown the notice
// that the window is too small); a suspension gives the terminal back as it was
// before the run, stops, and takes it again once continued. Nothing once the
// terminal is being given back.
void answerTerminalEvents(unsigned events);
// The output side of giveConsoleBack: what the terminal asked for answered, then a
// full scroll region and a visible cursor where the model has it, or the
// transcript's last line end; then everything out.
void giveScreenBack();
