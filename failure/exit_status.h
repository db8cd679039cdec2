#pragma once

// Exit statuses of the program. The signal endings use 128 + the signal's number.
enum ExitStatus : int {
    exitNormalEnd = 0,
    exitFailure = 1,
    exitInterrupted = 130,
};
