#pragma once

#include <cstddef>

// The host side of the keyboard: the terminal's raw mode and the bytes of standard
// input. Nothing here ends the program: a wait that a signal cuts short says so,
// and the caller decides what the signal means.

// Raw mode has two forms. For an entry and the key prompt every key is a byte
// (no echo, no line buffering, Ctrl-C and Ctrl-Z bytes, Enter a CR): the entry
// answers them itself. Between entries (while the screen is drawn, the years are
// listed and the file is written) the terminal's own suspend key suspends the run,
// its interrupt key becomes the signal, which only an entry reads (it leaves
// nothing in the input), and the quit key stays a byte in the input, for the next
// entry or for whatever reads the terminal after the run.
enum class KeyboardUse { entry, betweenEntries };

// On a terminal standard input: saves its settings and switches raw mode on, in
// the form of the keyboard's use (betweenEntries until told otherwise). True when
// raw mode is on.
bool startRawKeyboard();
bool rawKeyboardIsOn();
// Sets the keyboard's use, and raw mode's form for it where raw mode is on.
void useKeyboardFor(KeyboardUse use);
// Gives the terminal its saved settings back, once the output sent so far has
// gone out; safe to call more than once. False when the terminal refused them
// (raw mode stays on, for a later call to try again).
bool giveKeyboardBack();
// Sets raw mode again where it is on, in the form of the keyboard's use (after
// the process was stopped and continued).
void retakeRawKeyboard();

inline constexpr int keyboardTimedOut = -1;
inline constexpr int keyboardEnded = -2;
inline constexpr int keyboardHungUp = -3;
inline constexpr int keyboardSignalled = -4;
// The next byte of standard input, waiting at most `milliseconds` (-1: no limit);
// keyboardTimedOut; keyboardEnded (end of input); keyboardHungUp (the input ended
// as a terminal that hangs up does: an end in raw mode, an end the poll calls a
// hang-up, or EIO; on a pipe or a file just its end); or keyboardSignalled (a
// signal event is pending, host/signals.h, the interrupt key included;
// nothing was read). Once ended or hung up, it stays so.
int readKeyboardByte(int milliseconds);
// Reads past the rest of the current line of standard input: up to and including
// its LF, or up to a Ctrl-C (byte 3), whichever comes first, and returns that
// byte; keyboardEnded when the input ends first, or when no line end comes within
// `limit` bytes (the input is then taken as ended, for every later read too);
// keyboardSignalled as for readKeyboardByte (call again to go on); keyboardHungUp
// as for readKeyboardByte. Where the input is a file or a pipe, nothing beyond
// that byte is taken from it, and it goes in large pieces.
int skipInputLine(size_t limit);
// Discards every byte typed and not yet read (on a raw terminal keyboard).
void discardTypedKeys();

// Sleeps; false when an ending signal is pending and cut the pause short.
bool pauseMilliseconds(int milliseconds);
