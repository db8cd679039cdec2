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

#include "host/signals.h"
#include "host/wait_host.h"

// Raw mode for the whole run: the entry does its own echo and editing, reads Enter
// as CR (ICRNL off) and Ctrl-C as byte 3 (ISIG off), so the interrupt key acts only
// while an entry reads it. Output processing is off as well; the screen sends its
// own CR LF and positioning. Between entries nothing reads the keyboard, so the
// suspend and interrupt keys are left to the terminal (ISIG on, NOFLSH, so that
// the other keys typed ahead and the output stay when it sends the signal): the
// suspension then takes the path of any SIGTSTP, and the interrupt, which only an
// entry reads, leaves nothing in the input for whatever reads the terminal after
// the run. The quit character stays switched off, a byte in the input: its signal
// would end the run. The settings are applied and given back without flushing the
// input (TCSANOW, TCSADRAIN): keys typed before the program was ready go to its
// first entry, and keys typed after its last entry are left to whatever reads the
// terminal next.
//
// Every wait goes through host/wait_host.h: it sleeps until a byte comes, its
// time runs out or a signal asks for an answer, with no window in which a signal
// could go unseen.

namespace {

// The keyboard as the run has it: standard input's settings, how it ended and
// how far an over-long line has been read past, one value of its own. It is not
// the terminal session's, which is standard output and calls nothing of the
// system: these are what the system's calls here read and change.
struct Keyboard {
    termios savedSettings;    // as found at the start, given back at the end
    termios entrySettings;    // raw mode for an entry: every key a byte
    termios betweenSettings;  // raw mode between entries: the suspend key the terminal's
    KeyboardUse use = KeyboardUse::betweenEntries;
    bool rawIsOn = false;
    // How standard input ended: it stays so, every later read gives the same, the
    // reads past an over-long line included.
    int inputEnd = 0;  // 0 while it goes on; keyboardEnded or keyboardHungUp after
    // Of the over-long line being read past, the bytes so far, across calls that a
    // signal cut short.
    size_t skippedSoFar = 0;
    // Where a pipe's next piece is copied to be looked at (tee), made at the first
    // over-long line on a pipe and kept for the run.
    int peekPipe[2] = {-1, -1};
};
Keyboard keyboard;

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

const termios& settingsInUse() {
    return keyboard.use == KeyboardUse::entry ? keyboard.entrySettings : keyboard.betweenSettings;
}

// TCSANOW: the two forms differ only in how keys still to come are read.
bool applySettingsInUse() {
    while (tcsetattr(STDIN_FILENO, TCSANOW, &settingsInUse()) != 0)
        if (errno != EINTR) return false;
    return true;
}

}  // namespace

bool startRawKeyboard() {
    if (keyboard.rawIsOn || !isatty(STDIN_FILENO)) return keyboard.rawIsOn;
    if (tcgetattr(STDIN_FILENO, &keyboard.savedSettings) != 0) return false;
    termios raw = keyboard.savedSettings;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    keyboard.entrySettings = raw;
    // A run that cannot be suspended (started with SIGTSTP ignored) leaves Ctrl-Z a
    // byte between entries as well.
    termios between = raw;
    between.c_lflag |= ISIG | NOFLSH;
    between.c_cc[VQUIT] = _POSIX_VDISABLE;
    if (!suspendIsAllowed()) between.c_cc[VSUSP] = _POSIX_VDISABLE;
    keyboard.betweenSettings = between;
    // TCSANOW keeps what was typed before the program was ready: the first entry gets it.
    if (!applySettingsInUse()) return false;
    keyboard.rawIsOn = true;
    return true;
}

bool rawKeyboardIsOn() { return keyboard.rawIsOn; }

void useKeyboardFor(KeyboardUse use) {
    if (keyboard.use == use) return;
    keyboard.use = use;
    if (keyboard.rawIsOn) (void)applySettingsInUse();  // refused, the keys read as before
}

// Whoever had the terminal while the program was stopped may have changed it.
void retakeRawKeyboard() {
    if (keyboard.rawIsOn) (void)applySettingsInUse();
}

// A signal that breaks into the drain is answered later; the settings are put
// back all the same. One that ends the run (host/signals.h: the others are
// taken up again by the system) means the user will not wait for the terminal to
// take the rest: the settings then go back at once.
bool giveKeyboardBack() {
    if (!keyboard.rawIsOn) return true;
    int when = TCSADRAIN;
    while (tcsetattr(STDIN_FILENO, when, &keyboard.savedSettings) != 0) {
        if (errno != EINTR) return false;
        if (pendingSignalEvents(signalEnd) != 0) when = TCSANOW;
    }
    keyboard.rawIsOn = false;
    return true;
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
    while (keyboard.inputEnd == 0) {
        const Wait wait = waitReadable(milliseconds);
        if (wait == Wait::timedOut) return keyboardTimedOut;
        if (wait == Wait::signalled) return keyboardSignalled;
        uint8_t byte = 0;
        const ssize_t count = read(STDIN_FILENO, &byte, 1);
        if (count == 1) return byte;
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        const bool failed = count < 0 && errno == EIO;
        keyboard.inputEnd = keyboard.rawIsOn || failed || wait == Wait::hungUp ? keyboardHungUp : keyboardEnded;
    }
    return keyboard.inputEnd;
}

// --- Reading past an over-long line ---
//
// One loop over the bytes of the line, up to its end or the cut-off. A terminal
// or a socket gives them one at a time (through readKeyboardByte), so that
// nothing beyond the line is taken. A file, a pipe or a device gives them a piece
// at a time, far faster: the piece is looked at first, then only the bytes up to
// the line's end are taken, where a next reader could still find the others.

namespace {

constexpr size_t skipPiece = size_t{64} * 1024;
using SkipPiece = std::array<unsigned char, skipPiece>;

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
ssize_t lookAhead(mode_t type, SkipPiece& piece) {
    if (S_ISREG(type)) {
        const off_t offset = lseek(STDIN_FILENO, 0, SEEK_CUR);
        return offset < 0 ? -1 : pread(STDIN_FILENO, piece.data(), skipPiece, offset);
    }
    if (!S_ISFIFO(type)) return read(STDIN_FILENO, piece.data(), skipPiece);
    if (keyboard.peekPipe[0] < 0 && pipe2(keyboard.peekPipe, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    const ssize_t copied = tee(STDIN_FILENO, keyboard.peekPipe[1], skipPiece, SPLICE_F_NONBLOCK);
    if (copied <= 0) return copied;
    // The copy must be empty again for the next piece.
    return readExactly(keyboard.peekPipe[0], piece.data(), static_cast<size_t>(copied)) ? copied : -1;
}

// Takes the first `count` bytes of the piece looked at.
bool take(mode_t type, size_t count, SkipPiece& piece) {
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
    SkipPiece piece;
    while (keyboard.inputEnd == 0 && keyboard.skippedSoFar < limit) {
        if (byByte) {
            const int byte = readKeyboardByte(-1);
            if (byte == keyboardSignalled || byte == keyboardHungUp) return byte;
            if (byte < 0) break;
            if (byte == '\n' || byte == 3) {
                keyboard.skippedSoFar = 0;
                return byte;
            }
            ++keyboard.skippedSoFar;
            continue;
        }
        pollfd ready{STDIN_FILENO, POLLIN, 0};
        if (waitUntilReady(&ready, 1, -1, anySignalEvent) == WaitOutcome::signalled) return keyboardSignalled;
        const ssize_t seen = lookAhead(input.st_mode, piece);
        if (seen == 0) break;
        if (seen < 0) {
            if (errno != EINTR && errno != EAGAIN) byByte = true;
            continue;
        }
        const auto size = static_cast<size_t>(seen);
        size_t end = 0;
        while (end < size && piece[end] != '\n' && piece[end] != 3) ++end;
        const bool lineEnds = end < size;
        if (!take(input.st_mode, lineEnds ? end + 1 : size, piece)) break;
        keyboard.skippedSoFar += end;
        if (lineEnds) {
            keyboard.skippedSoFar = 0;
            return piece[end];
        }
    }
    keyboard.skippedSoFar = 0;
    // Taken as ended unless it has ended already.
    if (keyboard.inputEnd == 0) keyboard.inputEnd = keyboardEnded;
    return keyboard.inputEnd;
}

void discardTypedKeys() {
    if (!keyboard.rawIsOn) return;
    tcflush(STDIN_FILENO, TCIFLUSH);
}

bool pauseMilliseconds(int milliseconds) {
    return waitUntilReady(nullptr, 0, milliseconds, signalEnd) != WaitOutcome::signalled;
}
