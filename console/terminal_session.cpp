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
constexpr char tooSmallNoticeStart[] = "Das Fenster ist zu klein.\n";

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

TerminalAction TerminalSession::start(OutputMode chosenMode, WindowSize measured) {
    mode = chosenMode;
    // A listing leaves in pieces of at most some 64 KiB: the buffer never grows.
    out.reserve(size_t{68} * 1024);
    return change(TerminalEvent::start, measured);
}

bool TerminalSession::windowHoldsModel() const {
    return mode != OutputMode::terminal || window.rows == 0 || window.columns == 0 ||
           (window.rows >= rowsNeeded(screen) && window.columns >= screenColumns);
}

// --- What the terminal has got ---

void TerminalSession::sent(size_t count) {
    out.erase(0, count);
    size_t passed = 0;
    while (passed < marks.size() && marks[passed].end <= count) {
        scrollsDelivered = marks[passed].scrolls;
        cursorRowDelivered = marks[passed++].cursorRow;
    }
    marks.erase(marks.begin(), marks.begin() + static_cast<std::ptrdiff_t>(passed));
    for (ShownMark& mark : marks) mark.end -= count;
    // The plain form sends every row through the transcript, and the transcript
    // shows every byte as it is written: once all of it is out, so is every row.
    if (out.empty() && phase != TerminalPhase::showingModel) scrollsDelivered = screen.scrollCount;
}

void TerminalSession::dropPending() {
    out.clear();
    marks.clear();
}

// Once the bytes up to here are out, the terminal shows the model as the renderer
// has drawn it: the rows of the scrolls it replayed are the terminal's, and its
// cursor stands where the model's is. The scrolls count as soon as their line
// feeds are out (the cursor then in the bottom row of the region), so that a write
// cut short between them and the rest sends no row twice.
void TerminalSession::noteShown() {
    if (renderer.scrollsEndAt != std::string::npos && renderer.scrollsEndAt < out.size())
        marks.push_back({renderer.scrollsEndAt, renderer.shownScrolls, scrollingRows});
    const bool same = !marks.empty() && marks.back().end == out.size();
    if (same) marks.pop_back();
    if (same || !out.empty()) marks.push_back({out.size(), renderer.shownScrolls, screen.row});
}

// The rows that scrolls `firstScroll` on took off the model, each as a line of its
// own (CR LF: the terminal is in raw mode).
void TerminalSession::appendRowsOwed(long firstScroll, std::string& to) const {
    for (long scroll = firstScroll; scroll <= screen.scrollCount; ++scroll) {
        if (const ScreenRow* row = screen.rowScrolledOff(scroll)) {
            to += lineOf(*row);
            to += "\r\n";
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

void TerminalSession::ringBell() {
    present();
    out += '\a';
}

void TerminalSession::present() {
    if (mode != OutputMode::terminal || phase != TerminalPhase::showingModel) return;
    renderer.present(screen, out);
    noteShown();
}

void TerminalSession::releaseHeldWord() {
    if (phase == TerminalPhase::showingPlain) plain.release(out);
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

void TerminalSession::continueAfterTerminalEcho() {
    if (mode == OutputMode::transcript) transcript.continueAtCursor(screen);
}

// --- The entry being typed ---

void TerminalSession::drawEntry(EntryView& view, const LineEditor& editor) { ::drawEntry(screen, view, editor); }

void TerminalSession::moveBehindEntry(const EntryView& view, const LineEditor& editor) {
    ::moveBehindEntry(screen, view, editor);
}

void TerminalSession::finishEntry(const EntryView& view, const LineEditor& editor) {
    ::finishEntry(screen, view, editor);
}

void TerminalSession::presentEntry(const EntryView& view, const LineEditor& editor) {
    const bool starting = entryView == nullptr;
    entryView = &view;
    entryEditor = &editor;
    if (phase != TerminalPhase::showingPlain) {
        present();
        return;
    }
    // Until the first question is answered, the notice stays in sight above it:
    // where what came before has pushed it out of a short window, the window is
    // laid out again, with the notice right above the question.
    const long rowsFromNotice = plain.lineEnds() - noticeLine + 1;
    if (starting && !entryAnswered && window.rows > 0 && rowsFromNotice > window.rows) {
        showPlain(TerminalPhase::showingPlain);
        return;
    }
    plain.showEntry(editor.text, editor.position, out);
}

void TerminalSession::endPresentedEntry() {
    if (phase == TerminalPhase::showingPlain) plain.endEntry(out);
    entryView = nullptr;
    entryEditor = nullptr;
    entryAnswered = true;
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
    case TerminalAction::drawModel: drawModel(before); return;
    case TerminalAction::showPlain: showPlain(before); return;
    case TerminalAction::giveBackForStop: giveBackForStop(before); return;
    case TerminalAction::giveBackModel: giveBackModel(); return;
    case TerminalAction::giveBackPlain: giveBackPlain(); return;
    case TerminalAction::giveBackOnceMore: giveBackOnceMore(); return;
    }
}

// After a change of the window, a stop or the start, nothing is known of where the
// terminal keeps the rows it shows: it may have rewrapped the lines above them,
// pulled lines back from its scrollback or pushed some into it, reset its scroll
// region, and bytes sent for the window as it was may reach it after the change.
// What stays is the order of its rows and that its cursor stands behind the last
// of them. So the window is made blank from the cursor on, with no position but
// relative ones, and not by a clear (a terminal that clears into its scrollback
// would put the model's rows there, one that does not would lose the rows it had
// moved onto the screen): the rows that are still the model's, drawn anew after
// this, are erased; the rows above them, and after them those that scrolled off the
// model without reaching the terminal, written as lines, are scrolled into the
// scrollback by line feeds at the bottom of the window, as a printer would, each
// once and in order. The cursor's row is erased in every case: a line of it may be
// half written. Only the window left blank is cleared.
void TerminalSession::blankWindow(TerminalPhase before) {
    int rowsToErase = 1;
    long firstResent = screen.scrollCount + 1;
    if (before == TerminalPhase::showingModel) {
        // As the last present that went out left it, the terminal's row k above its
        // cursor is the row that scroll scrollsDelivered + k takes off the model.
        const long rowsScrolledOff =
            std::clamp(screen.scrollCount - scrollsDelivered, 0L, static_cast<long>(cursorRowDelivered - 1));
        rowsToErase = cursorRowDelivered - static_cast<int>(rowsScrolledOff);
        firstResent = scrollsDelivered + rowsScrolledOff + 1;
    }
    // The full scroll region again where the model's was set (the terminal may have
    // kept it through the change), the cursor kept where it is (ESC 7, ESC 8);
    // column 1 of its row, but at the start, where whatever ran before has left it.
    if (before == TerminalPhase::showingModel) out += "\0337\033[r\0338";
    if (before != TerminalPhase::notStarted) out += '\r';
    if (rowsToErase > 1) {
        out += "\x1b[";
        out += std::to_string(rowsToErase - 1);
        out += 'A';
    }
    out += "\x1b[J";
    appendRowsOwed(firstResent, out);
    // From any row, one line feed fewer than the window has rows scrolls every row
    // above the cursor's away and leaves the window blank, the cursor at its bottom.
    // A terminal may have taken a size it has not told yet (one that puts its
    // resizes through only a few times a second does): where it is taller, the
    // clear that follows puts the rest into the scrollback, as such a terminal
    // clears (where it is shorter, the scrollback gets a few empty lines).
    const int rows = window.rows > 0 ? window.rows : screenRows;
    out.append(static_cast<size_t>(rows - 1), '\n');
    out += "\x1b[H\x1b[2J";
}

// The whole screen again, from the model, on the window made blank. Whatever was
// still to be sent was made for the window as it was, and goes.
void TerminalSession::drawModel(TerminalPhase before) {
    dropPending();
    blankWindow(before);
    renderer.forgetOnBlankWindow(screen, out);
    present();
    if (cursorWanted) setCursorVisible(true);
}

// The window has just become too small for the model: it is made blank and shows
// the notice at its top; then the model's rows down to where the output goes on
// (the place of the entry being typed, or the cursor), and the entry. From there
// the transcript goes on in the plain form.
void TerminalSession::showPlain(TerminalPhase before) {
    // The plain form's own bytes suit any window; the renderer's were made for the
    // model's.
    if (before == TerminalPhase::showingModel) dropPending();
    plain.release(out);
    blankWindow(before);
    out += "\x1b[0m\x1b[H\x1b[?25h";
    renderer = TerminalRenderer{};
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
    std::string above;
    for (int row = 1; row < goOnRow; ++row) above += lineOf(screen.cellsOf(row)) + "\n";
    const ScreenRow& last = screen.cellsOf(goOnRow);
    std::string start;
    appendLocaleForms(std::string_view(reinterpret_cast<const char*>(last.data()), static_cast<size_t>(goOnColumn - 1)),
                      start);
    // The notice stands at the top where all of it fits in the window; in a window
    // too short for that it stands right above the line where the run goes on (the
    // question and its entry, say), the rows before it scrolled away beforehand,
    // and in one too short for the whole notice there, its first line does.
    std::string goingOn = start;
    if (entryEditor != nullptr) goingOn += entryEditor->text + " ";
    plain.start(window.columns);
    if (plainRowsOf(std::string(tooSmallNotice) + "\n" + above + goingOn) <= window.rows || window.rows == 0) {
        noticeLine = plain.lineEnds();
        plain.take(tooSmallNotice, out);
        plain.take("\n", out);
        plain.take(above, out);
    } else {
        plain.take(above, out);
        noticeLine = plain.lineEnds();
        const bool wholeFits = plainRowsOf(tooSmallNotice + goingOn) <= window.rows;
        plain.take(wholeFits ? std::string_view(tooSmallNotice) : std::string_view(tooSmallNoticeStart), out);
    }
    plain.take(start, out);
    transcript.continueAt(screen, goOnRow, goOnColumn);
    // Nothing waits for its end unseen: the last word of the key prompt, say.
    plain.release(out);
    if (entryEditor != nullptr) plain.showEntry(entryEditor->text, entryEditor->position, out);
    marks.push_back({out.size(), screen.scrollCount, 1});
}

// The rows of the window that `text` takes in the plain form, the row it ends in
// included.
int TerminalSession::plainRowsOf(std::string_view text) const {
    PlainForm scratch;
    scratch.start(window.columns);
    std::string bytes;
    scratch.take(text, bytes);
    scratch.release(bytes);
    int rows = 1;
    for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++rows;
    return rows;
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
    noteShown();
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
