#include "app/listing.h"

#include <string>

#include "agenda_db/appointment_record.h"
#include "app/run_state.h"
#include "calendar/holidays.h"
#include "calendar_file/calendar_file.h"
#include "console/charset_host.h"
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

// The calendar file's texts take the same rows as the agenda file's, so that one
// year still fits on the screen below the dialog. In the instructions the name
// has a row of its own: the user chose it, and however long it is, it breaks no
// sentence.
constexpr std::string_view calendarBannerStart = "    Ich erstelle ";
constexpr std::string_view calendarBannerEnd = "...";
constexpr std::string_view importInstruction =
    "     Importieren Sie die Datei in Ihren Kalender (meist <Datei><Importieren>):";
constexpr std::string_view nameIndent = "     ";
constexpr std::string_view allDayNote = "     Die Feiertage sind ganzt\x84gige Termine, die keine Zeit belegen.";

void emptyLine() { writeText("", true); }

// The calendar file's name as the screen can show it.
std::string calendarNameShown() { return cp437FormOfLocaleText(calendarFileName); }

}  // namespace

void printBanner() {
    emptyLine();
    if (calendarFileName == nullptr)
        writeText(banner, true);
    else
        writeText(std::string(calendarBannerStart) + calendarNameShown() + std::string(calendarBannerEnd), true);
    emptyLine();
}

// Shows the holiday's line, then stores it in the run's file: as an appointment
// record, or as an event of the calendar file. The line is complete on the screen
// before the holiday is written, so the listing shows how far the file has come.
void listHoliday(const HolidayEntry& entry) {
    writeText(lineIndent, false);
    writeFormatted(entry.day);
    writeFormatted(entry.month);
    writeNumber(entry.year);
    writeText(entry.name, true);
    // The agenda file keeps the name's code page 437 bytes; the calendar file's
    // texts for the entry's row are UTF-8, converted before the listing began.
    if (calendarFileName == nullptr)
        writeAppointmentRecord(entry);
    else
        writeCalendarEvent(entry, calendarHolidays.texts[static_cast<size_t>(entry.row)].view());
}

// The empty line after each year.
void listYearEnd() { emptyLine(); }

void printClosingInstructions() {
    emptyLine();
    emptyLine();
    if (calendarFileName == nullptr) {
        writeText(mergeInstruction, true);
        writeText(fileInstruction, true);
        emptyLine();
        writeText(mergeOnlyWarning, true);
    } else {
        writeText(importInstruction, true);
        writeText(std::string(nameIndent) + calendarNameShown(), true);
        emptyLine();
        writeText(allDayNote, true);
    }
    emptyLine();
}
