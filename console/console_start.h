#pragma once

// The start and the end of the console: which console this run has, decided once
// before anything is shown (console/console_flags.h), and the terminal given back
// at every ending.

// Decides once whether standard input and output are the console, sets up the
// character set and, on a terminal keyboard, raw mode (Ctrl-C becomes a key).
void startConsole();

// Answers what the terminal still asked for (a suspension, a resize), then gives
// it back its settings, a visible cursor and a full scroll region, leaving the
// cursor where the screen has it. Safe to call more than once.
void giveConsoleBack();
