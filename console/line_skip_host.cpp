#include "console/line_skip_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "console/keyboard_host.h"
#include "host/signals.h"
#include "host/wait_host.h"

// One loop over the bytes of the line, up to its end or the cut-off. A terminal
// or a socket gives them one at a time (through readKeyboardByte), so that
// nothing beyond the line is taken. A file, a pipe or a device gives them a piece
// at a time, far faster: the piece is looked at first, then only the bytes up to
// the line's end are taken, where a next reader could still find the others. How
// the input ended is kept by the keyboard host, which every later read asks.

namespace {

constexpr size_t skipPiece = size_t{64} * 1024;
std::array<unsigned char, skipPiece> piece;
size_t skippedSoFar = 0;  // of the line being skipped, across calls cut short by a signal
int peekPipe[2] = {-1, -1};

// Reads exactly `count` bytes that are known to be there.
bool readExactly(int descriptor, unsigned char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t got = read(descriptor, bytes, count);
        if (got > 0) {
            bytes += got;
            count -= static_cast<size_t>(got);
        } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
            return false;
        }
    }
    return true;
}

// The next piece of standard input, looked at without taking it where another
// reader could find it later: a file's at its offset, a pipe's through a copy
// (tee); a device's (/dev/zero and the like) is taken, nobody gets it after. The
// piece's size; 0 at the end; -1 with errno when it cannot be looked at so.
ssize_t lookAhead(mode_t type) {
    if (S_ISREG(type)) {
        const off_t offset = lseek(STDIN_FILENO, 0, SEEK_CUR);
        return offset < 0 ? -1 : pread(STDIN_FILENO, piece.data(), skipPiece, offset);
    }
    if (!S_ISFIFO(type)) return read(STDIN_FILENO, piece.data(), skipPiece);
    if (peekPipe[0] < 0 && pipe2(peekPipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    const ssize_t copied = tee(STDIN_FILENO, peekPipe[1], skipPiece, SPLICE_F_NONBLOCK);
    if (copied <= 0) return copied;
    // The copy must be empty again for the next piece.
    return readExactly(peekPipe[0], piece.data(), static_cast<size_t>(copied)) ? copied : -1;
}

// Takes the first `count` bytes of the piece looked at.
bool take(mode_t type, size_t count) {
    if (S_ISREG(type)) return lseek(STDIN_FILENO, static_cast<off_t>(count), SEEK_CUR) >= 0;
    if (S_ISFIFO(type)) return readExactly(STDIN_FILENO, piece.data(), count);
    return true;
}

}  // namespace

int skipInputLine(size_t limit) {
    struct stat input {};
    const bool known = fstat(STDIN_FILENO, &input) == 0;
    bool byByte = !known || isatty(STDIN_FILENO) ||
                  !(S_ISREG(input.st_mode) || S_ISFIFO(input.st_mode) || S_ISCHR(input.st_mode));
    while (keyboardInputEnd() == 0 && skippedSoFar < limit) {
        if (byByte) {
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
        pollfd ready{STDIN_FILENO, POLLIN, 0};
        if (waitUntilReady(&ready, 1, -1, anySignalEvent) == WaitOutcome::signalled) return keyboardSignalled;
        const ssize_t seen = lookAhead(input.st_mode);
        if (seen == 0) break;
        if (seen < 0) {
            if (errno != EINTR && errno != EAGAIN) byByte = true;
            continue;
        }
        const auto size = static_cast<size_t>(seen);
        size_t end = 0;
        while (end < size && piece[end] != '\n' && piece[end] != 3) ++end;
        const bool lineEnds = end < size;
        if (!take(input.st_mode, lineEnds ? end + 1 : size)) break;
        skippedSoFar += end;
        if (lineEnds) {
            skippedSoFar = 0;
            return piece[end];
        }
    }
    skippedSoFar = 0;
    return endKeyboardInput();
}
