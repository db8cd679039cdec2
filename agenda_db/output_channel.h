#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "agenda_db/channel_core.h"

// The only way bytes reach the output file. Every failure ends the program
// through raiseRunTimeError; none of these returns with an error.

// Opens "OSTERN.ADB" in the current folder and locks it; an existing file is
// cut to what this run stores once its first block is stored.
void openOutputFile();
// The same for the file at `path`, which may name folders ("sub/x", "/tmp/x");
// a missing folder is reported as a path not found, and nothing is created. Its
// bytes go to the system `blockSize` (1 to largestBlockSize) at a time.
void openOutputFile(const char* path, size_t blockSize = channelBlockSize);

// Appends one byte unchanged; bytes are collected and handed to the system in blocks.
void writeByte(uint8_t value);
// Appends every byte of `bytes` unchanged, as that many writeByte calls would,
// for a writer whose pieces are whole lines of text.
void writeBytes(std::string_view bytes);
// The same for a piece of the agenda file that its writer has built whole.
void writeBytes(std::span<const uint8_t> bytes);

// Stores every pending byte, puts the file on the medium and closes it.
void closeOutputFile();

// For the endings: stores the pending bytes and closes the file if it is open,
// without raising. Returns 0, or the error number of a failing store or close.
uint8_t finishOutputFile();

// Whether the file is open.
bool outputFileIsOpen();
