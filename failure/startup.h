#pragma once

#include <string>
#include <string_view>

// The checks before the main sequence: version, NO87, memory, console flags and
// the interrupt key. Returns only if the main sequence may start.
void runStartUpChecks();

// What a "NAME=value" environment entry asks to be echoed at start-up: the value
// of an entry for exactly NO87 without its leading blanks (spaces, tabs); "" for
// any other entry and for an empty or all-blank value.
std::string_view no87Echo(std::string_view entry);

// The value as text only: printable characters of the locale stay (printable ASCII,
// and in a UTF-8 locale every complete printable UTF-8 character); every other
// byte (a control byte such as ESC, a broken or unprintable character) is "?", so
// that no byte of the value can act on the terminal.
std::string visibleForm(std::string_view value, bool localeIsUtf8);
