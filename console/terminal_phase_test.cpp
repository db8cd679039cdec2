/*
 * Checks the terminal's phase rules as a plain table: a phase, an event and whether the window
 * fits go in, the next phase and the action to take come out. phaseChange keeps no state between
 * calls, so each row stands alone and the order of the rows does not matter.
 */
#include "console/terminal_phase.h"

#include <gtest/gtest.h>

namespace {

using Phase = TerminalPhase;
using Event = TerminalEvent;
using Action = TerminalAction;

// The table fills these fields by position. phase and after have the same type, so exchanging them
// would still compile and turn every transition round.
struct PhaseCase {
    Phase phase;
    Event event;
    // Decides the outcome only where the terminal is drawn anew: on start, and on resize or resume
    // while it is showing something, or on resume from suspended. In the other rows either value
    // gives the same result.
    bool windowFits;
    Phase after;
    Action action;
};

// Every transition the terminal goes through, without a terminal.
const PhaseCase phaseCases[] = {
    {Phase::notStarted, Event::start, true, Phase::showingModel, Action::drawModel},
    {Phase::notStarted, Event::start, false, Phase::showingPlain, Action::showPlain},
    {Phase::notStarted, Event::resize, true, Phase::notStarted, Action::nothing},
    {Phase::notStarted, Event::giveBack, true, Phase::givenBack, Action::nothing},
    {Phase::showingModel, Event::resize, true, Phase::showingModel, Action::drawModel},
    {Phase::showingModel, Event::resize, false, Phase::showingPlain, Action::showPlain},
    {Phase::showingPlain, Event::resize, true, Phase::showingModel, Action::drawModel},
    {Phase::showingPlain, Event::resize, false, Phase::showingPlain, Action::showPlain},
    {Phase::showingModel, Event::resume, true, Phase::showingModel, Action::drawModel},
    {Phase::showingModel, Event::suspend, true, Phase::suspended, Action::giveBackForStop},
    {Phase::showingPlain, Event::suspend, false, Phase::suspended, Action::giveBackForStop},
    {Phase::suspended, Event::resize, false, Phase::suspended, Action::nothing},
    {Phase::suspended, Event::resume, true, Phase::showingModel, Action::drawModel},
    {Phase::suspended, Event::resume, false, Phase::showingPlain, Action::showPlain},
    {Phase::showingModel, Event::giveBack, true, Phase::givenBack, Action::giveBackModel},
    {Phase::showingPlain, Event::giveBack, false, Phase::givenBack, Action::giveBackPlain},
    {Phase::showingModel, Event::refusedWrite, true, Phase::broken, Action::nothing},
    {Phase::suspended, Event::refusedWrite, true, Phase::broken, Action::nothing},
    {Phase::broken, Event::resize, true, Phase::broken, Action::nothing},
    {Phase::broken, Event::resume, true, Phase::broken, Action::nothing},
    {Phase::broken, Event::giveBack, true, Phase::givenBack, Action::giveBackOnceMore},
    {Phase::givenBack, Event::refusedWrite, true, Phase::givenBack, Action::giveBackOnceMore},
    {Phase::givenBack, Event::resize, true, Phase::givenBack, Action::nothing},
    {Phase::givenBack, Event::giveBack, true, Phase::givenBack, Action::nothing},
};

TEST(TerminalPhase, EachEventLeadsToOnePhaseAndOneAction) {
    for (const PhaseCase& c : phaseCases) {
        // A scoped enum has no stream output of its own, hence the casts. The numbers count the
        // enumerators from 0: a trace that begins 1 / 1 means showingModel and resize.
        SCOPED_TRACE(::testing::Message()
                     << static_cast<int>(c.phase) << " / " << static_cast<int>(c.event) << " / " << c.windowFits);
        const PhaseChange change = phaseChange(c.phase, c.event, c.windowFits);
        EXPECT_EQ(change.phase, c.after);
        // Checked apart from the phase, which may stay the same while there is work to do: a
        // resize in showingModel that still fits keeps the phase but asks for drawModel.
        EXPECT_EQ(change.action, c.action);
    }
}

}  // namespace
