#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The screen as a window too small for it shows it: the transcript's lines (what a
// dumb terminal gets), each ended by CR LF, since the terminal is in raw mode, and
// wrapped at blanks to the window's width; and the entry being typed, on its line,
// as it is edited. Lines that leave the window go to the terminal's scrollback
// like any other. Besides text it sends only CR, LF, ESC [ K (erase to the end of
// the row) and ESC [ n C (n columns right).
class PlainForm {
public:
    // A fresh line on a window of `width` columns (0: the terminal did not say).
    void start(int width);
    // The transcript's bytes (the locale's forms, LF line ends) into the terminal's.
    // The word being written is held back until a blank or a line end shows whether
    // it fits the line, or until release.
    void take(std::string_view transcriptBytes, std::string& out);
    // Sends the word held back: before the output leaves, so nothing waits unseen.
    void release(std::string& out);
    // The entry being typed (code page 437 cells), behind what its line holds so
    // far, with the cursor `cursor` cells into it. One that does not fit there goes
    // on a line of its own below, for the rest of the entry; one too long for that
    // too is shown around the cursor.
    void showEntry(std::string_view cells, size_t cursor, std::string& out);
    // The entry's line back to what the transcript wrote of it, for the entry's
    // final text to follow through the transcript.
    void endEntry(std::string& out);
    // Whether the terminal's current row holds nothing yet.
    bool lineIsEmpty() const { return lineColumns == 0 && heldWord.empty(); }
    // The lines ended so far, since the run began.
    long lineEnds() const { return linesEnded; }

private:
    void endLine(std::string& out);
    void sendWord(std::string& out);
    int windowWidth = 80;
    std::string shownLine;  // what the terminal's current row shows, as sent
    int lineColumns = 0;
    std::string heldWord;  // held back
    int heldColumns = 0;
    bool entryShown = false;
    long linesEnded = 0;
};
