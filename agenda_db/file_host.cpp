#include "agenda_db/file_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "failure/signals.h"

int createFile(const char* name, int* descriptor) {
    int fd;
    do {
        fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    *descriptor = fd;
    return 0;
}

int writeAll(int descriptor, const unsigned char* bytes, size_t count, size_t* stored) {
    *stored = 0;
    while (*stored < count) {
        ssize_t written = write(descriptor, bytes + *stored, count - *stored);
        if (written < 0) {
            if (errno == EINTR) {
                checkPendingSignal();
                continue;
            }
            return errno;
        }
        // A file system that takes no byte and names no error is full.
        if (written == 0) return ENOSPC;
        *stored += static_cast<size_t>(written);
    }
    return 0;
}

int closeFile(int descriptor) {
    // The descriptor is gone after close returns, whatever it says: retrying
    // could close another file. An interruption loses nothing here, since every
    // byte was handed over before.
    if (close(descriptor) != 0 && errno != EINTR) return errno;
    return 0;
}
