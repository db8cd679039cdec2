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
ReportText outsideForm(std::string_view cp437) {
    ReportText text;
    for (char c : cp437) {
        switch (static_cast<unsigned char>(c)) {
            case 0x84: text.append("\xC3\xA4"); break;  // ä
            case 0x94: text.append("\xC3\xB6"); break;  // ö
            case 0x81: text.append("\xC3\xBC"); break;  // ü
            case 0x8E: text.append("\xC3\x84"); break;  // Ä
            case 0x99: text.append("\xC3\x96"); break;  // Ö
            case 0x9A: text.append("\xC3\x9C"); break;  // Ü
            case 0xE1: text.append("\xC3\x9F"); break;  // ß
            default: text.append(static_cast<unsigned char>(c) < 0x80 ? std::string_view{&c, 1} : "?");
        }
    }
    return text;
}
