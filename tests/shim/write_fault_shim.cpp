// A preload library of the tests: makes write(2) fail or slow down on cue, where
// no real set-up gives the fault at the moment a test needs it. The environment
// says what to do:
//
//   ZEBLORIN_SHIM_FAIL_CONTAINING=text   the first write to standard output whose
//                                        bytes hold `text` fails with EIO
//   ZEBLORIN_SHIM_SLOW_FILES_MS=n        every write to a descriptor above 2 first
//                                        sleeps n milliseconds (a slow disk)
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace {

using WriteCall = ssize_t (*)(int, const void*, size_t);

WriteCall realWrite() {
    static const auto real = reinterpret_cast<WriteCall>(dlsym(RTLD_NEXT, "write"));
    return real;
}

bool failedOnce = false;

}  // namespace

extern "C" ssize_t write(int descriptor, const void* bytes, size_t count) {
    if (descriptor == STDOUT_FILENO && !failedOnce) {
        const char* text = std::getenv("ZEBLORIN_SHIM_FAIL_CONTAINING");
        const std::string_view written(static_cast<const char*>(bytes), count);
        if (text != nullptr && *text != '\0' && written.find(text) != std::string_view::npos) {
            failedOnce = true;
            errno = EIO;
            return -1;
        }
    }
    if (descriptor > STDERR_FILENO) {
        if (const char* slow = std::getenv("ZEBLORIN_SHIM_SLOW_FILES_MS")) {
            const long milliseconds = std::atol(slow);
            const timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
            nanosleep(&pause, nullptr);
        }
    }
    return realWrite()(descriptor, bytes, count);
}
