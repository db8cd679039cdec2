#pragma once

// The file system calls of the output channel. Each returns 0 or the errno of
// the failure; the bytes themselves go out through the process's one write loop
// (failure/descriptor_host.h).

// Creates the file in the current directory, or cuts an existing one to zero
// length, for writing only, with 0666 less the umask, closed on exec. EINTR
// when a signal broke into the open.
int createFile(const char* name, int* descriptor);

int closeFile(int descriptor);
