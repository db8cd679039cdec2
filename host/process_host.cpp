#include "host/process_host.h"

#include <fcntl.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

const char* systemRelease() {
    static struct utsname names;
    if (uname(&names) != 0) return "";
    return names.release;
}

const char* const* environmentEntries() { return environ; }

bool memoryAvailable(size_t bytes) {
    // Held in a volatile so that the compiler cannot drop the request as unused.
    void* volatile probe = std::malloc(bytes);
    if (probe == nullptr) return false;
    std::free(probe);
    return true;
}

void occupyClosedStandardDescriptors() {
    // Checked in order: open gives the lowest free descriptor, which is then the
    // one just found closed.
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
        const int opened = open("/dev/null", O_RDONLY);
        if (opened >= 0 && opened != descriptor) {
            dup2(opened, descriptor);
            close(opened);
        }
    }
}

int setStandardOutputAside() {
    const int aside = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (aside < 0) return -1;
    if (dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        close(aside);
        return -1;
    }
    return aside;
}

int copyOfDescriptor(int descriptor) { return fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1); }
