/*
 * Runs writeAll on real descriptors: a non-blocking pipe that a second thread drains, then two
 * targets that refuse the write.
 */
#include "console/output_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>

namespace {

TEST(OutputHost, WriteAllFinishesALargeWriteThroughAPipe) {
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
    EXPECT_EQ(writeAll(fds[1], bytes, &written), 0);
    EXPECT_EQ(written, bytes.size());
    // Closing the write end makes read return 0; without it the reader would block and join would
    // never return.
    close(fds[1]);
    reader.join();
    close(fds[0]);
    EXPECT_EQ(received, bytes);
}

TEST(OutputHost, WriteAllReportsTheFailure) {
    int full = open("/dev/full", O_WRONLY);
    if (full < 0) GTEST_SKIP() << "/dev/full is not available";
    // Starts at 1, so the 0 expected below proves that a failing write stores its count too.
    size_t written = 1;
    EXPECT_EQ(writeAll(full, "text", &written), ENOSPC);
    EXPECT_EQ(written, 0u);
    close(full);

    // By default SIGPIPE would end the test process before write could return EPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    close(fds[0]);
    EXPECT_EQ(writeAll(fds[1], "text", &written), EPIPE);
    close(fds[1]);
}

}  // namespace
