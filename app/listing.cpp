#include "app/listing.h"

#include "agenda_db/appointment_record.h"
#include "calendar/holidays.h"
#include "console/console_output.h"

namespace {

// Code page 437: 0x84 is "ä", 0x81 "ü", 0x94 "ö". The banner names the file in
// capitals; the instructions write it as the agenda's file dialog shows it.
constexpr std::string_view banner = "    Ich erstelle OSTERN.ADB...";
constexpr std::string_view lineIndent = "    ";
constexpr std::string_view mergeInstruction =
    "     W\x84hlen Sie in der Agenda <Men\x81><Datei><Mischen> und geben Sie";
constexpr std::string_view fileInstruction = "     Ostern.adb als Datei an.";
constexpr std::string_view mergeOnlyWarning =
    "     Sie k\x94nnen Ostern.adb nicht \x94"
    "ffnen, nur mischen!";

void emptyLine() { writeText("", true); }

}  // namespace

void printBanner() {
    emptyLine();
    writeText(banner, true);
    emptyLine();
}

// Shows the holiday's line, then stores it as an appointment record. The line is
// complete on the screen before the record is written, so the listing shows how
// far the file has come.
void listHoliday(const HolidayEntry& entry) {
    writeText(lineIndent, false);
    writeFormatted(entry.day);
    writeFormatted(entry.month);
    writeNumber(entry.year);
    writeText(entry.name, true);
    writeAppointmentRecord(entry);
}

// The empty line after each year.
void listYearEnd() { emptyLine(); }

void printClosingInstructions() {
    emptyLine();
    emptyLine();
    writeText(mergeInstruction, true);
    writeText(fileInstruction, true);
    emptyLine();
    writeText(mergeOnlyWarning, true);
    emptyLine();
}
