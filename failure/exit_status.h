#pragma once

// Exit statuses of the program, so that a script can tell how a run ended.
enum ExitStatus : int {
    exitNormalEnd = 0,      // the file is complete
    exitFailure = 1,        // a failure report or a start-up report
    exitBadArgument = 2,    // an argument the program does not take
    exitInterrupted = 130,  // Ctrl-C during an entry: the end by SIGINT
    exitSignalBase = 128,   // an ending signal: 128 + the signal's number
};

// How an ending began.
enum class EndingKind {
    normalEnd,     // after the closing instructions
    failure,       // a failure report
    interruption,  // Ctrl-C during an entry
    signal,        // a signal that ends the run (or the terminal's hang-up)
};

// What an ending learned on its way.
struct EndingFacts {
    EndingKind kind = EndingKind::normalEnd;
    int signalNumber = 0;         // the signal that began an ending of kind signal
    int lateSignal = 0;           // an ending signal that came while the ending ran
    bool endingFailed = false;    // a failure struck the ending (a refused close included)
    bool interruptTyped = false;  // the interruption was Ctrl-C typed on the terminal in raw mode
};

// How the process ends: by a signal with its default action, so that the parent
// sees a signalled child, or by exit.
struct ProcessEnd {
    int exitStatus = 0;  // the status the parent sees: 128 + the signal when ended by one
    int bySignal = 0;    // the signal to end by, or 0 to exit with exitStatus
    // The signal goes to the whole foreground job, as the terminal itself sends
    // SIGINT for Ctrl-C when it is not in raw mode: a script that runs the program
    // stops with it.
    bool toWholeJob = false;
};

// The one rule for the end of the process:
// - an ending begun by a signal ends by that signal;
// - an interruption ends by SIGINT (sent to the whole job where Ctrl-C was typed
//   on the terminal), a failure with status 1, unless an ending
//   signal came meanwhile (it cut the key prompt short): then by that signal;
// - a normal end gives 0; if its ending failed (a refused close), 1, or the end
//   by a signal that came meanwhile (it bounded the waits the ending could not finish);
// - a signal whose default action writes a core file (SIGQUIT) is not raised: the
//   process exits with 128 + its number instead.
ProcessEnd processEndOf(const EndingFacts& facts);
