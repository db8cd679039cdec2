#pragma once

#include <cstdint>

// The only way bytes reach "OSTERN.ADB". Every failure ends the program through
// raiseRunTimeError; none of these returns with an error.

// Opens "OSTERN.ADB" in the current directory and locks it; an existing file is
// cut to what this run stores once its first block is stored.
void openOutputFile();
// The same for the file `path` (the calendar file): a plain name in the current
// directory, or a path through folders.
void openOutputFile(const char* path);

// Appends one byte unchanged; bytes are collected and handed to the system in blocks.
void writeByte(uint8_t value);

// Stores every pending byte and closes the file.
void closeOutputFile();

// For the endings: stores the pending bytes and closes the file if it is open,
// without raising. Returns 0, or the error number of a failing store or close.
uint8_t finishOutputFile();

// Whether the file is open.
bool outputFileIsOpen();
