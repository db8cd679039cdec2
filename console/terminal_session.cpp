// The terminal session: the screen model and how standard output is brought up to
// it, with the actions of every change of phase.
#include "console/terminal_session.h"

#include <algorithm>

#include "console/charset_host.h"

namespace {

constexpr char tooSmallNotice[] =
    "Das Fenster ist zu klein.\n"
    "Es braucht mindestens\n"
    "80 x 24 Zeichen.\n";

bool rowIsBlank(const Screen& screen, int row) {
    const auto& cells = screen.cellsOf(row);
    return std::all_of(cells.begin(), cells.end(), [](uint8_t cell) { return cell == ' '; });
}

// The model uses rows 1 to 24; row 25 counts only once something stands in it.
int rowsNeeded(const Screen& screen) { return rowIsBlank(screen, screenRows) ? scrollingRows : screenRows; }

// A row of the model as a plain line: its cells up to the last one written.
std::string lineOf(const ScreenRow& cells) {
    int last = screenColumns;
    while (last > 0 && cells[static_cast<size_t>(last - 1)] == ' ') --last;
    std::string line;
    appendLocaleForms(std::string_view(reinterpret_cast<const char*>(cells.data()), static_cast<size_t>(last)), line);
    return line;
}

}  // namespace

void TerminalSession::start(OutputMode outputMode, WindowSize measured) {
    mode = outputMode;
    // A listing leaves in pieces of at most some 64 KiB: the buffer never grows.
    out.reserve(size_t{68} * 1024);
    change(TerminalEvent::start, measured);
}

bool TerminalSession::windowHoldsModel() const {
    return mode != OutputMode::terminal || window.rows == 0 || window.columns == 0 ||
           (window.rows >= rowsNeeded(screen) && window.columns >= screenColumns);
}

// --- What the terminal has got ---

void TerminalSession::sent(size_t count) {
    out.erase(0, count);
    size_t passed = 0;
    while (passed < marks.size() && marks[passed].end <= count) scrollsDelivered = marks[passed++].scrolls;
    marks.erase(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(passed));
    for (ScrollMark& mark : marks) mark.end -= count;
    // The plain form sends every row through the transcript, and the transcript
    // shows every byte as it is written: once all of it is out, so is every row.
    if (out.empty() && phase != TerminalPhase::showingModel) scrollsDelivered = screen.scrollCount;
}

void TerminalSession::dropPending() {
    out.clear();
    marks.clear();
}

// Where the renderer has replayed scrolls into `out`, their rows are the terminal's
// once the bytes up to here are out.
void TerminalSession::noteScrolls() {
    const long noted = marks.empty() ? scrollsDelivered : marks.back().scrolls;
    if (renderer.shownScrolls > noted) marks.push_back({out.size(), renderer.shownScrolls});
}

// The one answer to what the terminal still has to be sent of the rows that
// scrolled off the model: every one after scrollsDelivered, as a plain line.
void TerminalSession::appendRowsOwed(std::string& to) const {
    for (long scroll = firstScrollOwed(); scroll <= screen.scrollCount; ++scroll) {
        if (const ScreenRow* row = screen.rowScrolledOff(scroll)) {
            to += lineOf(*row);
            to += '\n';
        }
    }
}

// --- Output through the model ---

// Whatever `write` appends of the transcript reaches standard output: a file or a
// pipe gets it as it is, a window too small for the model through the plain form.
template <typename Write>
void TerminalSession::intoTranscript(const Write& write) {
    if (mode == OutputMode::transcript) {
        write(out);
    } else if (phase == TerminalPhase::showingPlain) {
        plainScratch.clear();
        write(plainScratch);
        plain.take(plainScratch, out);
    }
}

void TerminalSession::putByte(uint8_t byte) {
    intoTranscript([&](std::string& to) { transcript.put(screen, screen.row, screen.column, byte, to); });
    screen.put(byte);
}

// Text through the screen model and into the transcript, a row's part at a time:
// within a row the transcript writes the bytes side by side.
void TerminalSession::putText(std::string_view text) {
    while (!text.empty()) {
        const std::string_view piece = text.substr(0, static_cast<size_t>(screenColumns - screen.column) + 1);
        intoTranscript([&](std::string& to) { transcript.putRow(screen, screen.row, screen.column, piece, to); });
        screen.writeInRow(piece);
        text.remove_prefix(piece.size());
    }
}

// The terminal is brought up to the model before a line end scrolls it, so that
// every line reaches the terminal (and its scrollback) before it scrolls away.
void TerminalSession::putLineEnd() {
    if (screen.row >= scrollingRows) present();
    screen.lineEnd();
}

void TerminalSession::present() {
    if (mode != OutputMode::terminal || phase != TerminalPhase::showingModel) return;
    renderer.present(screen, out);
    noteScrolls();
}

void TerminalSession::setCursorVisible(bool visible) {
    if (mode != OutputMode::terminal) return;
    cursorWanted = visible;
    if (phase != TerminalPhase::showingModel) return;
    // Shown only where the model has it.
    if (visible) present();
    renderer.setCursorVisible(visible, out);
}

void TerminalSession::mirrorToTranscript(int row, int column, std::string_view text) {
    intoTranscript([&](std::string& to) { transcript.mirror(screen, row, column, text, to); });
}

void TerminalSession::presentEntry(const EntryView& view, const LineEditor& editor) {
    entryView = &view;
    entryEditor = &editor;
    if (phase == TerminalPhase::showingPlain)
        plain.showEntry(editor.text, editor.position, out);
    else
        present();
}

void TerminalSession::endPresentedEntry() {
    if (phase == TerminalPhase::showingPlain) plain.endEntry(out);
    entryView = nullptr;
    entryEditor = nullptr;
}

// --- The changes of phase ---

TerminalAction TerminalSession::change(TerminalEvent event, WindowSize measured) {
    const bool measures = event == TerminalEvent::start || event == TerminalEvent::resize ||
                          event == TerminalEvent::resume || event == TerminalEvent::giveBack;
    if (measures && mode == OutputMode::terminal) window = measured;
    const TerminalPhase before = phase;
    const PhaseChange next = phaseChange(phase, event, windowHoldsModel());
    phase = next.phase;
    perform(next.action, before);
    return next.action;
}

// What a change of phase asks of the terminal, done into `out`. A file or a pipe
// only gets the transcript's last line end.
void TerminalSession::perform(TerminalAction action, TerminalPhase before) {
    if (mode != OutputMode::terminal) {
        if (action == TerminalAction::giveBackModel) transcript.finish(screen, out);
        return;
    }
    switch (action) {
    case TerminalAction::nothing: return;
    case TerminalAction::drawModel: drawModel(); return;
    case TerminalAction::showPlain: showPlain(); return;
    case TerminalAction::giveBackForStop: giveBackForStop(before); return;
    case TerminalAction::giveBackModel: giveBackModel(); return;
    case TerminalAction::giveBackPlain: giveBackPlain(); return;
    case TerminalAction::giveBackOnceMore: giveBackOnceMore(); return;
    }
}

// The whole screen again, from the model, in the window as it is now. Whatever the
// terminal was still to be sent has gone out before (answerTerminalEvents,
// console/console_output.cpp); what might be left was made for the window as it
// was, and goes.
void TerminalSession::drawModel() {
    dropPending();
    renderer.forget(out);
    present();
    if (cursorWanted) setCursorVisible(true);
}

// The window has just become too small for the model: it is cleared and shows the
// notice; then the rows owed (so that none is missing from the terminal's
// scrollback), the model's rows down to where the output goes on (the place of the
// entry being typed, or the cursor), and the entry. From there the transcript goes
// on in the plain form.
void TerminalSession::showPlain() {
    std::string rowsOwed;
    appendRowsOwed(rowsOwed);
    dropPending();
    out += "\x1b[0m\x1b[r\x1b[H\x1b[2J\x1b[?25h";
    renderer = TerminalRenderer{};
    plain.start(window.columns);
    plain.take(tooSmallNotice, out);
    plain.take("\n", out);
    plain.take(rowsOwed, out);
    int goOnRow = screen.row;
    int goOnColumn = screen.column;
    if (entryView != nullptr) {
        goOnRow = entryStartRow(screen, *entryView);
        goOnColumn = entryView->startColumn;
        if (goOnRow < 1) {
            goOnRow = 1;
            goOnColumn = 1;
        }
    }
    for (int row = 1; row < goOnRow; ++row) plain.take(lineOf(screen.cellsOf(row)) + "\n", out);
    const ScreenRow& last = screen.cellsOf(goOnRow);
    std::string start;
    appendLocaleForms(std::string_view(reinterpret_cast<const char*>(last.data()), static_cast<size_t>(goOnColumn - 1)),
                      start);
    plain.take(start, out);
    transcript.continueAt(screen, goOnRow, goOnColumn);
    // Nothing waits for its end unseen: the last word of the key prompt, say.
    plain.release(out);
    if (entryEditor != nullptr) plain.showEntry(entryEditor->text, entryEditor->position, out);
    marks.push_back({out.size(), screen.scrollCount});
}

// Whatever runs after the program (the shell's prompt, or its word that the run
// was stopped) starts on a row of its own: the line ends that take the cursor to
// column 1 of the row below the last one written from its row on, none where it
// already stands at the start of an empty row with nothing below.
int TerminalSession::lineEndsToFreshRow() const {
    int lastWritten = 0;
    for (int row = screen.row; row <= scrollingRows; ++row) {
        if (!rowIsBlank(screen, row)) lastWritten = row;
    }
    const int steps = lastWritten >= screen.row ? lastWritten - screen.row + 1 : 0;
    return steps == 0 && screen.column > 1 ? 1 : steps;
}

// The model stays as it is; only the terminal's cursor goes to a fresh row, for
// the shell's word that the run was stopped.
void TerminalSession::giveBackForStop(TerminalPhase before) {
    if (before != TerminalPhase::showingModel) {
        // The plain form has set nothing to give back; its line is ended.
        plain.release(out);
        if (!plain.lineIsEmpty()) plain.take("\n", out);
        return;
    }
    renderer.giveBackForStop(screen, true, out);
    const int steps = lineEndsToFreshRow();
    if (steps > 0) out += '\r';
    out.append(static_cast<size_t>(steps), '\n');
}

void TerminalSession::giveBackModel() {
    for (int step = lineEndsToFreshRow(); step > 0; --step) screen.lineEnd();
    renderer.giveBack(screen, out);
    noteScrolls();
}

// The plain form's last line ended, as the transcript's is.
void TerminalSession::giveBackPlain() {
    plainScratch.clear();
    transcript.finish(screen, plainScratch);
    plain.take(plainScratch, out);
    plain.release(out);
}

// After a refused write (EIO: the terminal failed once; or its restore itself)
// nothing is known of what the terminal got. Its defaults, a full scroll region
// and a visible cursor where the model has it are made ready once more, whatever
// went before, for the caller to write whatever happens.
void TerminalSession::giveBackOnceMore() {
    dropPending();
    renderer.giveBackForStop(screen, windowHoldsModel(), out);
}
