#include "host/descriptor_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

#include "host/signals.h"
#include "host/wait_host.h"

// A write to a pipe or a terminal blocks while its reader does not read, and a
// signal that came just before it would go unseen until the reader goes on. So
// the run's own targets are written non-blocking, and waited for (with the signals
// let in, host/wait_host.h) only when they take nothing. A blocking one is
// waited for before each piece, and then given no more than it can take at once:
// a pipe that polls writable has room for a page, and so, as a rule, has a terminal.

namespace {

using Clock = std::chrono::steady_clock;

int waitLimit = -1;  // milliseconds; -1 while writes may wait as long as it takes

constexpr size_t readyPiece = 4096;
// Once the waits are limited, a piece small enough for any terminal that polls
// writable, so that the write itself cannot outlast the limit.
constexpr size_t limitedPiece = 256;

// Waits until the target can take bytes: 0, EINTR for a signal event that cuts the
// write short, or ETIMEDOUT once the deadline has passed.
int waitWritable(const WriteTarget& target, Clock::time_point deadline) {
    int milliseconds = -1;
    if (waitLimit >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return ETIMEDOUT;
        milliseconds = static_cast<int>(left);
    }
    pollfd ready{target.descriptor, POLLOUT, 0};
    switch (waitUntilReady(&ready, 1, milliseconds, target.cutShortBy)) {
    case WaitOutcome::ready: return 0;  // writable, or the write will tell what is wrong
    case WaitOutcome::timedOut: return ETIMEDOUT;
    case WaitOutcome::signalled: return EINTR;
    }
    return 0;
}

}  // namespace

namespace {

bool isStorage(const struct stat& status) { return S_ISREG(status.st_mode) || S_ISBLK(status.st_mode); }

}  // namespace

WriteTarget writeTargetOf(int descriptor, unsigned cutShortBy) {
    struct stat status {};
    const bool storage = fstat(descriptor, &status) == 0 && isStorage(status);
    const int flags = fcntl(descriptor, F_GETFL);
    const bool nonBlocking = flags >= 0 && (flags & O_NONBLOCK) != 0;
    return {descriptor, !storage && !nonBlocking, cutShortBy};
}

WriteTarget ownWriteTargetOf(int descriptor, unsigned cutShortBy) {
    struct stat status {};
    const int flags = fcntl(descriptor, F_GETFL);
    const bool writable = flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
    // Never more than the descriptor allows: one left open for reading only stays
    // refused.
    if (writable && fstat(descriptor, &status) == 0 && (S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode))) {
        // The same pipe or device, opened once more; a pipe whose reader is gone
        // refuses, and a socket cannot be opened so at all.
        const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
        const int own = open(self.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (own >= 0) return {own, false, cutShortBy};
    }
    return writeTargetOf(descriptor, cutShortBy);
}

void limitWriteWaits(int milliseconds) { waitLimit = milliseconds; }

namespace {

// Writes at the file's position, or at `offset` when it is not negative.
ssize_t writeOnce(int descriptor, const void* bytes, size_t count, off_t offset) {
    return offset < 0 ? write(descriptor, bytes, count) : pwrite(descriptor, bytes, count, offset);
}

// The one write loop: at the file's position (offset -1), or from `offset` on.
int writeLoop(const WriteTarget& target, const void* bytes, size_t count, off_t offset, size_t* written) {
    const auto* next = static_cast<const unsigned char*>(bytes);
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitLimit);
    size_t done = 0;
    int result = 0;
    const bool mustWait = target.waitBeforeWrite;
    while (done < count) {
        size_t piece = count - done;
        if (mustWait) {
            result = waitWritable(target, deadline);
            if (result != 0) break;
            piece = std::min(piece, waitLimit >= 0 ? limitedPiece : readyPiece);
        }
        const off_t at = offset < 0 ? offset : offset + static_cast<off_t>(done);
        const ssize_t stored = writeOnce(target.descriptor, next + done, piece, at);
        if (stored > 0) {
            done += static_cast<size_t>(stored);
        } else if (stored == 0) {
            result = ENOSPC;  // a file system that takes no byte and names no error is full
            break;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Full: waited for until the reader takes more.
            result = waitWritable(target, deadline);
            if (result != 0) break;
        } else if (errno == EINTR && target.cutShortBy == 0) {
            continue;
        } else {
            result = errno;
            break;
        }
    }
    *written = done;
    return result;
}

}  // namespace

int writeDescriptor(const WriteTarget& target, const void* bytes, size_t count, size_t* written) {
    return writeLoop(target, bytes, count, -1, written);
}

int writeDescriptorAt(const WriteTarget& target, const void* bytes, size_t count, off_t offset, size_t* written) {
    return writeLoop(target, bytes, count, offset, written);
}

bool writeBestEffort(int descriptor, std::string_view bytes) {
    size_t written = 0;
    return writeDescriptor(writeTargetOf(descriptor, 0), bytes.data(), bytes.size(), &written) == 0;
}

bool descriptorIsTerminal(int descriptor) { return isatty(descriptor) == 1; }

bool terminalAddsCarriageReturn(int descriptor) {
    termios settings{};
    return tcgetattr(descriptor, &settings) == 0 && (settings.c_oflag & OPOST) != 0 && (settings.c_oflag & ONLCR) != 0;
}
