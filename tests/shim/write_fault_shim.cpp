// A preload library of the tests: makes write(2) fail or slow down on cue, where
// no real set-up gives the fault at the moment a test needs it. The environment
// says what to do:
//
//   ZEBLORIN_SHIM_FAIL_CONTAINING=text   the first write to standard output whose
//                                        bytes hold `text` fails with EIO
//   ZEBLORIN_SHIM_SLOW_FILES_MS=n        every write to a file other than the
//                                        standard ones first sleeps n milliseconds
//                                        (a slow disk)
//
// Standard output is whatever file descriptor 1 is, whichever descriptor the
// program writes it through.
#include <dlfcn.h>
#include <sys/stat.h>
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

bool sameFile(int one, int other) {
    struct stat first {};
    struct stat second {};
    return fstat(one, &first) == 0 && fstat(other, &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool isStandardOutput(int descriptor) { return descriptor == STDOUT_FILENO || sameFile(descriptor, STDOUT_FILENO); }

}  // namespace

extern "C" ssize_t write(int descriptor, const void* bytes, size_t count) {
    const bool standardOutput = isStandardOutput(descriptor);
    if (standardOutput && !failedOnce) {
        const char* text = std::getenv("ZEBLORIN_SHIM_FAIL_CONTAINING");
        const std::string_view written(static_cast<const char*>(bytes), count);
        if (text != nullptr && *text != '\0' && written.find(text) != std::string_view::npos) {
            failedOnce = true;
            errno = EIO;
            return -1;
        }
    }
    if (descriptor > STDERR_FILENO && !standardOutput) {
        if (const char* slow = std::getenv("ZEBLORIN_SHIM_SLOW_FILES_MS")) {
            const long milliseconds = std::atol(slow);
            const timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
            nanosleep(&pause, nullptr);
        }
    }
    return realWrite()(descriptor, bytes, count);
}
