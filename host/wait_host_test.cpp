#include "host/wait_host.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "host/signals.h"

namespace {

using Clock = std::chrono::steady_clock;

// A signal noted before the wait is not slept through, and one the caller did not
// name does not end it.
TEST(WaitHost, OnlyTheNamedEventsCutAWaitShort) {
    (void)takeSignalEvents(anySignalEvent);
    noteHangUp();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pollfd input{fds[0], POLLIN, 0};
    EXPECT_EQ(waitUntilReady(&input, 1, -1, signalEnd), WaitOutcome::signalled);
    const auto start = Clock::now();
    EXPECT_EQ(waitUntilReady(&input, 1, 50, signalInterrupt), WaitOutcome::timedOut);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(45));
    EXPECT_EQ(takeSignalEvents(anySignalEvent), static_cast<unsigned>(signalEnd));
    ASSERT_EQ(write(fds[1], "k", 1), 1);
    EXPECT_EQ(waitUntilReady(&input, 1, -1, anySignalEvent), WaitOutcome::ready);
    close(fds[0]);
    close(fds[1]);
}

// A signal that comes while the wait sleeps ends it at once, and the mask the
// wait found is the one it leaves.
TEST(WaitHost, ASignalDuringTheWaitEndsItAtOnce) {
    installSignalHandlers();
    (void)takeSignalEvents(anySignalEvent);
    sigset_t before;
    sigprocmask(SIG_SETMASK, nullptr, &before);
    std::thread([waiter = pthread_self()] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pthread_kill(waiter, SIGWINCH);
    }).detach();
    const auto start = Clock::now();
    EXPECT_EQ(waitUntilReady(nullptr, 0, 5000, signalResize), WaitOutcome::signalled);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(takeSignalEvents(anySignalEvent), static_cast<unsigned>(signalResize));
    sigset_t after;
    sigprocmask(SIG_SETMASK, nullptr, &after);
    EXPECT_EQ(sigismember(&after, SIGWINCH), sigismember(&before, SIGWINCH));
}

}  // namespace
