#include "failure/process_host.h"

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

bool descriptorIsTerminal(int descriptor) { return isatty(descriptor) == 1; }

void writeRaw(int descriptor, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<size_t>(written);
    }
}

bool memoryAvailable(size_t bytes) {
    // Held in a volatile so that the compiler cannot drop the request as unused.
    void* volatile probe = std::malloc(bytes);
    if (probe == nullptr) return false;
    std::free(probe);
    return true;
}
