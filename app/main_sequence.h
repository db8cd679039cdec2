#pragma once

// Runs the whole job once: dialog, file, listing, closing instructions, normal end.
[[noreturn]] void runMainSequence();
