#include "console/terminal_phase.h"

namespace {

// Where the terminal is the program's to draw on, the window decides what it shows.
PhaseChange drawn(bool windowFits) {
    return windowFits ? PhaseChange{TerminalPhase::showingModel, TerminalAction::drawModel}
                      : PhaseChange{TerminalPhase::showingPlain, TerminalAction::showPlain};
}

}  // namespace

PhaseChange phaseChange(TerminalPhase phase, TerminalEvent event, bool windowFits) {
    const PhaseChange stay{phase, TerminalAction::nothing};
    // Once given back, the terminal is nobody's business of the program's any more,
    // but for its restore: a refusal of that says nothing of what the terminal got,
    // and the restore goes once more, whatever went before.
    if (phase == TerminalPhase::givenBack) {
        return event == TerminalEvent::refusedWrite ? PhaseChange{phase, TerminalAction::giveBackOnceMore} : stay;
    }
    // A refused write says nothing of what the terminal got: it is sent nothing more
    // but, at the end, its restore once more.
    if (phase == TerminalPhase::broken) {
        return event == TerminalEvent::giveBack
                   ? PhaseChange{TerminalPhase::givenBack, TerminalAction::giveBackOnceMore}
                   : stay;
    }
    if (event == TerminalEvent::refusedWrite) return {TerminalPhase::broken, TerminalAction::nothing};
    switch (phase) {
    case TerminalPhase::notStarted:
        if (event == TerminalEvent::start) return drawn(windowFits);
        if (event == TerminalEvent::giveBack) return {TerminalPhase::givenBack, TerminalAction::nothing};
        return stay;
    case TerminalPhase::showingModel:
    case TerminalPhase::showingPlain:
        switch (event) {
        case TerminalEvent::resize:
        case TerminalEvent::resume: return drawn(windowFits);
        case TerminalEvent::suspend: return {TerminalPhase::suspended, TerminalAction::giveBackForStop};
        case TerminalEvent::giveBack:
            return {TerminalPhase::givenBack, phase == TerminalPhase::showingModel ? TerminalAction::giveBackModel
                                                                                   : TerminalAction::giveBackPlain};
        default: return stay;
        }
    case TerminalPhase::suspended:
        // The window is measured when the run goes on; what it was meanwhile does
        // not matter. The terminal was given back for the stop already.
        if (event == TerminalEvent::resume) return drawn(windowFits);
        if (event == TerminalEvent::giveBack) return {TerminalPhase::givenBack, TerminalAction::nothing};
        return stay;
    default: return stay;
    }
}
