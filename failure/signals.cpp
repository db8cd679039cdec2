#include "failure/signals.h"

#include <initializer_list>

// A signal cannot end the program on the spot: the terminal would be left in raw
// mode with a hidden cursor, and the bytes the output channel holds would be
// lost. So the handler only notes the signal, and the program ends at its next
// wait or write. The handlers are installed without SA_RESTART, so that a wait
// for a key or a blocked write returns with EINTR and sees the note at once.
//
// SIGINT is the interrupt key: with the keyboard in raw mode Ctrl-C is a key of
// the entry, but it can still arrive as a signal from a keyboard that is not in
// raw mode (input redirected, output on a terminal) or from kill. It is noted
// apart, for the next key wait to read as Ctrl-C.

volatile sig_atomic_t pendingSignal = 0;
volatile sig_atomic_t pendingInterrupt = 0;
volatile sig_atomic_t pendingResize = 0;
volatile sig_atomic_t pendingSuspend = 0;
volatile sig_atomic_t pendingContinue = 0;

namespace {

bool suspendAllowed = false;

void noteSignal(int signalNumber) { pendingSignal = signalNumber; }
void noteInterrupt(int) { pendingInterrupt = 1; }
void noteResize(int) { pendingResize = 1; }
void noteSuspend(int) { pendingSuspend = 1; }
void noteContinue(int) { pendingContinue = 1; }

// Sets the handler; gives the action it replaces.
struct sigaction setAction(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    struct sigaction previous {};
    sigaction(signalNumber, &action, &previous);
    return previous;
}

// Sets the handler unless the run was started with the signal ignored (nohup, a
// background job), which it then keeps; true when the handler is set. One system
// call where the signal was not ignored, as at almost every start.
bool catchUnlessIgnored(int signalNumber, void (*handler)(int)) {
    struct sigaction previous = setAction(signalNumber, handler);
    if (previous.sa_handler != SIG_IGN) return true;
    sigaction(signalNumber, &previous, nullptr);
    return false;
}

}  // namespace

void installSignalHandlers() {
    // A refused write to standard output is reported like any device failure,
    // and a file-size limit as a full disk, instead of ending without a word.
    setAction(SIGPIPE, SIG_IGN);
    setAction(SIGXFSZ, SIG_IGN);
    setAction(SIGTERM, noteSignal);
    // A run started with hang-ups or interrupts ignored keeps them ignored.
    for (int signalNumber : {SIGHUP, SIGQUIT}) catchUnlessIgnored(signalNumber, noteSignal);
    catchUnlessIgnored(SIGINT, noteInterrupt);
    // Every other signal whose default would end the program on the spot (with
    // the cursor hidden and the file's last block lost) ends it as SIGTERM does.
    // The program's own faults (SIGSEGV, SIGBUS, ...) keep their default: there is
    // no going on after them.
    for (int signalNumber : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGSTKFLT, SIGXCPU})
        catchUnlessIgnored(signalNumber, noteSignal);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        catchUnlessIgnored(signalNumber, noteSignal);
    setAction(SIGWINCH, noteResize);
    setAction(SIGCONT, noteContinue);
    // A run started without job control (SIGTSTP ignored) cannot be suspended;
    // Ctrl-Z stays an unusable key there.
    suspendAllowed = catchUnlessIgnored(SIGTSTP, noteSuspend);
}

bool suspendIsAllowed() { return suspendAllowed; }

// With the default action back, SIGTSTP stops the process as the shell expects
// (it reports the job as stopped by the terminal's suspend key); raise returns
// once the process is continued.
void stopProcess() {
    setAction(SIGTSTP, SIG_DFL);
    (void)raise(SIGTSTP);  // a refusal leaves the run going, as if continued at once
    setAction(SIGTSTP, noteSuspend);
}
