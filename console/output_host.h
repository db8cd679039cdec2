#pragma once

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

// The bytes on their way to standard output, written in large pieces.

// The buffer that the renderer and the transcript append to.
std::string& consoleOutputBuffer();
// Writes the buffer out once it has grown to its size (64 KiB).
void flushOutputIfFull();
// Writes everything pending. A failing write marks the output broken and raises
// the device fault; a broken output swallows what it is given.
void flushOutput();

// Writes `bytes` to `fd` over short writes, waiting while `fd` is non-blocking and
// full. Returns 0, EINTR when a signal broke in, or the errno of a failing write;
// *written tells how much went out.
int writeAll(int fd, std::string_view bytes, size_t* written);
