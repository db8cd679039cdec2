#pragma once

#include <cstdint>

// The ways a started program ends. None of them returns.
//
// This is the one seam where the failure path meets the rest: endings.cpp (and
// startup.cpp, which starts the console) are the only files of failure/ that
// name console/ or agenda_db/. Everything else in failure/ is plain declarations
// and host calls that the other subsystems may use without a circle.

// Reports the failure on one line, closes the file with what it holds, shows the
// key prompt when the user sits at the console and ends with exit status 1.
[[noreturn]] void raiseRunTimeError(uint8_t errorNumber);

// The same, for a failure found deep inside an operation: `returnAddress` is the
// return point of the operation's own call (__builtin_return_address(0) taken at
// its entry), so that each call of the operation has its own site.
[[noreturn]] void raiseRunTimeErrorAt(uint8_t errorNumber, const void* returnAddress);

// Ctrl-C during an entry: "*Unterbrochen*" behind the typed text, then as a
// failure ends, with exit status 130.
[[noreturn]] void interruptProgram();

// The normal end after the closing instructions: closes the file, prints nothing,
// exit status 0.
[[noreturn]] void endProgram();

// If a signal asked the program to end (failure/signals.h): closes the file with
// what it holds, restores the console and ends with 128 + the signal's number.
// Returns when no such signal is pending, or when an ending is already under way
// (that ending then takes the signal's exit status).
void checkPendingSignal();
