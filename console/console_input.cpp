// The input side of the console: the entry of readSingle and readInteger, read from
// the terminal keyboard key by key, or from redirected standard input line by line.

#include "console/console_input.h"

#include <deque>
#include <string>
#include <vector>

#include "console/console_flags.h"
#include "console/console_output.h"
#include "console/console_output_internal.h"
#include "console/entry.h"
#include "console/keyboard_host.h"
#include "console/keys.h"
#include "console/line_editor.h"
#include "console/number_rules.h"
#include "failure/call_site.h"
#include "failure/endings.h"
#include "failure/error_numbers.h"
#include "host/signals.h"
#include "host/wait_host.h"

// Redirected input is typed, as it were, by its lines: each character goes through
// the same editor and is echoed on the screen, and the line's LF is the Enter.
// So a piped run shows the same screen as a typed one.
//
// In transcript mode the redraws of an entry reach no one; the entry's final text is
// handed to the transcript once, when the entry ends, at the place it began.

namespace {

constexpr int keyPromptPause = 100;  // lets a key still being pressed come in before the flush
constexpr int keyTailPause = 30;     // the rest of a key's sequence, flushed after the key
constexpr uint8_t ctrlC = 3;
constexpr uint8_t ctrlZ = 26;

// The keys on their way to the entries, one value of its own: they come from
// standard input and go on from one entry to the next (keys typed ahead), while
// the terminal session is what standard output is sent.
struct KeysOnTheirWay {
    KeyDecoder decoder;
    std::deque<Key> keysAhead;  // decoded from the terminal (or the current line), not used yet
    bool interruptCameAsSignal = false;
};
KeysOnTheirWay typed;

// A byte of the keyboard host as an entry takes it, or keyboardSignalled for "read
// again": the interrupt key as a signal reads like Ctrl-C typed; a hang-up of the
// terminal ends the run as the hang-up signal does; every other signal is answered
// (an ending signal ends the run there).
int entryByteOrEnd(int byte) {
    if (byte == keyboardHungUp) {
        if (standardInputIsConsole()) endAfterHangUp();
        return keyboardEnded;  // a pipe or a file that ended
    }
    if (byte != keyboardSignalled) return byte;
    if (takeSignalEvents(signalInterrupt) != 0) {
        typed.interruptCameAsSignal = true;
        return ctrlC;
    }
    answerSignalsAtConsole();
    return keyboardSignalled;
}

// The next byte of an entry, as readKeyboardByte gives it, once entryByteOrEnd has
// had its say.
int nextEntryByteOrEnd(int milliseconds) {
    for (;;) {
        const int byte = entryByteOrEnd(readKeyboardByte(milliseconds));
        if (byte != keyboardSignalled) return byte;
    }
}

// The next key from the terminal keyboard. The cursor shows while the program waits.
Key nextTypedKey() {
    bool shown = false;
    while (typed.keysAhead.empty()) {
        int wait = keyWaitMilliseconds(typed.decoder);
        if (wait < 0 && !shown) {
            consoleSession().present();
            consoleSession().setCursorVisible(true);
            flushConsole();
            shown = true;
        }
        int byte = nextEntryByteOrEnd(wait);
        if (byte == keyboardEnded) raiseRunTimeErrorAt(errorInputPastEnd, operationCallSite());
        // The raw keyboard makes the suspend key a byte; under a shell with job
        // control it suspends the run as the terminal's own key would.
        if (byte == ctrlZ && suspendIsAllowed() && typed.decoder.state == KeyDecoder::State::idle) {
            answerTerminalEvents(signalSuspend);
            continue;
        }
        std::vector<Key> keys = byte == keyboardTimedOut ? feedTimeout(typed.decoder)
                                                         : feedKeyByte(typed.decoder, static_cast<uint8_t>(byte));
        typed.keysAhead.insert(typed.keysAhead.end(), keys.begin(), keys.end());
    }
    if (shown) consoleSession().setCursorVisible(false);
    Key key = typed.keysAhead.front();
    typed.keysAhead.pop_front();
    return key;
}

// An entry holds at most longestEntry characters, of up to four bytes each; the
// rest of a longer line is read past without being kept, so memory stays the
// same whatever comes in.
constexpr size_t longestLineKept = 4 * longestEntry;
// A line that has not ended after this many bytes never will (/dev/zero, a
// runaway writer): it is answered as its first characters, and the input then
// counts as ended, so the next entry ends the run with error 62 instead of the
// program reading for good. Far beyond any line a person or a script would write.
constexpr size_t longestLineSkipped = size_t{64} * 1024 * 1024;

// Reads past the rest of an over-long line; the byte that ended it (LF or
// Ctrl-C), or keyboardEnded.
int skipRestOfLineOrEnd() {
    for (;;) {
        const int byte = entryByteOrEnd(skipInputLine(longestLineSkipped));
        if (byte != keyboardSignalled) return byte;
    }
}

// The next line of standard input that is not a terminal, without its LF and a
// CR directly before it, read a byte at a time, so that whatever follows the last
// entry (further lines of a shared input) stays for whoever reads next. A Ctrl-C
// ends the line there. The end of input before any byte of a line is error 62.
std::string readInputLine() {
    std::string line;
    bool readAny = false;
    for (;;) {
        const int byte = line.size() < longestLineKept ? nextEntryByteOrEnd(-1) : skipRestOfLineOrEnd();
        if (byte == keyboardEnded) break;
        readAny = true;
        if (byte == '\n') break;
        line += static_cast<char>(byte);
        if (byte == ctrlC) break;
    }
    if (!readAny) raiseRunTimeErrorAt(errorInputPastEnd, operationCallSite());
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// The keys of the next line of redirected input, its Enter included.
void readLineKeys() {
    const std::string line = readInputLine();
    for (char byte : line) {
        std::vector<Key> keys = feedTextByte(typed.decoder, static_cast<uint8_t>(byte));
        typed.keysAhead.insert(typed.keysAhead.end(), keys.begin(), keys.end());
    }
    std::vector<Key> rest = feedTimeout(typed.decoder);  // a character cut off by the line's end
    typed.keysAhead.insert(typed.keysAhead.end(), rest.begin(), rest.end());
    typed.keysAhead.push_back(plainKey(KeyKind::enter));
}

// A terminal read line by line echoes the entry itself; where the transcript goes
// to that same terminal it must not show it a second time. A transcript that goes
// to a file or a pipe records the entry.
bool terminalEchoesEntries() { return !rawKeyboardIsOn() && standardInputIsConsole() && standardOutputIsConsole(); }

// The start row as it is now: the entry itself may have scrolled the screen.
void mirrorEntry(TerminalSession& session, const EntryView& view, const LineEditor& editor) {
    if (terminalEchoesEntries()) return;
    session.mirrorToTranscript(entryStartRow(session.screenModel(), view), view.startColumn, editor.text);
}

// The keyboard read key by key while an entry lasts; the suspend key the
// terminal's again once it has ended. (An interrupted entry never ends: the key
// prompt and the ending read the keyboard as the entry did.)
struct KeyboardForEntry {
    KeyboardForEntry() { useKeyboardFor(KeyboardUse::entry); }
    ~KeyboardForEntry() { useKeyboardFor(KeyboardUse::betweenEntries); }
    KeyboardForEntry(const KeyboardForEntry&) = delete;
    KeyboardForEntry& operator=(const KeyboardForEntry&) = delete;
};

// One entry, echoed from the cursor; returns its text when Enter ends it, with the
// cursor in column 1 of the row below it.
std::string readEntry() {
    // One wait for every key or byte: the signals are let in by the waits alone.
    const SignalsHeldBetweenWaits held;
    const KeyboardForEntry keyboardForEntry;
    TerminalSession& session = consoleSession();
    bool fromKeyboard = rawKeyboardIsOn();
    LineEditor editor;
    EntryView view = beginEntryView(session.screenModel());
    // Shown from its start: a small window lays itself out around the question.
    if (fromKeyboard) session.presentEntry(view, editor);
    // A line of input comes whole: what it has beyond the entry's room rings once.
    bool rangForLine = false;
    if (!fromKeyboard) {
        // Whoever feeds the lines sees the question before the program waits for them.
        flushConsole();
        readLineKeys();
    }
    for (;;) {
        Key key = fromKeyboard ? nextTypedKey() : typed.keysAhead.front();
        if (!fromKeyboard) typed.keysAhead.pop_front();
        switch (feedKey(editor, key)) {
        case EditResult::continued:
            session.drawEntry(view, editor);
            session.presentEntry(view, editor);
            break;
        case EditResult::bell:
            if (fromKeyboard || !rangForLine) ringBell();
            rangForLine = !fromKeyboard;
            break;
        case EditResult::entered:
            session.finishEntry(view, editor);
            session.endPresentedEntry();
            mirrorEntry(session, view, editor);
            if (terminalEchoesEntries()) session.continueAfterTerminalEcho();
            return editor.text;
        case EditResult::interrupted:
            session.moveBehindEntry(view, editor);
            session.endPresentedEntry();
            mirrorEntry(session, view, editor);
            session.present();
            interruptProgram();
        }
    }
}

// The number entry's answer to a rejected entry, ending where the prompt goes again.
void answerRejection(NumberRejection rejection) {
    if (rejection == NumberRejection::overflow) {
        writeText("", true);
        writeText(
            "\x9A"
            "berlauf",
            false);
    } else if (rejection == NumberRejection::typeMismatch) {
        writeText("", true);
        writeText("Unvertr\x84gliche Datentypen", false);
    }
    writeText("", true);
    writeText("Korrigieren Sie die Eingabe", false);
    writeText("", true);
}

NumberResult readNumber(std::string_view prompt, NumberTarget target) {
    for (;;) {
        writeText(prompt, false);
        NumberResult result = parseNumberEntry(readEntry(), target);
        if (result.rejection == NumberRejection::none) return result;
        answerRejection(result.rejection);
    }
}

}  // namespace

// Not inlined: the return address of each call is that call's failure site, for
// the end of input and for a refused write of the entry's echo alike.
[[gnu::noinline]] float readSingle(std::string_view prompt) {
    const OperationCall call(__builtin_return_address(0));
    return readNumber(prompt, NumberTarget::single).single;
}

[[gnu::noinline]] int16_t readInteger(std::string_view prompt) {
    const OperationCall call(__builtin_return_address(0));
    return readNumber(prompt, NumberTarget::integer).integer;
}

bool interruptTypedAtTerminal() { return rawKeyboardIsOn() && !typed.interruptCameAsSignal; }

void discardPendingKeys() {
    typed.keysAhead.clear();
    typed.decoder = KeyDecoder{};
    discardTypedKeys();
    // The interrupt key typed between entries came as the signal: it goes with
    // the other keys typed before now.
    (void)takeSignalEvents(signalInterrupt);
}

void waitForAnyKey() {
    flushConsole();
    // A terminal that keeps its own line editing would wait for Enter; for this
    // one key it is put into raw mode. Every key is a byte for it, Ctrl-Z included.
    useKeyboardFor(KeyboardUse::entry);
    const bool rawForThisKey = !rawKeyboardIsOn() && startRawKeyboard();
    // An ending signal cuts the wait short, and is left for the ending to answer.
    if (pauseMilliseconds(keyPromptPause)) {
        discardPendingKeys();
        consoleSession().setCursorVisible(true);
        flushConsole();
        for (;;) {
            const int byte = readKeyboardByte(-1);
            if (byte >= 0) {
                // The rest of an escape sequence must not reach the shell after the program.
                pauseMilliseconds(keyTailPause);
                discardPendingKeys();
                break;
            }
            if (byte == keyboardHungUp && standardInputIsConsole()) noteHangUp();
            if (byte != keyboardSignalled) break;
            // The interrupt key as a signal is a key like any other here.
            if (takeSignalEvents(signalInterrupt) != 0 || pendingSignalEvents(signalEnd) != 0) break;
            answerSignalsAtConsole();  // a resize or a suspension; the wait goes on
        }
    }
    consoleSession().setCursorVisible(false);
    flushConsole();
    // Refused, raw mode stays on, and the ending's own restore tries again.
    if (rawForThisKey) (void)giveKeyboardBack();
}
