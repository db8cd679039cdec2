// Standard output as one buffer. A screen update is many small pieces (a cursor
// position, a few cells); they are collected here and leave in a few large writes,
// so even the longest listing costs a handful of system calls.
#include "console/output_host.h"

#include <poll.h>
#include <unistd.h>

#include <chrono>

#include "console/console_internal.h"
#include "failure/endings.h"
#include "failure/error_numbers.h"
#include "failure/signals.h"

namespace {

constexpr size_t bufferSize = size_t{64} * 1024;

std::string buffer = [] {
    std::string empty;
    empty.reserve(bufferSize + 4096);
    return empty;
}();
bool outputBroken = false;

using Clock = std::chrono::steady_clock;
constexpr auto progressInterval = std::chrono::milliseconds(250);
Clock::time_point lastFlush = Clock::now();

}  // namespace

std::string& consoleOutputBuffer() { return buffer; }

bool consoleOutputBroken() { return outputBroken; }

int writeAll(int fd, std::string_view bytes, size_t* written) {
    size_t done = 0;
    int error = 0;
    while (done < bytes.size()) {
        ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count > 0) {
            done += static_cast<size_t>(count);
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Standard output may have been left non-blocking by whoever shares it.
            pollfd waitFor{fd, POLLOUT, 0};
            poll(&waitFor, 1, -1);
        } else {
            error = count < 0 ? errno : EIO;
            break;
        }
    }
    if (written) *written = done;
    return error;
}

// Also when a quarter of a second has passed since the last write: a listing held
// up by a slow disk still shows how far it has come, while a fast one leaves in a
// few large writes.
void flushOutputIfFull() {
    if (buffer.size() >= bufferSize || (!buffer.empty() && Clock::now() - lastFlush >= progressInterval)) flushOutput();
}

void flushOutput() {
    checkPendingSignal();
    lastFlush = Clock::now();
    while (!buffer.empty()) {
        if (outputBroken) {
            buffer.clear();
            return;
        }
        // What went out leaves the buffer before a signal is looked at, so that an
        // ending signal (which restores the terminal through this buffer) finds only
        // the unwritten rest.
        size_t written = 0;
        int error = writeAll(1, buffer, &written);
        buffer.erase(0, written);
        if (error == 0) continue;
        if (error == EINTR) {
            checkPendingSignal();
            continue;
        }
        outputBroken = true;
        buffer.clear();
        raiseRunTimeError(errorDeviceFault);
    }
}
