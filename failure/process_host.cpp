#include "failure/process_host.h"

#include <sys/utsname.h>
#include <unistd.h>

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
