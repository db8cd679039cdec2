#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

// The process's descriptors: the one loop that writes to them, for the file, the
// screen and the last-resort report alike.

// Where bytes go, as far as writing them goes.
struct WriteTarget {
    int descriptor = -1;
    // A blocking pipe, terminal or socket, whose reader sets the pace: each piece
    // is waited for (with the signals let in) before it is written, so that a
    // signal never waits behind a write the reader holds up. A regular file, and
    // a descriptor that is non-blocking, are written at once and waited for only
    // when they take nothing.
    bool waitBeforeWrite = true;
    // The signal events (host/signals.h) that cut the write short, for the
    // caller to answer them; 0 for the texts of an ending, which have no one left
    // to answer them and are written through.
    unsigned cutShortBy = 0;
};

// The target for a descriptor as it is now (fstat tells whether a reader paces it).
WriteTarget writeTargetOf(int descriptor, unsigned cutShortBy);
// The same for a descriptor the run writes to from start to end (standard output,
// the file): one that a reader paces gets an open file of its own, non-blocking
// (the descriptor's own flags are shared with whoever else has it, the shell
// included), so that no write ever blocks. Where that cannot be had, as
// writeTargetOf.
WriteTarget ownWriteTargetOf(int descriptor, unsigned cutShortBy);

// Writes `count` bytes: short writes are continued, and a target that is not
// ready (or that someone left non-blocking) is waited for until it takes more.
// Returns 0 when every byte went out; EINTR when a signal cut the write short
// (the caller answers it, then calls again for the rest); or the errno of the
// refusal, ENOSPC for a write that took nothing and named no error, ETIMEDOUT
// past the limit of limitWriteWaits. *written tells how many bytes went out,
// whatever the result.
int writeDescriptor(const WriteTarget& target, const void* bytes, size_t count, size_t* written);
// The same at `offset` of a file, whatever its position (which stays as it is):
// for putting back bytes where they stood.
int writeDescriptorAt(const WriteTarget& target, const void* bytes, size_t count, off_t offset, size_t* written);

// From now on each writeDescriptor waits at most `milliseconds` for the target
// to take bytes, then gives ETIMEDOUT: for the endings, which must not hang on a
// terminal or pipe that no longer reads. -1 lifts the limit.
void limitWriteWaits(int milliseconds);

// Writes every byte it can and gives up at a refusal: for the texts written around
// the console (before it starts, or past a broken one), which have no place left
// to report their own failure. True when all went out.
bool writeBestEffort(int descriptor, std::string_view bytes);

// Whether the descriptor is a terminal.
bool descriptorIsTerminal(int descriptor);
// Whether the descriptor is a terminal that turns each LF into CR LF itself (its
// output processing, as a shell leaves it).
bool terminalAddsCarriageReturn(int descriptor);
