#pragma once

#include <string>

// The bytes on their way to standard output: a plain sink that the renderer and
// the transcript append to, and that leaves in large pieces.

std::string& consoleOutputBuffer();
// Writes everything pending. Returns 0; EINTR when one of the signal events
// `cutShortBy` (failure/signals.h) cut the write short (what did not go out stays
// pending); or the errno of a refusal (what did not go out stays pending too).
int flushOutput(unsigned cutShortBy);
// Writes what is pending and ignores the outcome, whatever standard output did
// before: for the terminal's restore at the end, which a terminal that failed
// once may still take. Nothing stays pending.
void writePendingWhateverHappened();
