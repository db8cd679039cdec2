#include "failure/descriptor_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "failure/signals.h"

namespace {

using Clock = std::chrono::steady_clock;

int waitLimit = -1;  // milliseconds; -1 while writes may wait as long as it takes

// A terminal takes a piece this small without blocking once poll says it can take
// more, and so does a pipe; larger writes could block past the limit.
constexpr size_t limitedPiece = 256;

// Waits until the descriptor can take bytes, or the deadline has passed.
int waitWritable(int descriptor, Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return ETIMEDOUT;
    pollfd ready{descriptor, POLLOUT, 0};
    const int outcome = poll(&ready, 1, static_cast<int>(left));
    if (outcome == 0) return ETIMEDOUT;
    if (outcome < 0 && errno == EINTR) return EINTR;
    return 0;  // writable, or the write will tell what is wrong
}

}  // namespace

void limitWriteWaits(int milliseconds) { waitLimit = milliseconds; }

int writeDescriptor(int descriptor, const void* bytes, size_t count, size_t* written) {
    const auto* next = static_cast<const unsigned char*>(bytes);
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitLimit);
    size_t done = 0;
    int result = 0;
    while (done < count) {
        size_t piece = count - done;
        if (waitLimit >= 0) {
            result = waitWritable(descriptor, deadline);
            if (result != 0) break;
            piece = std::min(piece, limitedPiece);
        }
        const ssize_t stored = write(descriptor, next + done, piece);
        if (stored > 0) {
            done += static_cast<size_t>(stored);
            // A signal that broke into the write after it had stored some bytes
            // shows only as a short write. (Once the waits are limited, an ending
            // is under way and would only call again: the limit bounds the write.)
            if (done < count && pendingSignal != 0 && waitLimit < 0) {
                result = EINTR;
                break;
            }
        } else if (stored == 0) {
            result = ENOSPC;  // a file system that takes no byte and names no error is full
            break;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd ready{descriptor, POLLOUT, 0};
            if (waitLimit < 0 && poll(&ready, 1, -1) < 0 && errno == EINTR) {
                result = EINTR;
                break;
            }
        } else {
            result = errno;
            break;
        }
    }
    *written = done;
    return result;
}

bool writeBestEffort(int descriptor, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        size_t written = 0;
        const int error = writeDescriptor(descriptor, bytes.data() + done, bytes.size() - done, &written);
        done += written;
        if (error != 0 && error != EINTR) return false;
    }
    return true;
}

bool descriptorIsTerminal(int descriptor) { return isatty(descriptor) == 1; }
