#pragma once

// Runs the whole job once: dialog, file, listing, closing instructions, normal end.
// The file is OSTERN.ADB, or the calendar file `calendarFile` where it is not null.
[[noreturn]] void runMainSequence(const char* calendarFile);
