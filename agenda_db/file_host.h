#pragma once

#include <cstddef>

// The file system calls of the output channel. Each returns 0 or the errno of
// the failure.

// Creates the file in the current directory, or cuts an existing one to zero
// length, for writing only, with 0666 less the umask, closed on exec.
int createFile(const char* name, int* descriptor);

// Hands every byte to the system, over short writes and interruptions. *stored
// tells how many reached the file; a write that stores nothing gives ENOSPC.
int writeAll(int descriptor, const unsigned char* bytes, size_t count, size_t* stored);

int closeFile(int descriptor);
