// Standard output as one buffer. A screen update is many small pieces (a cursor
// position, a few cells); they are collected here and leave in a few large writes,
// so even the longest listing costs a handful of system calls.
#include "console/output_buffer.h"

#include <unistd.h>

#include "failure/descriptor_host.h"

namespace {

std::string buffer = [] {
    std::string empty;
    empty.reserve(size_t{68} * 1024);
    return empty;
}();

// Standard output as the run writes it: the screen's reader (a terminal, a pipe)
// must never hold a signal up.
WriteTarget standardOutput(unsigned cutShortBy) {
    static const WriteTarget own = ownWriteTargetOf(STDOUT_FILENO, 0);
    WriteTarget target = own;
    target.cutShortBy = cutShortBy;
    return target;
}

}  // namespace

std::string& consoleOutputBuffer() { return buffer; }

int flushOutput(unsigned cutShortBy) {
    // What went out leaves the buffer whatever the outcome, so that a signal
    // answered now (a repaint, an ending's restore) finds only the unwritten rest.
    size_t written = 0;
    const int error = writeDescriptor(standardOutput(cutShortBy), buffer.data(), buffer.size(), &written);
    buffer.erase(0, written);
    return error;
}

void writePendingWhateverHappened() {
    size_t written = 0;
    (void)writeDescriptor(standardOutput(0), buffer.data(), buffer.size(), &written);
    buffer.clear();
}
