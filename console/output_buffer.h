#pragma once

#include <string>

// The bytes on their way to standard output, collected and written in large pieces.

// The buffer that the renderer and the transcript append to.
std::string& consoleOutputBuffer();
// Whether the buffer should go out now: it has grown to a piece (a few KiB for a
// terminal, which then draws while the program computes; 64 KiB for a file or a
// pipe), or a listing has held it (or, with `screenWaiting`, a screen not yet drawn
// into it) for a quarter of a second.
bool flushIsDue(bool screenWaiting, bool forTerminal);
// Writes everything pending. Returns 0; EINTR when one of the signal events
// `cutShortBy` (failure/signals.h) cut the write short (what did not go out stays
// pending); or the errno of a refusal, after which the output counts as broken
// and swallows whatever it is given.
int flushOutput(unsigned cutShortBy);
// Writes what is pending even after standard output has refused a write, and
// ignores the outcome: for the terminal's restore at the end, which a terminal
// that failed once may still take.
void writePendingDespiteRefusal();

// Whether standard output has refused a write; nothing more is sent to it then.
bool consoleOutputBroken();
