#pragma once

#include <string>

// The bytes on their way to standard output, collected and written in large pieces.

// The buffer that the renderer and the transcript append to.
std::string& consoleOutputBuffer();
// Writes the buffer out once it has grown to its size (64 KiB), or when a listing
// has held it for a while.
void flushOutputIfFull();
// Writes everything pending. A failing write marks the output broken and raises
// the device fault; a broken output swallows what it is given.
void flushOutput();
// Writes what is pending even after standard output has refused a write, and
// ignores the outcome: for the terminal's restore at the end, which a terminal
// that failed once may still take.
void writePendingDespiteRefusal();
// Whether standard output has refused a write; nothing more is sent to it then.
bool consoleOutputBroken();
