#pragma once

#include <cstdint>
#include <string_view>

// The console's input: the entries of the dialog, read from the terminal keyboard
// key by key or from redirected standard input line by line, and the key wait of
// the endings.

// Write the prompt, read one entry and return it as a number of the entry's type.
// A bad entry is answered on the screen and asked again; Ctrl-C ends the program.
float readSingle(std::string_view prompt);
int16_t readInteger(std::string_view prompt);

// For the endings.

// Whether the Ctrl-C that ended the last entry was typed on the terminal keyboard
// in raw mode (not the interrupt key as a signal, nor a byte 3 of redirected input).
bool interruptTypedAtTerminal();

// Discards every key already typed (a terminal keyboard only), the interrupt key
// that came as the signal included.
void discardPendingKeys();
// Waits for one key, not echoed; any key will do, Ctrl-C too. An ending signal
// or a hang-up of the terminal cuts the wait short, and stays noted for the ending.
void waitForAnyKey();
