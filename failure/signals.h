#pragma once

#include <csignal>

// The signal that asked the program to end (SIGTERM, SIGHUP, SIGQUIT), or 0. Set
// by the handler only; the program acts on it at its next wait or write.
extern volatile sig_atomic_t pendingSignal;

// Set when the interrupt key came as a signal (SIGINT: a terminal whose keyboard
// is not in raw mode, or kill). Like Ctrl-C typed on the keyboard it counts only
// where a key is read: the next key wait takes it as Ctrl-C, and nothing else
// looks at it, so the listing and the file are finished undisturbed.
extern volatile sig_atomic_t pendingInterrupt;

// Installs the handlers for the run: SIGPIPE and SIGXFSZ ignored, the ending signals flagged.
void installSignalHandlers();

// If a signal asked to end: restores the terminal, closes the file with what it
// holds and ends with 128 + the signal's number.
void checkPendingSignal();
