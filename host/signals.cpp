#include "host/signals.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <initializer_list>

#include "failure/exit_status.h"

// A signal cannot end the program on the spot: the terminal would be left in raw
// mode with a hidden cursor, and the bytes the output channel holds would be
// lost. So the handler only notes the signal, and the program answers it at its
// next wait or write. The waits (host/wait_host.h) return for any handled
// signal, whatever the flags. Beyond them the flags decide: a signal that ends the
// run is installed without SA_RESTART, so that a call it breaks into returns with
// EINTR and the note is seen at once; the others (a resize, a stop, a continue,
// the interrupt key, which only an entry reads) only ask for something at the next
// wait, and with SA_RESTART a call that waits for the terminal, the restore's
// drain of its output above all, is taken up again instead of being cut short.
//
// The record is one word of events and the number of the ending signal. Both are
// lock-free atomics: a handler may set a bit while the program takes another, and
// neither may be lost.

namespace {

std::atomic<unsigned> events{0};
std::atomic<int> endingSignalNumber{0};
static_assert(std::atomic<unsigned>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

sigset_t noted;
sigset_t ignoredAtStart;
bool suspendAllowed = false;

void noteEnding(int signalNumber) {
    endingSignalNumber.store(signalNumber);
    events.fetch_or(signalEnd);
}
void noteInterrupt(int) { events.fetch_or(signalInterrupt); }
void noteSuspend(int) { events.fetch_or(signalSuspend); }
void noteContinue(int) { events.fetch_or(signalContinue); }
void noteResize(int) { events.fetch_or(signalResize); }

// Sets the handler; gives the action it replaces.
struct sigaction setAction(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = handler == noteEnding ? 0 : SA_RESTART;
    struct sigaction previous {};
    sigaction(signalNumber, &action, &previous);
    return previous;
}

// Sets the handler unless the run was started with the signal ignored (nohup, a
// background job), which it then keeps; true when the handler is set. One system
// call where the signal was not ignored, as at almost every start.
bool catchUnlessIgnored(int signalNumber, void (*handler)(int)) {
    struct sigaction previous = setAction(signalNumber, handler);
    if (previous.sa_handler == SIG_IGN) {
        sigaction(signalNumber, &previous, nullptr);
        sigaddset(&ignoredAtStart, signalNumber);
        return false;
    }
    sigaddset(&noted, signalNumber);
    return true;
}

void catchAlways(int signalNumber, void (*handler)(int)) {
    setAction(signalNumber, handler);
    sigaddset(&noted, signalNumber);
}

}  // namespace

unsigned pendingSignalEvents(unsigned wanted) { return events.load() & wanted; }

unsigned takeSignalEvents(unsigned wanted) { return events.fetch_and(~wanted) & wanted; }

int endingSignal() { return endingSignalNumber.load(); }

void noteHangUp() {
    // A hang-up signal that comes meanwhile names the same.
    int none = 0;
    endingSignalNumber.compare_exchange_strong(none, SIGHUP);
    events.fetch_or(signalEnd);
}

void installSignalHandlers() {
    sigemptyset(&noted);
    sigemptyset(&ignoredAtStart);
    // A refused write to standard output is reported like any device failure,
    // and a file-size limit as a full disk, instead of ending without a word.
    setAction(SIGPIPE, SIG_IGN);
    setAction(SIGXFSZ, SIG_IGN);
    // A run started with hang-ups, interrupts or even SIGTERM ignored keeps them
    // ignored.
    for (int signalNumber : {SIGTERM, SIGHUP, SIGQUIT}) catchUnlessIgnored(signalNumber, noteEnding);
    catchUnlessIgnored(SIGINT, noteInterrupt);
    // Every other signal whose default would end the program on the spot (with
    // the cursor hidden and the file's last block lost) ends it as SIGTERM does.
    // The program's own faults (SIGSEGV, SIGBUS, ...) keep their default: there is
    // no going on after them.
    for (int signalNumber : {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR, SIGSTKFLT, SIGXCPU})
        catchUnlessIgnored(signalNumber, noteEnding);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        catchUnlessIgnored(signalNumber, noteEnding);
    // The terminal's own signals are followed whatever the start left them as.
    catchAlways(SIGWINCH, noteResize);
    catchAlways(SIGCONT, noteContinue);
    // A run started without job control (SIGTSTP ignored) cannot be suspended;
    // Ctrl-Z stays an unusable key there.
    suspendAllowed = catchUnlessIgnored(SIGTSTP, noteSuspend);
}

const sigset_t& notedSignals() { return noted; }

bool suspendIsAllowed() { return suspendAllowed; }

// With the default action back, SIGTSTP stops the process as the shell expects
// (it reports the job as stopped by the terminal's suspend key); raise returns
// once the process is continued. SIGTSTP is let in for it: an entry holds the
// noted signals blocked between its waits (host/wait_host.h).
void stopProcess() {
    setAction(SIGTSTP, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, SIGTSTP);
    sigset_t before;
    sigprocmask(SIG_UNBLOCK, &only, &before);
    (void)raise(SIGTSTP);  // a refusal leaves the run going, as if continued at once
    sigprocmask(SIG_SETMASK, &before, nullptr);
    setAction(SIGTSTP, noteSuspend);
}

void endProcessBySignal(int signalNumber, bool wholeJob) {
    // Whoever started the run with the signal ignored did not want it to end the
    // process (a typed Ctrl-C or a hang-up ended the run instead): the status only.
    if (sigismember(&ignoredAtStart, signalNumber) == 1) std::exit(exitSignalBase + signalNumber);
    setAction(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    if (wholeJob && tcgetpgrp(STDIN_FILENO) == getpgrp())
        (void)kill(0, signalNumber);
    else
        (void)raise(signalNumber);
    // Not reached where the signal ends the process; a system that refuses it
    // still gets the status the shell would have shown.
    std::_Exit(exitSignalBase + signalNumber);
}
