#include "agenda_db/ics_format.h"

#include <array>

#include "console/charset.h"

namespace {

// The Gregorian rule repeats itself every 400 years, in 146,097 days.
constexpr int64_t daysPer400Years = 146097;
constexpr int64_t daysFrom0000To1970 = 719468;  // 0000-03-01 to 1970-01-01
constexpr int64_t secondsPerDay = 86400;

// The digits of `value`, `width` of them with leading zeros.
void appendDigits(std::string& text, int64_t value, int width) {
    std::array<char, 20> digits{};
    for (int i = width - 1; i >= 0; --i) {
        digits[static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    text.append(digits.data(), static_cast<size_t>(width));
}

bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// The octets of the UTF-8 character that begins at `start`: the lead byte and the
// continuation bytes (10xxxxxx) behind it.
size_t characterLength(std::string_view text, size_t start) {
    size_t end = start + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end - start;
}

}  // namespace

// Counted in eras of 400 years from 0000-03-01; the year within an era and the day
// within the year follow by division. Years begin on 1 March here, so that the
// leap day is the last day of its year and the months' lengths repeat from March
// on (31 30 31 30 31, twice, then 31 and the rest).
int64_t daysFromCivil(CivilDate date) {
    const int64_t year = date.month <= 2 ? date.year - 1 : date.year;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (date.month > 2 ? date.month - 3 : date.month + 9) + 2) / 5 + date.day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * daysPer400Years + dayOfEra - daysFrom0000To1970;
}

CivilDate civilFromDays(int64_t days) {
    const int64_t shifted = days + daysFrom0000To1970;
    const int64_t era = (shifted >= 0 ? shifted : shifted - (daysPer400Years - 1)) / daysPer400Years;
    const int64_t dayOfEra = shifted - era * daysPer400Years;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const auto day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const auto month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    const auto year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

int64_t stampTime(const char* sourceDateEpoch, int64_t now) {
    if (sourceDateEpoch != nullptr && *sourceDateEpoch != '\0') {
        int64_t value = 0;
        const char* digit = sourceDateEpoch;
        for (; *digit >= '0' && *digit <= '9' && value <= latestStampTime; ++digit) value = value * 10 + (*digit - '0');
        if (*digit == '\0' && value <= latestStampTime) return value;
    }
    if (now < 0) return 0;
    return now <= latestStampTime ? now : latestStampTime;
}

std::string dateValue(CivilDate date) {
    std::string text;
    appendDigits(text, date.year, 4);
    appendDigits(text, date.month, 2);
    appendDigits(text, date.day, 2);
    return text;
}

std::string utcStampValue(int64_t seconds) {
    const int64_t secondOfDay = seconds % secondsPerDay;
    std::string text = dateValue(civilFromDays(seconds / secondsPerDay));
    text += 'T';
    appendDigits(text, secondOfDay / 3600, 2);
    appendDigits(text, secondOfDay / 60 % 60, 2);
    appendDigits(text, secondOfDay % 60, 2);
    text += 'Z';
    return text;
}

std::string utf8OfCp437(std::string_view cp437) {
    std::string text;
    for (char c : cp437) text.append(encodeUtf8(codePointOfCp437(static_cast<uint8_t>(c))).view());
    return text;
}

std::string escapedText(std::string_view utf8) {
    std::string text;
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
    return text;
}

// Folded before the character that would pass the limit: a character's octets
// stay together, so every line is UTF-8 by itself.
std::string contentLine(std::string_view line) {
    std::string text;
    size_t octets = 0;  // of the line being filled, the blank of a continuation included
    for (size_t start = 0; start < line.size();) {
        const size_t length = characterLength(line, start);
        if (octets + length > longestContentLine) {
            text += "\r\n ";
            octets = 1;
        }
        text.append(line.substr(start, length));
        octets += length;
        start += length;
    }
    text += "\r\n";
    return text;
}

std::string calendarHead() {
    return contentLine("BEGIN:VCALENDAR") + contentLine("VERSION:2.0") +
           contentLine("PRODID:-//zeblorin//zeblorin " ZEBLORIN_VERSION "//DE") + contentLine("CALSCALE:GREGORIAN");
}

std::string calendarTail() { return contentLine("END:VCALENDAR"); }

std::string eventUid(CivilDate date, std::string_view cp437Name) {
    return dateValue(date) + "-" + utf8OfCp437(cp437Name) + "@zeblorin";
}

std::string calendarEvent(CivilDate date, std::string_view cp437Name, std::string_view stamp) {
    const CivilDate nextDay = civilFromDays(daysFromCivil(date) + 1);
    std::string text = contentLine("BEGIN:VEVENT");
    text += contentLine("UID:" + escapedText(eventUid(date, cp437Name)));
    text += contentLine("DTSTAMP:" + std::string(stamp));
    text += contentLine("DTSTART;VALUE=DATE:" + dateValue(date));
    text += contentLine("DTEND;VALUE=DATE:" + dateValue(nextDay));
    text += contentLine("SUMMARY:" + escapedText(utf8OfCp437(cp437Name)));
    text += contentLine("TRANSP:TRANSPARENT");
    text += contentLine("END:VEVENT");
    return text;
}
