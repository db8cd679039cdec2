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

// The terminal's own signals, acted on where the program waits or writes
// (console/console_output.h, answerTerminalSignals): the window changed its size
// (SIGWINCH), the user asked to suspend the run (SIGTSTP), the run was continued
// after a stop (SIGCONT).
extern volatile sig_atomic_t pendingResize;
extern volatile sig_atomic_t pendingSuspend;
extern volatile sig_atomic_t pendingContinue;

// Whether the run may be suspended: the shell that started it has job control
// (SIGTSTP was not ignored at start).
bool suspendIsAllowed();
// Stops the process as the default action of SIGTSTP does, and returns once it
// has been continued; the handler is put back then.
void stopProcess();

// Installs the handlers for the run: SIGPIPE and SIGXFSZ ignored, the ending
// signals and the interrupt noted.
void installSignalHandlers();
