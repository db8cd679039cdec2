// Standard output as one buffer. A screen update is many small pieces (a cursor
// position, a few cells); they are collected here and leave in a few large writes,
// so even the longest listing costs a handful of system calls.
#include "console/output_buffer.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "failure/descriptor_host.h"

namespace {

constexpr size_t bufferSize = size_t{64} * 1024;
// A terminal draws what it is given while the program goes on; a piece this size
// keeps it busy without a system call for every line.
constexpr size_t terminalPiece = size_t{4} * 1024;

std::string buffer = [] {
    std::string empty;
    empty.reserve(bufferSize + 4096);
    return empty;
}();
bool outputBroken = false;

using Clock = std::chrono::steady_clock;
constexpr auto progressInterval = std::chrono::milliseconds(250);
Clock::time_point lastFlush = Clock::now();
// The clock is read only every few operations: a listing line is five of them, and
// the file goes out a block for about every ten lines, so a slow disk still lets the
// listing out within a fraction of one block's write after the quarter of a second.
constexpr int operationsPerClockRead = 8;
int operationsUntilClockRead = operationsPerClockRead;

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

bool consoleOutputBroken() { return outputBroken; }

// Also when a quarter of a second has passed since the last write: a listing held
// up by a slow disk still shows how far it has come, while a fast one leaves in a
// few large writes.
bool flushIsDue(bool screenWaiting, bool forTerminal) {
    if (buffer.size() >= (forTerminal ? terminalPiece : bufferSize)) return true;
    if ((buffer.empty() && !screenWaiting) || --operationsUntilClockRead > 0) return false;
    operationsUntilClockRead = operationsPerClockRead;
    return Clock::now() - lastFlush >= progressInterval;
}

int flushOutput(unsigned cutShortBy) {
    lastFlush = Clock::now();
    if (outputBroken) {
        buffer.clear();
        return 0;
    }
    // What went out leaves the buffer whatever the outcome, so that a signal
    // answered now (a repaint, an ending's restore) finds only the unwritten rest.
    size_t written = 0;
    const int error = writeDescriptor(standardOutput(cutShortBy), buffer.data(), buffer.size(), &written);
    buffer.erase(0, written);
    if (error == 0 || error == EINTR) return error;
    outputBroken = true;
    buffer.clear();
    return error;
}

void writePendingDespiteRefusal() {
    size_t written = 0;
    (void)writeDescriptor(standardOutput(0), buffer.data(), buffer.size(), &written);
    buffer.clear();
}
