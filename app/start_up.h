#pragma once

// The checks before the main sequence: version, NO87, memory, then the signal
// handlers and the console. Returns only if the main sequence may start.
void runStartUpChecks();
