#include "console/plain_form.h"

#include "console/charset_host.h"

namespace {

// A byte that starts a character: in UTF-8 only the lead bytes take a column.
bool takesColumn(char byte) { return !localeIsUtf8() || (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

void appendColumnsRight(size_t columns, std::string& out) {
    if (columns == 0) return;
    out += "\x1b[";
    out += std::to_string(columns);
    out += 'C';
}

}  // namespace

void PlainForm::start(int width) {
    windowWidth = width > 0 ? width : 80;
    shownLine.clear();
    lineColumns = 0;
    heldWord.clear();
    heldColumns = 0;
    entryShown = false;
}

void PlainForm::endLine(std::string& out) {
    out += "\r\n";
    ++linesEnded;
    shownLine.clear();
    lineColumns = 0;
}

// A word that does not fit behind what the line holds starts a line of its own; one
// longer than a whole line the terminal wraps itself.
void PlainForm::sendWord(std::string& out) {
    if (heldWord.empty()) return;
    if (lineColumns > 0 && lineColumns + heldColumns > windowWidth) endLine(out);
    out += heldWord;
    shownLine += heldWord;
    lineColumns += heldColumns;
    if (lineColumns > windowWidth) {
        // What the row holds after the terminal's own wrap is not worth keeping.
        lineColumns %= windowWidth;
        shownLine.clear();
    }
    heldWord.clear();
    heldColumns = 0;
}

void PlainForm::take(std::string_view transcriptBytes, std::string& out) {
    for (char byte : transcriptBytes) {
        if (byte == '\n') {
            sendWord(out);
            endLine(out);
        } else if (byte == ' ') {
            sendWord(out);
            // A blank at the window's edge becomes the line break.
            if (lineColumns >= windowWidth) {
                endLine(out);
            } else {
                out += ' ';
                shownLine += ' ';
                ++lineColumns;
            }
        } else {
            heldWord += byte;
            if (takesColumn(byte)) ++heldColumns;
        }
    }
}

void PlainForm::release(std::string& out) { sendWord(out); }

void PlainForm::showEntry(std::string_view cells, size_t cursor, std::string& out) {
    sendWord(out);
    entryShown = true;
    // The last column stays free, so that the terminal never waits to wrap.
    const auto room = static_cast<size_t>(windowWidth > 1 ? windowWidth - 1 : 1);
    if (lineColumns > 0 && static_cast<size_t>(lineColumns) + cells.size() > room) {
        // An entry that does not fit behind its question starts a line of its own,
        // as a word would, and stays there until it ends: the question stays in
        // sight above it, without what the entry showed behind it so far.
        out += '\r';
        appendColumnsRight(static_cast<size_t>(lineColumns), out);
        out += "\x1b[K";
        endLine(out);
    } else {
        out += '\r';
    }
    const auto before = static_cast<size_t>(lineColumns);
    size_t cursorColumn = 0;
    if (before + cells.size() <= room) {
        out += shownLine;
        appendLocaleForms(cells, out);
        cursorColumn = before + cursor;
    } else {
        // Too long for a line of its own: as far as the room goes, with the cursor
        // in sight.
        const size_t first = cursor >= room ? cursor - room + 1 : 0;
        appendLocaleForms(cells.substr(first, room), out);
        cursorColumn = cursor - first;
    }
    out += "\x1b[K\r";
    appendColumnsRight(cursorColumn, out);
}

void PlainForm::endEntry(std::string& out) {
    if (!entryShown) return;
    entryShown = false;
    out += '\r';
    out += shownLine;
    out += "\x1b[K";
}
