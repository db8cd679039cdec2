#pragma once

#include <cstddef>

// The host side of the keyboard: the terminal's raw mode and the bytes of standard
// input. Nothing here ends the program: a wait that a signal cuts short says so,
// and the caller decides what the signal means.

// On a terminal standard input: saves its settings and switches raw mode on (no
// echo, no line buffering, Ctrl-C a byte, Enter a CR). True when raw mode is on.
bool startRawKeyboard();
bool rawKeyboardIsOn();
// Gives the terminal its saved settings back; safe to call more than once.
void restoreRawKeyboard();
// Sets raw mode again where it is on (after the process was stopped and continued).
void reapplyRawKeyboard();

inline constexpr int keyboardTimedOut = -1;
inline constexpr int keyboardEnded = -2;
inline constexpr int keyboardHungUp = -3;
inline constexpr int keyboardSignalled = -4;
// The next byte of standard input, waiting at most `milliseconds` (-1: no limit);
// keyboardTimedOut; keyboardEnded (end of input); keyboardHungUp (the input ended
// as a terminal that hangs up does: an end in raw mode, an end the poll calls a
// hang-up, or EIO; on a pipe or a file just its end); or keyboardSignalled (a
// signal event is pending, failure/signals.h, the interrupt key included;
// nothing was read). Once ended or hung up, it stays so.
int readKeyboardByte(int milliseconds);
// Reads past the rest of the current line of standard input: up to and including
// its LF, or up to a Ctrl-C (byte 3), whichever comes first, and returns that
// byte; keyboardEnded when the input ends first, or when no line end comes within
// `limit` bytes (the input is then taken as ended); keyboardSignalled as for
// readKeyboardByte (call again to go on); keyboardHungUp as for readKeyboardByte. Where the input is a file or a pipe,
// nothing beyond that byte is taken from it, and it goes in large pieces.
int skipInputLine(size_t limit);
// Discards every byte typed and not yet read (on a raw terminal keyboard).
void discardTypedKeys();

// Sleeps; false when an ending signal is pending and cut the pause short.
bool pauseMilliseconds(int milliseconds);
