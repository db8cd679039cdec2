#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/entry.h"
#include "console/line_editor.h"
#include "console/plain_form.h"
#include "console/screen.h"
#include "console/terminal_phase.h"
#include "console/terminal_renderer.h"
#include "console/transcript.h"
#include "console/window_host.h"

// How the screen reaches standard output.
enum class OutputMode {
    terminal,    // VT100/xterm sequences that make the terminal show the model
    transcript,  // plain lines, no escape sequences, no bells (a file, a pipe, TERM=dumb)
};

// A point in the pending bytes: once the bytes before `end` have gone out, the
// terminal has been sent every row up to scroll number `scrolls`, and its cursor
// stands in the model's row `cursorRow` (as the model was then).
struct ShownMark {
    size_t end;
    long scrolls;
    int cursorRow;
};

// Everything the console knows of standard output, in one place: the screen model,
// what the terminal has been sent of it and what it still is to be sent, and how
// it is shown. Its state is its own and changes only through the functions below:
// the operations on the model, and the actions of a change of phase. They append
// to the bytes on their way (pending) and call nothing of the system, so that a
// test can hold them to a byte sink. The console's operations
// (console/console_output.cpp) measure the window, write the pending bytes and
// answer the signals.
class TerminalSession {
public:
    // The start: the mode, chosen once, and the first phase, in the window as it
    // is. Gives the action done, as change does.
    TerminalAction start(OutputMode chosenMode, WindowSize measured);
    // The phase after `event` and its action done into the pending bytes; `measured`
    // is the window as it is now, where the event measures it (start, resize,
    // resume, giveBack): the window changes only here. Gives the action done: after
    // giveBackOnceMore the caller writes the pending bytes whatever happens.
    TerminalAction change(TerminalEvent event, WindowSize measured);
    // `count` bytes at the front of the pending ones have reached standard output.
    void sent(size_t count);
    // Drops everything pending: nothing of it will reach the terminal.
    void dropPending();

    OutputMode outputMode() const { return mode; }
    TerminalPhase currentPhase() const { return phase; }
    // The bytes on their way to standard output.
    std::string_view pending() const { return out; }
    // The screen model, to read the place of an entry on it.
    const Screen& screenModel() const { return screen; }
    // Whether the model has changed since the terminal was last brought up to it.
    bool modelWaiting() const { return mode == OutputMode::terminal && screen.changeCount != renderer.seenChanges; }
    // Whether the window holds the model (a window that tells no size does).
    bool windowHoldsModel() const;

    // Output through the model and into the transcript.
    void clearScreen() { screen.clear(); }
    void moveCursor(int row, int column) { screen.moveTo(row, column); }
    void putByte(uint8_t byte);
    void putText(std::string_view text);
    void putLineEnd();
    void carriageReturn() { screen.carriageReturn(); }
    void lineFeed() { screen.lineFeed(); }
    // The bell, once what stands before it is drawn.
    void ringBell();
    // Brings the terminal up to the model, while it shows the model.
    void present();
    // Sends the word the plain form holds back, while it shows the plain form:
    // before the pending bytes leave, so that nothing waits for its end unseen.
    void releaseHeldWord();
    void setCursorVisible(bool visible);
    // Writes text into the transcript as if written on the screen from (row,
    // column): the final text of an entry. Nothing while the terminal shows the
    // model.
    void mirrorToTranscript(int row, int column, std::string_view text);
    // The terminal has echoed an entry and its line end itself (a terminal that
    // keeps its own line editing): the transcript goes on from the cursor.
    void continueAfterTerminalEcho();

    // The entry being typed, on the model (console/entry.h).
    void drawEntry(EntryView& view, const LineEditor& editor);
    void moveBehindEntry(const EntryView& view, const LineEditor& editor);
    void finishEntry(const EntryView& view, const LineEditor& editor);
    // Shows the entry as it stands now: on the model, or, in a window too small for
    // it, on its line of the plain form. The view and the editor are the entry's
    // own, read again wherever the plain form has to draw the entry anew, until
    // endPresentedEntry.
    void presentEntry(const EntryView& view, const LineEditor& editor);
    // The entry is over: its line of the plain form goes back to what the transcript
    // wrote, for the entry's final text to follow through it (mirrorToTranscript).
    void endPresentedEntry();

private:
    template <typename Write>
    void intoTranscript(const Write& write);
    void noteShown();
    void appendRowsOwed(long firstScroll, std::string& to) const;
    void blankWindow(TerminalPhase before);
    int plainRowsOf(std::string_view text) const;
    int lineEndsToFreshRow() const;
    // The actions of a change of phase.
    void perform(TerminalAction action, TerminalPhase before);
    void drawModel(TerminalPhase before);
    void showPlain(TerminalPhase before);
    void giveBackForStop(TerminalPhase before);
    void giveBackModel();
    void giveBackPlain();
    void giveBackOnceMore();

    OutputMode mode = OutputMode::transcript;  // chosen once at the start
    // What standard output shows and whose it is (console/terminal_phase.h). A window
    // smaller than the screen would wrap and scroll the model's rows into each other,
    // and dates would stand beside the wrong names: such a window shows a notice and
    // the plain form of the run below it instead, until it is large enough.
    TerminalPhase phase = TerminalPhase::notStarted;
    WindowSize window;  // as last measured; 0 x 0 where there is none

    Screen screen;              // the one screen model
    TerminalRenderer renderer;  // what the terminal shows of it, and how it is brought up to it
    Transcript transcript;      // the model as plain lines, for a file, a pipe or the plain form
    PlainForm plain;            // the transcript's lines for a window too small for the model
    std::string plainScratch;   // the transcript's bytes on their way into the plain form
    bool cursorWanted = false;  // a key is awaited: the cursor shows wherever the model is shown

    // The entry being typed, the line editor's own (console/console_input.cpp), while
    // it is shown: the plain form draws it again after a change of the window.
    const EntryView* entryView = nullptr;
    const LineEditor* entryEditor = nullptr;
    bool entryAnswered = false;  // an entry has ended: the notice need no longer stay in sight
    long noticeLine = 0;         // the plain form's line ends before the notice's first row

    // The bytes on their way to standard output, and what the terminal has got:
    // every row that scrolled off the model up to scrollsDelivered has been written
    // to it, the rest (the rows owed) lies in `out` behind its marks, or nowhere once
    // `out` had to be dropped: the next drawing then sends the rows owed first. The
    // terminal's cursor stood in the model's row cursorRowDelivered then.
    std::string out;
    std::vector<ShownMark> marks;
    long scrollsDelivered = 0;
    int cursorRowDelivered = 1;
};
