#include "calendar_file/ics_format.h"

#include <array>
#include <chrono>
#include <initializer_list>

namespace {

constexpr int64_t secondsPerDay = 86400;

std::chrono::sys_days daysOf(CivilDate date) { return std::chrono::year{date.year} / date.month / date.day; }

CivilDate civilDateOf(std::chrono::sys_days days) {
    const std::chrono::year_month_day date{days};
    return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day()))};
}

// The digits of `value`, as many as `digits` holds, with leading zeros.
template <size_t width>
void putDigits(std::array<char, width>& digits, int64_t value) {
    for (size_t i = width; i-- > 0; value /= 10) digits[i] = static_cast<char>('0' + value % 10);
}

// "YYYYMMDD" without the heap: every event has two.
std::array<char, 8> dateDigits(CivilDate date) {
    std::array<char, 8> text{};
    putDigits(text, (int64_t{date.year} * 100 + date.month) * 100 + date.day);
    return text;
}

std::string_view viewOf(const std::array<char, 8>& digits) { return {digits.data(), digits.size()}; }

bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// The octets of the UTF-8 character that begins at `start`: the lead byte and the
// continuation bytes (10xxxxxx) behind it.
size_t characterLength(std::string_view text, size_t start) {
    size_t end = start + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end - start;
}

// Folds the line that begins at `start` (its CR LF not yet there) where it is
// longer than longestContentLine: before the character that would pass the
// limit, so that a character's octets stay together and every physical line is
// UTF-8 by itself. A continuation begins with one blank.
void foldLine(std::string& text, size_t start) {
    if (text.size() - start <= longestContentLine) return;  // nearly every line
    const std::string line = text.substr(start);
    text.resize(start);
    size_t octets = 0;
    for (size_t at = 0; at < line.size();) {
        const size_t length = characterLength(line, at);
        if (octets + length > longestContentLine) {
            text += "\r\n ";
            octets = 1;
        }
        text.append(line, at, length);
        octets += length;
        at += length;
    }
}

// Ends the content line that begins at `start`: folded, then CR LF.
void endLine(std::string& text, size_t start) {
    foldLine(text, start);
    text += "\r\n";
}

// A content line of pieces: a property's name (with its parameters) and its value.
void appendLine(std::string& text, std::initializer_list<std::string_view> pieces) {
    const size_t start = text.size();
    for (std::string_view piece : pieces) text.append(piece);
    endLine(text, start);
}

// Whether any byte of the text is to be escaped or left out (a tab, which stays,
// counts too: it is rare).
bool needsEscape(std::string_view utf8) {
    for (const char c : utf8)
        if (c == '\\' || c == ';' || c == ',' || isControl(static_cast<unsigned char>(c))) return true;
    return false;
}

void appendEscapedText(std::string& text, std::string_view utf8) {
    // The holidays' names and categories need no escape: they go in whole.
    if (!needsEscape(utf8)) {
        text.append(utf8);
        return;
    }
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == '\\' || c == ';' || c == ',') {
            text += '\\';
            text += c;
        } else if (c == '\r' || c == '\n') {
            text += "\\n";
            if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') ++i;
        } else if (c == '\t' || !isControl(static_cast<unsigned char>(c))) {
            text += c;
        }
    }
}

// A content line with a text value: the pieces before it, the value escaped, and
// what follows it.
void appendTextLine(std::string& text, std::initializer_list<std::string_view> before, std::string_view value,
                    std::string_view after = {}) {
    const size_t start = text.size();
    for (std::string_view piece : before) text.append(piece);
    appendEscapedText(text, value);
    text.append(after);
    endLine(text, start);
}

// The UID, built here alone: the date's digits, "-", the name escaped (the other
// pieces need no escape) and "@zeblorin".
void appendUid(std::string& text, const std::array<char, 8>& date, std::string_view name) {
    text.append(viewOf(date));
    text += '-';
    appendEscapedText(text, name);
    text += "@zeblorin";
}

// The seconds SOURCE_DATE_EPOCH gives, or -1 where it names none.
int64_t sourceDateEpochSeconds(const char* sourceDateEpoch) {
    if (sourceDateEpoch == nullptr || *sourceDateEpoch == '\0') return -1;
    int64_t value = 0;
    const char* digit = sourceDateEpoch;
    for (; *digit >= '0' && *digit <= '9' && value <= latestStampTime; ++digit) value = value * 10 + (*digit - '0');
    return *digit == '\0' && value <= latestStampTime ? value : -1;
}

}  // namespace

int64_t stampTime(const char* sourceDateEpoch, int64_t now) {
    if (const int64_t seconds = sourceDateEpochSeconds(sourceDateEpoch); seconds >= 0) return seconds;
    if (now < 0) return 0;
    return now <= latestStampTime ? now : latestStampTime;
}

bool sourceDateEpochIsUsable(const char* sourceDateEpoch) {
    return sourceDateEpoch == nullptr || *sourceDateEpoch == '\0' || sourceDateEpochSeconds(sourceDateEpoch) >= 0;
}

std::string dateValue(CivilDate date) { return std::string(viewOf(dateDigits(date))); }

std::string utcStampValue(int64_t seconds) {
    const int64_t secondOfDay = seconds % secondsPerDay;
    std::array<char, 6> time{};
    putDigits(time, secondOfDay / 3600 * 10000 + secondOfDay / 60 % 60 * 100 + secondOfDay % 60);
    const std::chrono::sys_days day{std::chrono::days{seconds / secondsPerDay}};
    return dateValue(civilDateOf(day)) + "T" + std::string(time.data(), time.size()) + "Z";
}

std::string escapedText(std::string_view utf8) {
    std::string text;
    appendEscapedText(text, utf8);
    return text;
}

std::string contentLine(std::string_view line) {
    std::string text;
    appendLine(text, {line});
    return text;
}

std::string calendarHead(std::string_view calendarName) {
    std::string text = contentLine("BEGIN:VCALENDAR") + contentLine("VERSION:2.0") +
                       contentLine("PRODID:-//zeblorin//zeblorin " ZEBLORIN_VERSION "//DE") +
                       contentLine("CALSCALE:GREGORIAN");
    appendTextLine(text, {"NAME:"}, calendarName);
    appendTextLine(text, {"X-WR-CALNAME:"}, calendarName);
    return text;
}

std::string calendarTail() { return contentLine("END:VCALENDAR"); }

std::string eventUid(CivilDate date, std::string_view name) {
    std::string uid;
    appendUid(uid, dateDigits(date), name);
    return uid;
}

// The names stand escaped in the UID and the summary, straight into the text:
// the file of the widest range has some twelve hundred events. The UID is the
// holiday's date and the program's own name of it, whatever the language.
void appendCalendarEvent(std::string& text, CivilDate date, const EventTexts& texts, std::string_view stamp) {
    const std::array<char, 8> start = dateDigits(date);
    const std::array<char, 8> end = dateDigits(civilDateOf(daysOf(date) + std::chrono::days{1}));
    appendLine(text, {"BEGIN:VEVENT"});
    const size_t uidLine = text.size();
    text += "UID:";
    appendUid(text, start, texts.uidName);
    endLine(text, uidLine);
    appendLine(text, {"DTSTAMP:", stamp});
    appendLine(text, {"DTSTART;VALUE=DATE:", viewOf(start)});
    appendLine(text, {"DTEND;VALUE=DATE:", viewOf(end)});
    appendTextLine(text, {"SUMMARY:"}, texts.summary);
    appendTextLine(text, {"CATEGORIES:"}, texts.category);
    appendLine(text, {"TRANSP:TRANSPARENT"});
    appendLine(text, {"END:VEVENT"});
}
