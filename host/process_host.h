#pragma once

#include <cstddef>

// The process calls of the start-up checks.

// The system's release text (uname), or "" if the system does not tell.
const char* systemRelease();

// The process environment, "NAME=value" entries up to a null pointer.
const char* const* environmentEntries();

// Whether a block of this many bytes can be obtained from the system now.
bool memoryAvailable(size_t bytes);

// Puts /dev/null, open for reading only, on each of standard input, output and
// error that is closed, so that no file the program opens later takes its place.
// Standard input then reads as ended, and writes to the other two are refused
// as they were on the closed descriptor.
void occupyClosedStandardDescriptors();

// For a run whose output file is standard output: keeps standard output, as the
// file, on a descriptor of its own (closed on exec) and puts standard error in
// its place, so that the screen, the transcript and every report go where
// standard error goes and nothing but the file reaches standard output. Gives
// that descriptor, or -1 (and leaves both as they were) where there is none to
// be had.
int setStandardOutputAside();

// A copy of the open `descriptor` (closed on exec), above the standard ones, or
// -1 where it is not open or no copy can be had.
int copyOfDescriptor(int descriptor);
