#include "failure/descriptor_host.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "failure/signals.h"

int writeDescriptor(int descriptor, const void* bytes, size_t count, size_t* written) {
    const auto* next = static_cast<const unsigned char*>(bytes);
    size_t done = 0;
    int result = 0;
    while (done < count) {
        const ssize_t stored = write(descriptor, next + done, count - done);
        if (stored > 0) {
            done += static_cast<size_t>(stored);
            // A signal that broke into the write after it had stored some bytes
            // shows only as a short write.
            if (done < count && pendingSignal != 0) {
                result = EINTR;
                break;
            }
        } else if (stored == 0) {
            result = ENOSPC;  // a file system that takes no byte and names no error is full
            break;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd ready{descriptor, POLLOUT, 0};
            if (poll(&ready, 1, -1) < 0 && errno == EINTR) {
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
