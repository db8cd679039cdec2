#pragma once

#include <cstddef>

#include "console/keyboard_host.h"

// The host side of reading past an over-long line of standard input.

// Reads past the rest of the current line of standard input: up to and including
// its LF, or up to a Ctrl-C (byte 3), whichever comes first, and returns that
// byte; keyboardEnded when the input ends first, or when no line end comes within
// `limit` bytes (the input is then taken as ended); keyboardSignalled as for
// readKeyboardByte (call again to go on); keyboardHungUp as for readKeyboardByte.
// Where the input is a file or a pipe, nothing beyond that byte is taken from it,
// and it goes in large pieces.
int skipInputLine(size_t limit);
