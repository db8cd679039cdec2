#pragma once

#include "app/command_line.h"

// Runs the whole job once: dialog, file, listing, closing instructions, normal end.
// The file is OSTERN.ADB, or the calendar file the command line names, with its
// region's holidays in its language; the years are those the command line gives,
// or the dialog asks for them.
[[noreturn]] void runMainSequence(const CommandLineChoice& choice);
