#include "console/standard_output.h"

#include <unistd.h>

#include "host/descriptor_host.h"

namespace {

// Standard output as the run writes it: the screen's reader (a terminal, a pipe)
// must never hold a signal up.
WriteTarget standardOutput(unsigned cutShortBy) {
    // Taken at the first write and kept for the run: where a reader paces standard
    // output, an open file of its own, non-blocking (host/descriptor_host.h,
    // ownWriteTargetOf). One value of its own, the host's: the terminal session
    // only makes the bytes that go through it, and calls nothing of the system, so
    // that its tests hold it to a byte sink.
    static const WriteTarget ownStandardOutput = ownWriteTargetOf(STDOUT_FILENO, 0);
    WriteTarget target = ownStandardOutput;
    target.cutShortBy = cutShortBy;
    return target;
}

}  // namespace

int writeStandardOutput(std::string_view bytes, unsigned cutShortBy, size_t* written) {
    *written = 0;
    return writeDescriptor(standardOutput(cutShortBy), bytes.data(), bytes.size(), written);
}

void writeStandardOutputWhateverHappened(std::string_view bytes) {
    size_t written = 0;
    (void)writeDescriptor(standardOutput(0), bytes.data(), bytes.size(), &written);
}
