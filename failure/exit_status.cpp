/*
 * Decides how the process leaves, from the facts its ending gathered: endingSignalOf picks the
 * signal to end by, with 0 for none, and processEndOf turns that into status, signal and job flag.
 */
#include "failure/exit_status.h"

#include <csignal>

namespace {

// A run that cleaned up before it ends has no core worth writing.
bool defaultWritesCore(int signalNumber) { return signalNumber == SIGQUIT || signalNumber == SIGXCPU; }

int endingSignalOf(const EndingFacts& facts) {
    switch (facts.kind) {
    case EndingKind::signal: return facts.signalNumber;
    case EndingKind::interruption: return facts.lateSignal != 0 ? facts.lateSignal : SIGINT;
    case EndingKind::failure: return facts.lateSignal;
    // A late signal counts only once the ending failed: SIGTERM during a clean normal end still
    // gives status 0.
    case EndingKind::normalEnd: return facts.endingFailed ? facts.lateSignal : 0;
    }
    return 0;
}

}  // namespace

ProcessEnd processEndOf(const EndingFacts& facts) {
    const int signalNumber = endingSignalOf(facts);
    if (signalNumber != 0) {
        const int status = exitSignalBase + signalNumber;
        const bool typedInterrupt =
            facts.kind == EndingKind::interruption && facts.lateSignal == 0 && facts.interruptTyped;
        // SIGQUIT yields {131, 0, false}: the status names the signal, yet the process exits.
        return {status, defaultWritesCore(signalNumber) ? 0 : signalNumber, typedInterrupt};
    }
    const bool failed = facts.kind == EndingKind::failure || facts.endingFailed;
    return {failed ? exitFailure : exitNormalEnd, 0, false};
}
