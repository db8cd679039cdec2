/*
 * Builds the failure line piece by piece in a fixed buffer, so that no step needs the heap.
 */
#include "failure/report.h"

#include "failure/catalogue.h"

void ReportText::append(std::string_view text) {
    for (char c : text) {
        // A full buffer drops the rest silently; length never passes the array's size.
        if (length == bytes.size()) return;
        bytes[length++] = c;
    }
}

namespace {

// Takes the highest four bits first and keeps leading zeros: 0x03C1 becomes "03C1".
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
