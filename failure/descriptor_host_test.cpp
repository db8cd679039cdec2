#include "failure/descriptor_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include "failure/signals.h"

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
    EXPECT_EQ(writeDescriptor(fds[1], bytes.data(), bytes.size(), &written), 0);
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
    EXPECT_EQ(writeDescriptor(full, "text", 4, &written), ENOSPC);
    EXPECT_EQ(written, 0u);
    close(full);

    std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    EXPECT_EQ(writeDescriptor(fds[1], "text", 4, &written), EPIPE);
    close(fds[1]);
}

// An ending signal that breaks into a blocked write is handed back to the caller,
// with what went out before it, so that the caller can act on it.
TEST(DescriptorHost, WriteGivesBackAnInterruption) {
    struct sigaction action {};
    action.sa_handler = [](int signalNumber) { pendingSignal = signalNumber; };
    sigemptyset(&action.sa_mask);
    struct sigaction previous {};
    sigaction(SIGALRM, &action, &previous);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string bytes(size_t{1} << 20, 'z');  // more than the pipe holds
    ualarm(100000, 0);
    size_t written = 0;
    EXPECT_EQ(writeDescriptor(fds[1], bytes.data(), bytes.size(), &written), EINTR);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, bytes.size());
    close(fds[0]);
    close(fds[1]);
    sigaction(SIGALRM, &previous, nullptr);
    pendingSignal = 0;
}

}  // namespace
