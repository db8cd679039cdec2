#pragma once

#include <cstddef>
#include <string_view>

// Standard output as the console writes it: the screen's pending bytes
// (console/terminal_session.h) leave through here in large pieces, so even the
// longest listing costs a handful of system calls.

// Writes `bytes`; `*written` tells how many went out. Returns 0; EINTR when one of
// the signal events `cutShortBy` (host/signals.h) cut the write short; or the
// errno of a refusal.
int writeStandardOutput(std::string_view bytes, unsigned cutShortBy, size_t* written);
// Writes `bytes` and ignores the outcome, whatever standard output did before: for
// the terminal's restore at the end, which a terminal that failed once may still take.
void writeStandardOutputWhateverHappened(std::string_view bytes);
