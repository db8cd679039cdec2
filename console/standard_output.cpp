#include "console/standard_output.h"

#include <unistd.h>

#include "host/descriptor_host.h"

namespace {

// Standard output as the run writes it: the screen's reader (a terminal, a pipe)
// must never hold a signal up.
WriteTarget standardOutput(unsigned cutShortBy) {
    static const WriteTarget own = ownWriteTargetOf(STDOUT_FILENO, 0);
    WriteTarget target = own;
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
