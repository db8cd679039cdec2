#include "agenda_db/file_host.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

int createFile(const char* name, int* descriptor) {
    const int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
    *descriptor = fd;
    return 0;
}

int closeFile(int descriptor) {
    // The descriptor is gone after close returns, whatever it says: retrying
    // could close another file. An interruption loses nothing here, since every
    // byte was handed over before.
    if (close(descriptor) != 0 && errno != EINTR) return errno;
    return 0;
}
