#pragma once

#include <string_view>

// What a "NAME=value" environment entry asks to be echoed at start-up: the value
// of an entry for exactly NO87 without its leading blanks (spaces, tabs); "" for
// any other entry and for an empty or all-blank value.
std::string_view no87Echo(std::string_view entry);
