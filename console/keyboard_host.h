#pragma once

#include <string>

// The host side of the keyboard: the terminal's raw mode and the bytes of standard
// input. Every wait here checks for an ending signal regularly.

// On a terminal standard input: saves its settings and switches raw mode on (no
// echo, no line buffering, Ctrl-C a byte, Enter a CR). True when raw mode is on.
bool startRawKeyboard();
bool rawKeyboardIsOn();
// Gives the terminal its saved settings back; safe to call more than once.
void restoreRawKeyboard();

inline constexpr int keyboardTimedOut = -1;
inline constexpr int keyboardEnded = -2;
// The next byte of standard input, waiting at most `milliseconds` (-1: no limit);
// keyboardTimedOut or keyboardEnded (end of input, or the terminal is gone).
int readKeyboardByte(int milliseconds);
// Discards every byte typed and not yet read (on a raw terminal keyboard).
void discardTypedKeys();

// The next line of standard input that is not a terminal, without its LF and a CR
// directly before it. False at the end of input when nothing of a line was read.
bool readInputLine(std::string& line);

// Sleeps, checking for an ending signal meanwhile.
void pauseMilliseconds(int milliseconds);
