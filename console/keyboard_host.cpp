#include "console/keyboard_host.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>

#include "failure/signals.h"

// Raw mode for the whole run: the entry does its own echo and editing, reads Enter
// as CR (ICRNL off) and Ctrl-C as byte 3 (ISIG off), so the interrupt key acts only
// while an entry reads it. Output processing is off as well; the screen sends its
// own CR LF and positioning. The settings are applied and given back without
// flushing the input (TCSANOW, TCSADRAIN): keys typed before the program was ready
// go to its first entry, and keys typed after its last entry are left to whatever
// reads the terminal next.
//
// Waits never block for longer than a slice, so a signal is seen promptly even
// where the system restarts interrupted calls.

namespace {

constexpr int waitSlice = 100;  // milliseconds

termios savedSettings;
termios rawSettings;
bool rawIsOn = false;

bool inputEnded = false;

using Clock = std::chrono::steady_clock;

bool signalPending() {
    return pendingSignal != 0 || pendingInterrupt != 0 || pendingResize != 0 || pendingSuspend != 0 ||
           pendingContinue != 0;
}

enum class Wait { readable, timedOut, signalled };

// Waits until fd 0 can be read (or read will tell why not).
Wait waitReadable(int milliseconds) {
    auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (signalPending()) return Wait::signalled;
        int slice = waitSlice;
        if (milliseconds >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return Wait::timedOut;
            if (left < slice) slice = static_cast<int>(left);
        }
        pollfd input{STDIN_FILENO, POLLIN, 0};
        int ready = poll(&input, 1, slice);
        if (ready > 0) return Wait::readable;                                       // or hung up: read tells which
        if (ready < 0 && errno != EINTR && errno != EAGAIN) return Wait::readable;  // let read report it
    }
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
int readKeyboardByte(int milliseconds) {
    while (!inputEnded) {
        const Wait wait = waitReadable(milliseconds);
        if (wait == Wait::timedOut) return keyboardTimedOut;
        if (wait == Wait::signalled) return keyboardSignalled;
        uint8_t byte = 0;
        ssize_t count = read(STDIN_FILENO, &byte, 1);
        if (count == 1) return byte;
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        inputEnded = true;  // end of file, or the terminal is gone (EIO)
    }
    return keyboardEnded;
}

void discardTypedKeys() {
    if (!rawIsOn) return;
    tcflush(STDIN_FILENO, TCIFLUSH);
}

bool pauseMilliseconds(int milliseconds) {
    auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (pendingSignal != 0) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return true;
        long slice = left < waitSlice ? left : waitSlice;
        timespec pause{0, slice * 1000000L};
        nanosleep(&pause, nullptr);
    }
}
