#pragma once

#include <poll.h>

// The one way the program waits: for a descriptor, or for time to pass, with the
// noted signals (host/signals.h) let in only while it waits. A signal can then
// never slip in between a look at the record and a wait that would sleep through
// it, and a waiting program makes no system call until something happens.

enum class WaitOutcome {
    ready,      // a descriptor is ready (or has failed: its revents tell)
    timedOut,   // the time ran out
    signalled,  // one of the events the caller named is pending (nothing was waited for)
};

// Waits until one of `count` descriptors is ready, `milliseconds` have passed (-1:
// no limit; with count 0 a plain pause), or one of `cutShortBy` (SignalEvent bits)
// is pending. Other signals are let in and answered later; the wait goes on.
WaitOutcome waitUntilReady(pollfd* descriptors, int count, int milliseconds, unsigned cutShortBy);

// While one lives, the noted signals stay blocked between the waits, not only for
// each look at the record: an entry waits once for every key, and this spares each
// wait two changes of the mask. A signal that comes between two waits is held back
// until the next one, which it then ends at once; the code between them only draws
// what was typed. Nested ones leave it to the outermost.
class SignalsHeldBetweenWaits {
public:
    SignalsHeldBetweenWaits();
    ~SignalsHeldBetweenWaits();
    SignalsHeldBetweenWaits(const SignalsHeldBetweenWaits&) = delete;
    SignalsHeldBetweenWaits& operator=(const SignalsHeldBetweenWaits&) = delete;

private:
    bool outermost = false;
};
