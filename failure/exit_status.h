#pragma once

// Exit statuses of the program, so that a script can tell how a run ended.
enum ExitStatus : int {
    exitNormalEnd = 0,      // the file is complete
    exitFailure = 1,        // a failure report or a start-up report
    exitBadArgument = 2,    // an argument the program does not take
    exitInterrupted = 130,  // Ctrl-C during an entry
    exitSignalBase = 128,   // an ending signal: 128 + the signal's number
};
