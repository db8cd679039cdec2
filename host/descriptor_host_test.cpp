#include "host/descriptor_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include "host/signals.h"

namespace {

TEST(DescriptorHost, WriteFinishesALargeWriteThroughANonBlockingPipe) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Non-blocking, so that the pipe fills and the writer must wait for the reader.
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    std::string bytes(1 << 20, 'z');
    std::string received;
    std::thread reader([&] {
        char chunk[4096];
        ssize_t count;
        while ((count = read(fds[0], chunk, sizeof chunk)) > 0) received.append(chunk, static_cast<size_t>(count));
    });
    size_t written = 0;
    EXPECT_EQ(writeDescriptor(writeTargetOf(fds[1], signalsAnsweredAnywhere), bytes.data(), bytes.size(), &written), 0);
    EXPECT_EQ(written, bytes.size());
    close(fds[1]);
    reader.join();
    close(fds[0]);
    EXPECT_EQ(received, bytes);
}

TEST(DescriptorHost, WriteReportsTheRefusal) {
    int full = open("/dev/full", O_WRONLY);
    if (full < 0) GTEST_SKIP() << "/dev/full is not available";
    size_t written = 1;
    EXPECT_EQ(writeDescriptor(writeTargetOf(full, signalsAnsweredAnywhere), "text", 4, &written), ENOSPC);
    EXPECT_EQ(written, 0u);
    close(full);

    std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    EXPECT_EQ(writeDescriptor(writeTargetOf(fds[1], signalsAnsweredAnywhere), "text", 4, &written), EPIPE);
    close(fds[1]);
}

// A pipe that takes no more: the write waits for its reader.
struct FullPipe {
    int fds[2] = {-1, -1};
    FullPipe() {
        EXPECT_EQ(pipe(fds), 0);
        fcntl(fds[1], F_SETFL, O_NONBLOCK);
        const std::string filler(size_t{1} << 20, 'f');
        while (write(fds[1], filler.data(), filler.size()) > 0) {
        }
        fcntl(fds[1], F_SETFL, 0);
    }
    ~FullPipe() {
        close(fds[0]);
        close(fds[1]);
        (void)takeSignalEvents(anySignalEvent);
    }
};

// An ending signal that comes while a write waits for its reader is handed back to
// the caller, with what went out before it, so that the caller can answer it.
TEST(DescriptorHost, WriteGivesBackAnInterruption) {
    installSignalHandlers();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string bytes(size_t{1} << 20, 'z');  // more than the pipe holds
    ualarm(100000, 0);
    size_t written = 0;
    EXPECT_EQ(writeDescriptor(writeTargetOf(fds[1], signalsAnsweredAnywhere), bytes.data(), bytes.size(), &written),
              EINTR);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, bytes.size());
    EXPECT_EQ(takeSignalEvents(anySignalEvent), static_cast<unsigned>(signalEnd));
    EXPECT_EQ(endingSignal(), SIGALRM);
    close(fds[0]);
    close(fds[1]);
}

// A signal noted just before the write is not slept through: the write does not
// wait at all. The interrupt key, which only a key wait reads, does not cut it short,
// and neither does anything for a write that nobody is left to answer for.
TEST(DescriptorHost, AnEventNotedBeforeTheWriteCutsItShortAtOnce) {
    FullPipe full;
    noteHangUp();
    size_t written = 1;
    EXPECT_EQ(writeDescriptor(writeTargetOf(full.fds[1], signalsAnsweredAnywhere), "x", 1, &written), EINTR);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(takeSignalEvents(signalEnd), static_cast<unsigned>(signalEnd));

    limitWriteWaits(50);
    noteHangUp();
    EXPECT_EQ(writeDescriptor(writeTargetOf(full.fds[1], 0), "x", 1, &written), ETIMEDOUT);
    limitWriteWaits(-1);
}

// The terminal's own events are for the console to answer: a write that only an
// ending signal cuts short (the file's) goes on through them, instead of coming
// back for an answer it would not get, and they stay noted for the console.
TEST(DescriptorHost, TheTerminalsEventsDoNotCutTheFilesWriteShort) {
    installSignalHandlers();
    FullPipe full;
    ASSERT_EQ(raise(SIGWINCH), 0);
    limitWriteWaits(50);
    size_t written = 1;
    EXPECT_EQ(writeDescriptor(writeTargetOf(full.fds[1], signalsAnsweredAnywhere), "x", 1, &written), ETIMEDOUT);
    limitWriteWaits(-1);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(takeSignalEvents(terminalSignalEvents), static_cast<unsigned>(signalResize));
}

}  // namespace
