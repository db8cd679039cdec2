#pragma once

#include <cstdint>

// The only way bytes reach "OSTERN.ADB". Every failure ends the program through
// raiseRunTimeError; none of these returns with an error.

// Creates "OSTERN.ADB" in the current directory, or cuts an existing one to zero length.
void openOutputFile();

// Appends one byte unchanged; bytes are collected and handed to the system in blocks.
void writeByte(uint8_t value);

// Stores every pending byte and closes the file.
void closeOutputFile();

// For the endings: stores the pending bytes and closes the file if it is open,
// without raising. Returns 0, or the error number of a failing store or close.
uint8_t finishOutputFile();

// Whether the file is open.
bool outputFileIsOpen();
