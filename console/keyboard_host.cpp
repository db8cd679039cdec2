#include "console/keyboard_host.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "failure/signals.h"
#include "failure/wait_host.h"

// Raw mode for the whole run: the entry does its own echo and editing, reads Enter
// as CR (ICRNL off) and Ctrl-C as byte 3 (ISIG off), so the interrupt key acts only
// while an entry reads it. Output processing is off as well; the screen sends its
// own CR LF and positioning. The settings are applied and given back without
// flushing the input (TCSANOW, TCSADRAIN): keys typed before the program was ready
// go to its first entry, and keys typed after its last entry are left to whatever
// reads the terminal next.
//
// Every wait goes through failure/wait_host.h: it sleeps until a byte comes, its
// time runs out or a signal asks for an answer, with no window in which a signal
// could go unseen.

namespace {

termios savedSettings;
termios rawSettings;
bool rawIsOn = false;

// How standard input ended: it stays so, every later read gives the same.
int inputEnd = 0;  // 0 while it goes on; keyboardEnded or keyboardHungUp after

enum class Wait { readable, hungUp, timedOut, signalled };

// Waits until fd 0 can be read (or read will tell why not).
Wait waitReadable(int milliseconds) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    switch (waitUntilReady(&input, 1, milliseconds, anySignalEvent)) {
    case WaitOutcome::ready: return (input.revents & POLLHUP) != 0 ? Wait::hungUp : Wait::readable;
    case WaitOutcome::timedOut: return Wait::timedOut;
    case WaitOutcome::signalled: return Wait::signalled;
    }
    return Wait::readable;
}

}  // namespace

bool startRawKeyboard() {
    if (rawIsOn || !isatty(STDIN_FILENO)) return rawIsOn;
    if (tcgetattr(STDIN_FILENO, &savedSettings) != 0) return false;
    termios raw = savedSettings;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSANOW keeps what was typed before the program was ready: the first entry gets it.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
    rawSettings = raw;
    rawIsOn = true;
    return true;
}

bool rawKeyboardIsOn() { return rawIsOn; }

// Whoever had the terminal while the program was stopped may have changed it.
void reapplyRawKeyboard() {
    if (rawIsOn) tcsetattr(STDIN_FILENO, TCSANOW, &rawSettings);
}

void restoreRawKeyboard() {
    if (!rawIsOn) return;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &savedSettings);
    rawIsOn = false;
}

// The next byte, read one at a time, so that whatever follows the last entry
// (keys typed ahead, further lines of a shared input) stays for whoever reads next.
//
// A terminal that hangs up reads as ended (or fails with EIO) a moment before the
// hang-up signal arrives. In raw mode no key reads as an end, so an end there is
// the hang-up; in the terminal's own line mode Ctrl-D ends the input too, and
// only the poll's POLLHUP beside it tells the two apart. (A pipe whose writer has
// gone polls the same way: the caller knows which one standard input is.)
int readKeyboardByte(int milliseconds) {
    while (inputEnd == 0) {
        const Wait wait = waitReadable(milliseconds);
        if (wait == Wait::timedOut) return keyboardTimedOut;
        if (wait == Wait::signalled) return keyboardSignalled;
        uint8_t byte = 0;
        const ssize_t count = read(STDIN_FILENO, &byte, 1);
        if (count == 1) return byte;
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        const bool failed = count < 0 && errno == EIO;
        inputEnd = rawIsOn || failed || wait == Wait::hungUp ? keyboardHungUp : keyboardEnded;
    }
    return inputEnd;
}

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
    while (inputEnd == 0) {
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
        if (waitReadable(-1) == Wait::signalled) return keyboardSignalled;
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
    if (inputEnd == 0) inputEnd = keyboardEnded;
    return inputEnd;
}

void discardTypedKeys() {
    if (!rawIsOn) return;
    tcflush(STDIN_FILENO, TCIFLUSH);
}

bool pauseMilliseconds(int milliseconds) {
    return waitUntilReady(nullptr, 0, milliseconds, signalEnd) != WaitOutcome::signalled;
}
