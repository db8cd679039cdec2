#include "console/line_skip_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "console/keyboard_host.h"
#include "failure/signals.h"
#include "failure/wait_host.h"

// The rest of an over-long line is read past in large pieces where standard input
// is a file or a pipe, a byte at a time elsewhere (through readKeyboardByte), and
// never beyond the line's end where a next reader could still find the bytes
// behind it. How the input ended is kept by the keyboard host, which every later
// read asks.

namespace {

constexpr size_t skipPiece = size_t{64} * 1024;
std::array<unsigned char, skipPiece> skipBuffer;
size_t skippedSoFar = 0;  // of the line being skipped, across calls cut short by a signal
int peekPipe[2] = {-1, -1};

// Where the line end lies in the piece: its index, or `count` when it is not there.
size_t lineEndIn(const unsigned char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] == '\n' || bytes[i] == 3) return i;
    }
    return count;
}

// Waits until standard input can be read (or read will tell why not); false when
// a signal event came first.
bool waitForInput() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return waitUntilReady(&input, 1, -1, anySignalEvent) != WaitOutcome::signalled;
}

enum class Skip { lineEnd, more, ended, byByte };

// One piece of a pipe: its bytes are looked at through a copy (tee) that takes
// nothing from it, and then exactly the bytes up to the line end are read.
Skip skipInPipe(int* found) {
    if (peekPipe[0] < 0 && pipe2(peekPipe, O_CLOEXEC | O_NONBLOCK) != 0) return Skip::byByte;
    const ssize_t copied = tee(STDIN_FILENO, peekPipe[1], skipPiece, SPLICE_F_NONBLOCK);
    if (copied < 0) return errno == EINTR || errno == EAGAIN ? Skip::more : Skip::byByte;
    if (copied == 0) return Skip::ended;
    const ssize_t seen = read(peekPipe[0], skipBuffer.data(), static_cast<size_t>(copied));
    if (seen <= 0) return Skip::byByte;
    const auto size = static_cast<size_t>(seen);
    while (read(peekPipe[0], skipBuffer.data() + size, skipPiece - size) > 0) {
    }  // nothing should be left; the copy must be empty for the next piece
    const size_t end = lineEndIn(skipBuffer.data(), size);
    const size_t take = end == size ? size : end + 1;
    size_t taken = 0;
    while (taken < take) {
        const ssize_t count = read(STDIN_FILENO, skipBuffer.data() + taken, take - taken);
        if (count > 0) {
            taken += static_cast<size_t>(count);
        } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
            return Skip::ended;
        }
    }
    skippedSoFar += end == size ? size : end;
    if (end == size) return Skip::more;
    *found = skipBuffer[end];
    return Skip::lineEnd;
}

// A device that is not a terminal (/dev/zero and the like) has no position to
// keep for a next reader: it is read in whole pieces. *unread tells how many
// bytes of the piece lie behind the line end.
Skip skipInDevice(int* found, size_t* unread = nullptr) {
    const ssize_t count = read(STDIN_FILENO, skipBuffer.data(), skipPiece);
    if (count < 0) return errno == EINTR || errno == EAGAIN ? Skip::more : Skip::ended;
    if (count == 0) return Skip::ended;
    const auto size = static_cast<size_t>(count);
    const size_t end = lineEndIn(skipBuffer.data(), size);
    skippedSoFar += end;
    if (end == size) return Skip::more;
    *found = skipBuffer[end];
    if (unread) *unread = size - end - 1;
    return Skip::lineEnd;
}

// One piece of a regular file: read ahead as a device is, then the offset is set
// back to just behind the line end, so the file's next reader starts there.
Skip skipInFile(int* found) {
    size_t unread = 0;
    const Skip outcome = skipInDevice(found, &unread);
    if (outcome == Skip::lineEnd) lseek(STDIN_FILENO, -static_cast<off_t>(unread), SEEK_CUR);
    return outcome;
}

}  // namespace

int skipInputLine(size_t limit) {
    struct stat input {};
    const bool known = fstat(STDIN_FILENO, &input) == 0;
    bool byByte = !known || isatty(STDIN_FILENO) ||
                  !(S_ISREG(input.st_mode) || S_ISFIFO(input.st_mode) || S_ISCHR(input.st_mode));
    while (keyboardInputEnd() == 0) {
        if (skippedSoFar >= limit) break;
        if (byByte) {
            // A terminal, a socket: a byte at a time, so that nothing beyond the
            // line is taken.
            const int byte = readKeyboardByte(-1);
            if (byte == keyboardSignalled || byte == keyboardHungUp) return byte;
            if (byte < 0) break;
            if (byte == '\n' || byte == 3) {
                skippedSoFar = 0;
                return byte;
            }
            ++skippedSoFar;
            continue;
        }
        if (!waitForInput()) return keyboardSignalled;
        int found = 0;
        Skip skip = S_ISREG(input.st_mode)    ? skipInFile(&found)
                    : S_ISFIFO(input.st_mode) ? skipInPipe(&found)
                                              : skipInDevice(&found);
        if (skip == Skip::lineEnd) {
            skippedSoFar = 0;
            return found;
        }
        if (skip == Skip::ended) break;
        if (skip == Skip::byByte) byByte = true;
    }
    skippedSoFar = 0;
    return endKeyboardInput();
}
