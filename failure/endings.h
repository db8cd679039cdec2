#pragma once

#include <cstdint>

// The three ways a started program ends. None of them returns.

// Reports the failure on one line, closes the file with what it holds, shows the
// key prompt when the user sits at the console and ends with exit status 1.
[[noreturn]] void raiseRunTimeError(uint8_t errorNumber);

// Ctrl-C during an entry: "*Unterbrochen*" behind the typed text, then as a
// failure ends, with exit status 130.
[[noreturn]] void interruptProgram();

// The normal end after the closing instructions: closes the file, prints nothing,
// exit status 0.
[[noreturn]] void endProgram();
