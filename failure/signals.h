#pragma once

#include <csignal>

// The signals of the run. The handlers only note what came; the program acts on
// the notes where it waits or writes (failure/endings.h, checkPendingSignal).

// The signal that asked the program to end (SIGTERM, SIGHUP, SIGQUIT), or 0.
extern volatile sig_atomic_t pendingSignal;

// Set when the interrupt key came as a signal (SIGINT: a terminal whose keyboard
// is not in raw mode, or kill). Like Ctrl-C typed on the keyboard it counts only
// where a key is read: the next key wait takes it as Ctrl-C, and nothing else
// looks at it, so the listing and the file are finished undisturbed.
extern volatile sig_atomic_t pendingInterrupt;

// Installs the handlers for the run: SIGPIPE and SIGXFSZ ignored, the ending
// signals and the interrupt noted.
void installSignalHandlers();
