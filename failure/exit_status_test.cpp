/*
 * Checks processEndOf against a table that pairs the facts of an ending with the status, signal
 * and job flag expected. One loop feeds each row through the function, so a new rule needs only a
 * new row.
 */
#include "failure/exit_status.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Rows that leave out the last value expect the signal to go to this process alone.
struct EndCase {
    const char* what;
    EndingFacts facts;
    int exitStatus;
    int bySignal;
    bool toWholeJob = false;
};

// The facts are filled by position: kind, beginning signal, late signal, failed ending, typed
// interrupt. Statuses are 128 plus the signal number, so SIGHUP (1) gives 129 and SIGTERM (15)
// gives 143. SIGUSR1 is written as a sum because its number differs between architectures.
const EndCase endCases[] = {
    {"a normal end", {EndingKind::normalEnd, 0, 0, false}, 0, 0},
    {"a signal while a normal end finished", {EndingKind::normalEnd, 0, SIGTERM, false}, 0, 0},
    {"a normal end whose close was refused", {EndingKind::normalEnd, 0, 0, true}, 1, 0},
    {"a signal bounding a normal end that then failed", {EndingKind::normalEnd, 0, SIGTERM, true}, 143, SIGTERM},
    {"a failure report", {EndingKind::failure, 0, 0, false}, 1, 0},
    {"a failure whose close failed too", {EndingKind::failure, 0, 0, true}, 1, 0},
    {"a signal during a failure's key prompt", {EndingKind::failure, 0, SIGHUP, false}, 129, SIGHUP},
    {"Ctrl-C at an entry", {EndingKind::interruption, 0, 0, false}, 130, SIGINT},
    {"Ctrl-C typed on the raw terminal", {EndingKind::interruption, 0, 0, false, true}, 130, SIGINT, true},
    {"a signal cutting that one's key prompt short", {EndingKind::interruption, 0, SIGHUP, false, true}, 129, SIGHUP},
    {"a signal during the interruption's key prompt", {EndingKind::interruption, 0, SIGTERM, false}, 143, SIGTERM},
    {"SIGTERM", {EndingKind::signal, SIGTERM, 0, false}, 143, SIGTERM},
    {"a hang-up, with a failure while ending", {EndingKind::signal, SIGHUP, SIGTERM, true}, 129, SIGHUP},
    {"SIGUSR1", {EndingKind::signal, SIGUSR1, 0, false}, 128 + SIGUSR1, SIGUSR1},
    {"SIGQUIT, whose default writes a core", {EndingKind::signal, SIGQUIT, 0, false}, 131, 0},
    {"SIGQUIT during a failure's key prompt", {EndingKind::failure, 0, SIGQUIT, false}, 131, 0},
};

TEST(ExitStatus, EachEndingEndsTheProcessAsTheShellShouldSeeIt) {
    for (const EndCase& c : endCases) {
        // Names the row in a failure message, since the expectations below are the same lines for
        // each case.
        SCOPED_TRACE(c.what);
        const ProcessEnd end = processEndOf(c.facts);
        EXPECT_EQ(end.exitStatus, c.exitStatus);
        EXPECT_EQ(end.bySignal, c.bySignal);
        EXPECT_EQ(end.toWholeJob, c.toWholeJob);
    }
}

}  // namespace
