#pragma once

// Whether standard input and standard output are the console: decided once, by
// startConsole before anything is shown, and read by the console's operations and
// the endings (a terminal gets the bell, the entry's echo and the key prompt).

// Takes both flags from the descriptors as they are now.
void decideConsoleFlags();
bool standardInputIsConsole();
bool standardOutputIsConsole();
