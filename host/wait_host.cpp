#include "host/wait_host.h"

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <ctime>

#include "host/signals.h"

// The noted signals are blocked for the look at the record and let in by ppoll
// itself, atomically, for the wait: a signal that comes just before the wait ends
// it at once instead of going unseen until the wait ends for another reason.

namespace {

using Clock = std::chrono::steady_clock;

// The mask outside the waits, while SignalsHeldBetweenWaits holds the signals.
bool signalsHeld = false;
sigset_t maskOutsideHold;

}  // namespace

SignalsHeldBetweenWaits::SignalsHeldBetweenWaits() {
    if (signalsHeld) return;
    sigprocmask(SIG_BLOCK, &notedSignals(), &maskOutsideHold);
    signalsHeld = true;
    outermost = true;
}

SignalsHeldBetweenWaits::~SignalsHeldBetweenWaits() {
    if (!outermost) return;
    signalsHeld = false;
    sigprocmask(SIG_SETMASK, &maskOutsideHold, nullptr);
}

WaitOutcome waitUntilReady(pollfd* descriptors, int count, int milliseconds, unsigned cutShortBy) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    sigset_t outside;
    if (signalsHeld)
        outside = maskOutsideHold;
    else
        sigprocmask(SIG_BLOCK, &notedSignals(), &outside);
    WaitOutcome outcome = WaitOutcome::timedOut;
    for (;;) {
        if (pendingSignalEvents(cutShortBy) != 0) {
            outcome = WaitOutcome::signalled;
            break;
        }
        timespec left{};
        if (milliseconds >= 0) {
            const auto rest = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
            if (rest <= 0) break;
            left.tv_sec = static_cast<time_t>(rest / 1000000000);
            left.tv_nsec = static_cast<long>(rest % 1000000000);
        }
        const int ready = ppoll(descriptors, static_cast<nfds_t>(count), milliseconds >= 0 ? &left : nullptr, &outside);
        if (ready > 0) {
            outcome = WaitOutcome::ready;
            break;
        }
        if (ready == 0) break;
        // EINTR: a signal came; the record tells whether it is one of the caller's.
        // Any other error: the descriptor's own call will tell what is wrong.
        if (errno != EINTR && errno != EAGAIN) {
            outcome = WaitOutcome::ready;
            break;
        }
    }
    if (!signalsHeld) sigprocmask(SIG_SETMASK, &outside, nullptr);
    return outcome;
}
