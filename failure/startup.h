#pragma once

// The checks before the main sequence: version, NO87, memory, console flags and
// the interrupt key. Returns only if the main sequence may start.
void runStartUpChecks();
