#pragma once

#include <csignal>

// The signals of the run. The handlers only note what came, in one record; the
// program answers the record where it waits or writes, and only there: an ending
// signal between any two steps (answerSignalsOrEnd, failure/endings.h), the
// terminal's own events in the console's waits and flushes
// (answerSignalsAtConsole, console/console_output_internal.h), the interrupt key in the
// key waits.

// What the signals asked for, one bit each.
enum SignalEvent : unsigned {
    signalEnd = 1u << 0,        // end the run (SIGTERM, SIGHUP, SIGQUIT, ...): endingSignal tells which
    signalInterrupt = 1u << 1,  // the interrupt key as a signal (SIGINT): read like Ctrl-C typed
    signalSuspend = 1u << 2,    // the user asked to suspend the run (SIGTSTP)
    signalContinue = 1u << 3,   // the run was continued after a stop (SIGCONT)
    signalResize = 1u << 4,     // the window changed its size (SIGWINCH)
};
// What is answered wherever the run stands between two steps: the ending signal.
// It cuts every write and pause short, the file's included.
inline constexpr unsigned signalsAnsweredAnywhere = signalEnd;
// The terminal's own events, which only the console answers. A write of the file
// goes on through them; they stay noted until the console's next operation.
inline constexpr unsigned terminalSignalEvents = signalSuspend | signalContinue | signalResize;
// Every event but the interrupt key, which only a key wait reads: the events that
// cut the console's writes short.
inline constexpr unsigned signalsAnsweredAtConsole = signalsAnsweredAnywhere | terminalSignalEvents;
inline constexpr unsigned anySignalEvent = signalsAnsweredAtConsole | signalInterrupt;

// The events of `events` that are noted and not yet taken.
unsigned pendingSignalEvents(unsigned events);
// Takes the events of `events` off the record; gives those that were noted.
unsigned takeSignalEvents(unsigned events);
// The signal that asked the run to end, or 0.
int endingSignal();
// The terminal of the keyboard hung up: noted as the hang-up signal it is, which
// may come a moment later or, where hang-ups are ignored, never.
void noteHangUp();

// Installs the handlers for the run: SIGPIPE and SIGXFSZ ignored, the ending
// signals, the interrupt and the terminal's signals noted.
void installSignalHandlers();
// The signals the handlers note, for the waits that let them in only while they
// wait (host/wait_host.h).
const sigset_t& notedSignals();

// Whether the run may be suspended: the shell that started it has job control
// (SIGTSTP was not ignored at start).
bool suspendIsAllowed();
// Stops the process as the default action of SIGTSTP does, and returns once it
// has been continued; the handler is put back then.
void stopProcess();

// Ends the process by `signalNumber` with its default action, so that the parent
// sees a child the signal ended (failure/exit_status.h decides which signal).
// With `wholeJob`, and where the run is the terminal's foreground job, the signal
// goes to every process of the job, as the terminal's own interrupt key does.
[[noreturn]] void endProcessBySignal(int signalNumber, bool wholeJob);
