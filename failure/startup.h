#pragma once

#include <string_view>

// The checks before the main sequence: version, NO87, memory, console flags and
// the interrupt key. Returns only if the main sequence may start.
void runStartUpChecks();

// What a "NAME=value" environment entry asks to be echoed at start-up: the value
// of an entry for exactly NO87 without its leading blanks (spaces, tabs); "" for
// any other entry and for an empty or all-blank value.
std::string_view no87Echo(std::string_view entry);
