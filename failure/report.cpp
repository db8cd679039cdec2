#include "failure/report.h"

#include "failure/catalogue.h"

void ReportText::append(std::string_view text) {
    for (char c : text) {
        if (length == bytes.size()) return;
        bytes[length++] = c;
    }
}

namespace {

void appendHex4(ReportText& line, uint16_t value) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) {
        const char digit[1] = {digits[(value >> shift) & 0xF]};
        line.append({digit, 1});
    }
}

}  // namespace

ReportText failureReportLine(uint8_t errorNumber, FailureSite site) {
    ReportText line;
    line.append(catalogueText(errorNumber));
    line.append(" in ");
    line.append("Modul ");
    line.append("ZEBLORIN");
    line.append(" an Adresse ");
    appendHex4(line, site.segment);
    line.append(":");
    appendHex4(line, site.offset);
    return line;
}

// The console does this for everything it shows; the start-up reports come
// before it has started and the last-resort report goes around it, so they
// carry their own small table for the letters the reports use.
namespace {

struct OutsideLetter {
    unsigned char cp437;
    std::string_view utf8;
};

constexpr OutsideLetter outsideLetters[] = {
    {0x84, "\xC3\xA4"}, {0x94, "\xC3\xB6"}, {0x81, "\xC3\xBC"},  // ä ö ü
    {0x8E, "\xC3\x84"}, {0x99, "\xC3\x96"}, {0x9A, "\xC3\x9C"},  // Ä Ö Ü
    {0xE1, "\xC3\x9F"},                                          // ß
};

std::string_view outsideLetter(const char& c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) return {&c, 1};
    for (const OutsideLetter& letter : outsideLetters) {
        if (letter.cp437 == byte) return letter.utf8;
    }
    return "?";
}

}  // namespace

ReportText outsideForm(std::string_view cp437) {
    ReportText text;
    for (const char& c : cp437) text.append(outsideLetter(c));
    return text;
}
