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
    width_ = width > 0 ? width : 80;
    line_.clear();
    lineColumns_ = 0;
    word_.clear();
    wordColumns_ = 0;
    entryShown_ = false;
}

void PlainForm::endLine(std::string& out) {
    out += "\r\n";
    line_.clear();
    lineColumns_ = 0;
}

// A word that does not fit behind what the line holds starts a line of its own; one
// longer than a whole line the terminal wraps itself.
void PlainForm::sendWord(std::string& out) {
    if (word_.empty()) return;
    if (lineColumns_ > 0 && lineColumns_ + wordColumns_ > width_) endLine(out);
    out += word_;
    line_ += word_;
    lineColumns_ += wordColumns_;
    if (lineColumns_ > width_) {
        // What the row holds after the terminal's own wrap is not worth keeping.
        lineColumns_ %= width_;
        line_.clear();
    }
    word_.clear();
    wordColumns_ = 0;
}

void PlainForm::take(std::string_view transcriptBytes, std::string& out) {
    for (char byte : transcriptBytes) {
        if (byte == '\n') {
            sendWord(out);
            endLine(out);
        } else if (byte == ' ') {
            sendWord(out);
            // A blank at the window's edge becomes the line break.
            if (lineColumns_ >= width_) {
                endLine(out);
            } else {
                out += ' ';
                line_ += ' ';
                ++lineColumns_;
            }
        } else {
            word_ += byte;
            if (takesColumn(byte)) ++wordColumns_;
        }
    }
}

void PlainForm::release(std::string& out) { sendWord(out); }

void PlainForm::showEntry(std::string_view cells, size_t cursor, std::string& out) {
    sendWord(out);
    entryShown_ = true;
    // The last column stays free, so that the terminal never waits to wrap.
    const auto room = static_cast<size_t>(width_ > 1 ? width_ - 1 : 1);
    const auto before = static_cast<size_t>(lineColumns_);
    out += '\r';
    size_t cursorColumn = 0;
    if (before + cells.size() <= room) {
        out += line_;
        appendLocaleForms(cells, out);
        cursorColumn = before + cursor;
    } else {
        // Too long for the line: the entry alone, as far as the room goes, with the
        // cursor in sight.
        const size_t first = cursor >= room ? cursor - room + 1 : 0;
        appendLocaleForms(cells.substr(first, room), out);
        cursorColumn = cursor - first;
    }
    out += "\x1b[K\r";
    appendColumnsRight(cursorColumn, out);
}

void PlainForm::endEntry(std::string& out) {
    if (!entryShown_) return;
    entryShown_ = false;
    out += '\r';
    out += line_;
    out += "\x1b[K";
}
