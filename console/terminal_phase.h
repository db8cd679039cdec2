#pragma once

// What standard output shows and whose it is, and how that changes: the one
// record of it, so that no flag or sentinel has to be read together with another
// to know. A file or a pipe (the transcript) goes through the same phases, but
// never shows the plain form and has no window to measure.
enum class TerminalPhase {
    notStarted,    // the console has not started: nothing of the program's is shown
    showingModel,  // it shows the screen model (or the transcript follows it)
    showingPlain,  // the window is too small for the model: the notice, and the plain form below it
    suspended,     // the run is stopped: the terminal is the shell's, as it was found
    givenBack,     // the run has ended: the terminal is as it was found, for good
    broken,        // it refused a write: nothing more is sent but one last restore
};

enum class TerminalEvent {
    start,         // the console starts
    resize,        // the window changed its size
    suspend,       // the run is about to stop
    resume,        // the run was continued (after a stop of its own or anybody's)
    giveBack,      // the run ends
    refusedWrite,  // standard output refused a write
};

// What the console must do to the terminal on a change of phase.
enum class TerminalAction {
    nothing,
    drawModel,         // clear it and draw the whole model, in the window as it is now
    showPlain,         // clear it, show the notice, and go on in the plain form
    giveBackForStop,   // give it back for the stop: defaults, full scroll region, cursor shown
    giveBackModel,     // give it back for good, the model's rows left where they stand
    giveBackPlain,     // give it back for good from the plain form: its last line ended
    giveBackOnceMore,  // give it back once more after a refusal (of the restore too), whatever it got before
};

struct PhaseChange {
    TerminalPhase phase;
    TerminalAction action;
};

// The phase after `event` and what to do; `windowFits` tells whether the window as
// it is now holds the model (always true where there is no window to measure).
PhaseChange phaseChange(TerminalPhase phase, TerminalEvent event, bool windowFits);
