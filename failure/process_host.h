#pragma once

#include <cstddef>
#include <string_view>

// The process calls of the start-up checks and the last-resort report.

// The system's release text (uname), or "" if the system does not tell.
const char* systemRelease();

// The process environment, "NAME=value" entries up to a null pointer.
const char* const* environmentEntries();

// Whether the descriptor is a terminal; asked where the console cannot tell
// (before it has started, or for standard error).
bool descriptorIsTerminal(int descriptor);

// Writes every byte to the descriptor, over short writes and interruptions;
// gives up silently when the descriptor refuses.
void writeRaw(int descriptor, std::string_view bytes);

// Whether a block of this many bytes can be obtained from the system now.
bool memoryAvailable(size_t bytes);
