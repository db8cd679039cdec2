#pragma once

#include <cstdint>

// The ways a started program ends, and the answer to an ending signal. None of
// the endings returns.
//
// Every folder fails through these, so they are declared down here, where all of
// them may include them; the ending itself uses the console and the file, and
// is defined at the top, in app/endings.cpp.

// Reports the failure on one line, closes the file with what it holds, shows the
// key prompt when the user sits at the console and ends with exit status 1.
[[noreturn]] void raiseRunTimeError(uint8_t errorNumber);

// The same, for a failure found deep inside an operation: `returnAddress` is the
// return point of the operation's own call (failure/call_site.h), so that each
// call of the operation has its own site.
[[noreturn]] void raiseRunTimeErrorAt(uint8_t errorNumber, const void* returnAddress);

// Ctrl-C during an entry: "*Unterbrochen*" behind the typed text, then as a
// failure ends, and the process ends by SIGINT (status 130).
[[noreturn]] void interruptProgram();

// The normal end after the closing instructions: closes the file, prints nothing,
// exit status 0.
[[noreturn]] void endProgram();

// The terminal of the keyboard hung up during an entry: the run ends as the
// hang-up signal ends it (nothing is shown on the dead terminal).
[[noreturn]] void endAfterHangUp();

// Answers an ending signal noted so far (host/signals.h): while the run goes
// on, it ends the run by that signal (and does not return); once an ending is
// under way, it bounds the ending's waits and the ending goes on. The terminal's
// own events stay noted for the console, which answers them in its waits and
// flushes. Called only where a public operation stands between two steps: a
// console operation, a block store of the file, a key wait.
void answerSignalsOrEnd();
