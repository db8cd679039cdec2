#pragma once

#include <cstddef>
#include <string_view>

// The process's descriptors: the one loop that writes to them, for the file, the
// screen and the last-resort report alike.

// Writes `count` bytes to the descriptor: short writes are continued, and a
// descriptor that someone left non-blocking is waited for until it takes more.
// Returns 0 when every byte went out; EINTR when a signal broke in (the caller
// acts on it, then calls again for the rest); or the errno of the refusal, ENOSPC
// for a write that took nothing and named no error, ETIMEDOUT past the limit
// of limitWriteWaits. *written tells how many bytes
// went out, whatever the result.
int writeDescriptor(int descriptor, const void* bytes, size_t count, size_t* written);

// From now on each writeDescriptor waits at most `milliseconds` for the descriptor
// to take bytes, then gives ETIMEDOUT: for the endings, which must not hang on a
// terminal or pipe that no longer reads. -1 lifts the limit.
void limitWriteWaits(int milliseconds);

// Writes every byte it can, over interruptions, and gives up at a refusal: for
// the texts written around the console (before it starts, or past a broken one),
// which have no place left to report their own failure. True when all went out.
bool writeBestEffort(int descriptor, std::string_view bytes);

// Whether the descriptor is a terminal.
bool descriptorIsTerminal(int descriptor);
