#pragma once

#include <csignal>

// The signal that asked the program to end (SIGTERM, SIGHUP, SIGQUIT, or SIGINT
// when it arrives at all), or 0. Set by the handler only; the program acts on it
// at its next wait or write.
extern volatile sig_atomic_t pendingSignal;

// Installs the handlers for the run: SIGPIPE and SIGXFSZ ignored, the ending signals flagged.
void installSignalHandlers();

// If a signal asked to end: restores the terminal, closes the file with what it
// holds and ends with 128 + the signal's number.
void checkPendingSignal();
