#include "console/terminal_session.h"

#include <gtest/gtest.h>

#include <string>

#include "console/charset_host.h"
#include "console/vt100_model_test.h"

namespace {

// A listing line as the listing writes it: the row, then its line end.
void listLine(TerminalSession& session, int number) {
    session.putText("    line " + std::to_string(number));
    session.putLineEnd();
}

// The listed lines a row of the terminal shows, as their numbers (0: none).
int listedLineOf(const std::array<uint32_t, vt100Columns>& cells) {
    std::string text;
    for (uint32_t cell : cells) text += cell < 0x80 ? static_cast<char>(cell) : '?';
    const size_t at = text.find("line ");
    return at == std::string::npos ? 0 : std::stoi(text.substr(at + 5));
}

// The listed lines in the terminal's scrollback and then on its screen, in order.
std::string listedLines(const Vt100Model& terminal) {
    std::string numbers;
    auto note = [&](const std::array<uint32_t, vt100Columns>& row) {
        if (const int number = listedLineOf(row)) numbers += std::to_string(number) + " ";
    };
    for (const auto& row : terminal.scrollback) note(row);
    for (const auto& row : terminal.cells) note(row);
    return numbers;
}

struct SessionCase {
    const char* what;
    int lines;             // listed before the window changes
    size_t sentOfPending;  // bytes of the pending output that reached the terminal first (npos: all)
    WindowSize after;      // 25 rows: the terminal here keeps its size
    TerminalPhase phase;
};

// What the terminal is sent after the window changes, against a terminal of its
// own with a scrollback: every listed line reaches it once and in order, whatever
// of the pending output went out before (a write the change cut short).
const SessionCase sessionCases[] = {
    {"everything sent, then too small", 60, std::string::npos, {25, 70}, TerminalPhase::showingPlain},
    {"nothing sent, then too small", 60, 0, {25, 70}, TerminalPhase::showingPlain},
    {"a part sent, then too small", 60, 500, {25, 70}, TerminalPhase::showingPlain},
    {"a part sent, then larger", 60, 500, {25, 100}, TerminalPhase::showingModel},
    {"nothing sent, then larger", 60, 0, {25, 100}, TerminalPhase::showingModel},
    {"a few lines, then larger", 5, 0, {25, 100}, TerminalPhase::showingModel},
};

TEST(TerminalSession, AChangeOfTheWindowBringsEveryListedLineOnceAndInOrder) {
    startCharacterSet();
    for (const SessionCase& c : sessionCases) {
        SCOPED_TRACE(c.what);
        Vt100Model terminal;
        TerminalSession session;
        session.start(OutputMode::terminal, {25, 80});
        ASSERT_TRUE(terminal.feed(session.pending())) << terminal.fault;
        session.sent(session.pending().size());
        for (int line = 1; line <= c.lines; ++line) listLine(session, line);
        session.present();
        const size_t sent = c.sentOfPending == std::string::npos ? session.pending().size() : c.sentOfPending;
        ASSERT_TRUE(terminal.feed(session.pending().substr(0, sent))) << terminal.fault;
        session.sent(sent);
        session.change(TerminalEvent::resize, c.after);
        EXPECT_EQ(session.currentPhase(), c.phase);
        ASSERT_TRUE(terminal.feed(session.pending())) << terminal.fault;
        std::string expected;
        for (int line = 1; line <= c.lines; ++line) expected += std::to_string(line) + " ";
        EXPECT_EQ(listedLines(terminal), expected);
    }
}

// --- The actions, byte for byte ---

void sendAll(TerminalSession& session) { session.sent(session.pending().size()); }

// A question on the model, all of it sent: the banner's row, then the prompt, the
// cursor behind it.
void aQuestion(TerminalSession& session, WindowSize window) {
    session.start(OutputMode::terminal, window);
    session.putText("Ostern");
    session.putLineEnd();
    session.putText("Jahr: ");
    session.present();
    session.releaseHeldWord();
    sendAll(session);
}
void aQuestionOnTheModel(TerminalSession& session) { aQuestion(session, {25, 80}); }
void aQuestionInThePlainForm(TerminalSession& session) { aQuestion(session, {20, 70}); }

// Thirty listed lines, of which the terminal got the first 26, the write cut short
// before the 27th: of the seven rows that scrolled off the model, it has scrolled
// three itself.
void aListingCutShort(TerminalSession& session) {
    session.start(OutputMode::terminal, {25, 80});
    sendAll(session);
    for (int line = 1; line <= 30; ++line) listLine(session, line);
    session.present();
    session.sent(session.pending().find("line 27"));
}

// Thirty listed lines, none of which the terminal got: the seven rows that scrolled
// off the model are owed to it.
void aListingUnsent(TerminalSession& session) {
    session.start(OutputMode::terminal, {25, 80});
    sendAll(session);
    for (int line = 1; line <= 30; ++line) listLine(session, line);
    session.present();
}

// The question while a key is awaited: the cursor shows.
void aKeyAwaited(TerminalSession& session) {
    aQuestionOnTheModel(session);
    session.setCursorVisible(true);
    sendAll(session);
}

// "20" typed into the entry, the cursor behind it. The view and the editor are the
// entry's, which the session reads again while it lasts.
void anEntryTyped(TerminalSession& session) {
    static EntryView view;
    static LineEditor editor;
    aKeyAwaited(session);
    view = beginEntryView(session.screenModel());
    editor = LineEditor{"20", 2, false};
    session.presentEntry(view, editor);
    session.drawEntry(view, editor);
    session.presentEntry(view, editor);
    sendAll(session);
}

void suspendedOnTheModel(TerminalSession& session) {
    aQuestionOnTheModel(session);
    session.change(TerminalEvent::suspend, {});
    sendAll(session);
}

void brokenOnTheModel(TerminalSession& session) {
    aQuestionOnTheModel(session);
    session.putText("1");
    session.change(TerminalEvent::refusedWrite, {});
}

void givenBackOnTheModel(TerminalSession& session) {
    aQuestionOnTheModel(session);
    session.change(TerminalEvent::giveBack, {25, 80});
    sendAll(session);
}

void aQuestionInATranscript(TerminalSession& session) {
    session.start(OutputMode::transcript, {});
    session.putText("Jahr: ");
    sendAll(session);
}

// `count` line feeds: from any row of a window one row taller, they scroll every
// row above the cursor's into the scrollback.
std::string lineFeeds(int count) { return std::string(static_cast<size_t>(count), '\n'); }

// The listed lines `first` to `last`, each as a line of its own.
std::string linesAsListed(int first, int last) {
    std::string lines;
    for (int line = first; line <= last; ++line) lines += "    line " + std::to_string(line) + "\r\n";
    return lines;
}

const std::string notice = "Das Fenster ist zu klein.\r\nEs braucht mindestens\r\n80 x 24 Zeichen.\r\n";

struct ActionCase {
    const char* what;
    void (*runUpTo)(TerminalSession&);  // null: a session that the event starts
    TerminalEvent event;
    WindowSize measured;
    TerminalAction action;
    TerminalPhase phase;
    std::string pending;  // what the terminal is then still to be sent
};

// Every action of a change of phase, with the bytes it leaves for the terminal.
// Before the model is drawn anew the window is made blank from the cursor on:
// the full scroll region again where the model's was set (ESC 7 ESC [ r ESC 8),
// column 1 (but at the start), up to the first row that is still the model's,
// erased down from there, the rows owed as lines, line feeds, and only then a
// clear.
const ActionCase actionCases[] = {
    {"the start in a window that holds the model",
     nullptr,
     TerminalEvent::start,
     {25, 80},
     TerminalAction::drawModel,
     TerminalPhase::showingModel,
     "\033[J" + lineFeeds(24) + "\033[H\033[2J\033[1;24r\033[0m\033[?25l"},
    {"the start in a window that tells no size",
     nullptr,
     TerminalEvent::start,
     {0, 0},
     TerminalAction::drawModel,
     TerminalPhase::showingModel,
     "\033[J" + lineFeeds(24) + "\033[H\033[2J\033[1;24r\033[0m\033[?25l"},
    {"the start in a window too small",
     nullptr,
     TerminalEvent::start,
     {20, 70},
     TerminalAction::showPlain,
     TerminalPhase::showingPlain,
     "\033[J" + lineFeeds(19) + "\033[H\033[2J\033[0m\033[H\033[?25h" + notice + "\r\n"},
    {"the window grows",
     aQuestionOnTheModel,
     TerminalEvent::resize,
     {40, 100},
     TerminalAction::drawModel,
     TerminalPhase::showingModel,
     "\0337\033[r\0338\r\033[1A\033[J" + lineFeeds(39) + "\033[H\033[2J\033[1;24rOstern\r\nJahr: "},
    {"the window shrinks below the model",
     aQuestionOnTheModel,
     TerminalEvent::resize,
     {20, 70},
     TerminalAction::showPlain,
     TerminalPhase::showingPlain,
     "\0337\033[r\0338\r\033[1A\033[J" + lineFeeds(19) + "\033[H\033[2J\033[0m\033[H\033[?25h" + notice +
         "\r\nOstern\r\nJahr: "},
    // The terminal got the listing up to line 26: lines 4 to 7, off the model, stay
    // above the 20 rows that are erased and drawn anew.
    {"the window changes after a send cut short",
     aListingCutShort,
     TerminalEvent::resize,
     {25, 80},
     TerminalAction::drawModel,
     TerminalPhase::showingModel,
     "\0337\033[r\0338\r\033[19A\033[J" + lineFeeds(24) + "\033[H\033[2J\033[1;24r" + linesAsListed(8, 30)},
    {"the window shrinks after a send cut short",
     aListingCutShort,
     TerminalEvent::resize,
     {20, 70},
     TerminalAction::showPlain,
     TerminalPhase::showingPlain,
     "\0337\033[r\0338\r\033[19A\033[J" + lineFeeds(19) + "\033[H\033[2J\033[0m\033[H\033[?25h" + linesAsListed(8, 30) +
         notice},
    // The terminal got none of it: lines 1 to 7 left the model unseen.
    {"the window changes with a listing unsent",
     aListingUnsent,
     TerminalEvent::resize,
     {25, 80},
     TerminalAction::drawModel,
     TerminalPhase::showingModel,
     "\0337\033[r\0338\r\033[J" + linesAsListed(1, 7) + lineFeeds(24) + "\033[H\033[2J\033[1;24r" +
         linesAsListed(8, 30)},
    {"the window grows back from the plain form",
     aQuestionInThePlainForm,
     TerminalEvent::resize,
     {25, 80},
     TerminalAction::drawModel,
     TerminalPhase::showingModel,
     "\r\033[J" + lineFeeds(24) + "\033[H\033[2J\033[1;24r\033[0m\033[?25lOstern\r\nJahr: "},
    {"the window changes within the plain form",
     aQuestionInThePlainForm,
     TerminalEvent::resize,
     {20, 60},
     TerminalAction::showPlain,
     TerminalPhase::showingPlain,
     "\r\033[J" + lineFeeds(19) + "\033[H\033[2J\033[0m\033[H\033[?25h" + notice + "\r\nOstern\r\nJahr: "},
    // The cursor, shown, stays so: the model is drawn without hiding it.
    {"the window changes while a key is awaited",
     aKeyAwaited,
     TerminalEvent::resize,
     {25, 80},
     TerminalAction::drawModel,
     TerminalPhase::showingModel,
     "\0337\033[r\0338\r\033[1A\033[J" + lineFeeds(24) + "\033[H\033[2J\033[1;24rOstern\r\nJahr: "},
    // The question's line, then the entry drawn behind it on that line, the rest of
    // the row erased, the cursor behind "20".
    {"the window shrinks during an entry",
     anEntryTyped,
     TerminalEvent::resize,
     {20, 70},
     TerminalAction::showPlain,
     TerminalPhase::showingPlain,
     "\0337\033[r\0338\r\033[1A\033[J" + lineFeeds(19) + "\033[H\033[2J\033[0m\033[H\033[?25h" + notice +
         "\r\nOstern\r\nJahr: \rJahr: 20\033[K\r\033[8C"},
    // The shell's word that the run stopped stands on a row of its own.
    {"a suspension",
     aQuestionOnTheModel,
     TerminalEvent::suspend,
     {},
     TerminalAction::giveBackForStop,
     TerminalPhase::suspended,
     "\033[0m\0337\033[r\0338\033[?25h\r\n"},
    {"a suspension from the plain form",
     aQuestionInThePlainForm,
     TerminalEvent::suspend,
     {},
     TerminalAction::giveBackForStop,
     TerminalPhase::suspended,
     "\r\n"},
    {"a resize while suspended",
     suspendedOnTheModel,
     TerminalEvent::resize,
     {20, 70},
     TerminalAction::nothing,
     TerminalPhase::suspended,
     ""},
    {"the run goes on after the stop",
     suspendedOnTheModel,
     TerminalEvent::resume,
     {25, 80},
     TerminalAction::drawModel,
     TerminalPhase::showingModel,
     "\r\033[J" + lineFeeds(24) + "\033[H\033[2J\033[1;24r\033[0m\033[?25lOstern\r\nJahr: "},
    {"the screen given back",
     aQuestionOnTheModel,
     TerminalEvent::giveBack,
     {25, 80},
     TerminalAction::giveBackModel,
     TerminalPhase::givenBack,
     "\r\n\033[0m\0337\033[r\0338\033[?25h"},
    // The restore goes behind what the terminal is still to get.
    {"the screen given back after a send cut short",
     aListingCutShort,
     TerminalEvent::giveBack,
     {25, 80},
     TerminalAction::giveBackModel,
     TerminalPhase::givenBack,
     "line 27\n\r    line 28\n\r    line 29\n\r    line 30\n\r\033[0m\0337\033[r\0338\033[?25h"},
    {"the screen given back from the plain form",
     aQuestionInThePlainForm,
     TerminalEvent::giveBack,
     {20, 70},
     TerminalAction::giveBackPlain,
     TerminalPhase::givenBack,
     "\r\n"},
    {"a refused write",
     aQuestionOnTheModel,
     TerminalEvent::refusedWrite,
     {},
     TerminalAction::nothing,
     TerminalPhase::broken,
     ""},
    // Whatever was pending goes; the cursor moves right over the cell the terminal
    // was last sent (a blank), not over the "1" it never got.
    {"the screen given back after a refused write",
     brokenOnTheModel,
     TerminalEvent::giveBack,
     {25, 80},
     TerminalAction::giveBackOnceMore,
     TerminalPhase::givenBack,
     "\033[0m\0337\033[r\0338 \033[?25h"},
    {"the restore refused",
     givenBackOnTheModel,
     TerminalEvent::refusedWrite,
     {},
     TerminalAction::giveBackOnceMore,
     TerminalPhase::givenBack,
     "\033[0m\0337\033[r\0338\033[?25h"},
    {"a file or a pipe given back",
     aQuestionInATranscript,
     TerminalEvent::giveBack,
     {},
     TerminalAction::giveBackModel,
     TerminalPhase::givenBack,
     "\n"},
};

TEST(TerminalSession, EveryActionLeavesItsBytes) {
    startCharacterSet();
    for (const ActionCase& c : actionCases) {
        SCOPED_TRACE(c.what);
        TerminalSession session;
        if (c.runUpTo != nullptr) c.runUpTo(session);
        const TerminalAction action = c.runUpTo == nullptr ? session.start(OutputMode::terminal, c.measured)
                                                           : session.change(c.event, c.measured);
        EXPECT_EQ(action, c.action);
        EXPECT_EQ(session.currentPhase(), c.phase);
        EXPECT_EQ(session.pending(), c.pending);
    }
}

}  // namespace
