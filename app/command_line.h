#pragma once

#include <optional>
#include <string>

// The command line. The program's work needs no arguments; it knows only the two
// options that tell about it, and refuses anything else before it has touched the
// terminal or any file.

enum class CommandLineAction {
    run,          // no arguments: the dialog, the file and the listing as always
    showHelp,     // --help: the usage text on standard output, status 0
    showVersion,  // --version: name and version on standard output, status 0
    refuse,       // anything else: one line on standard error, status 2
};

struct CommandLineChoice {
    CommandLineAction action = CommandLineAction::run;
    // What the action writes, in UTF-8 and ending in a line end; empty for run.
    std::string text;
};

// What argv (argumentCount entries, the program's name first) asks for.
CommandLineChoice classifyCommandLine(int argumentCount, const char* const* arguments);

// Carries out a command line that is not a plain run: writes its text and gives
// the exit status. Gives nothing, and writes nothing, for a plain run.
std::optional<int> answerCommandLine(int argumentCount, const char* const* arguments);
