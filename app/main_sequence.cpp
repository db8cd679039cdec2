#include "app/main_sequence.h"

#include "agenda_db/agenda_file.h"
#include "agenda_db/date_index_record.h"
#include "agenda_db/header_block.h"
#include "agenda_db/record_state.h"
#include "app/listing.h"
#include "app/run_state.h"
#include "app/year_range_dialog.h"
#include "calendar/holidays.h"
#include "calendar/rounding.h"
#include "calendar_file/calendar_file.h"
#include "channel/output_channel.h"
#include "console/console_output.h"
#include "failure/endings.h"

namespace {

void writeAgendaFile(const YearRange& range) {
    openOutputFile();
    totalRecords = static_cast<int16_t>(nearestInteger((static_cast<float>(endYear) - startYear) * 6 + 6));
    recordIndex = -1;
    writeHeaderBlock(totalRecords);
    createDateIndexBuffer(static_cast<int16_t>(3 * totalRecords + 3));
    printBanner();

    generateHolidays(range);

    writeDateIndexRecord();
}

// The same road for the calendar file: its head in place of the header block,
// one event per holiday (through listHoliday), its end in place of the index.
// The holidays are the region's, or the program's six, named in the language
// chosen.
void writeCalendarFile(const YearRange& range, const CommandLineChoice& choice) {
    calendarHolidays = calendarHolidaysOf(choice.region, choice.language, range);
    if (calendarIsDescriptor)
        openOutputDescriptor(calendarDescriptor, calendarBlockSize);
    else
        openWholeOutputFile(calendarFileName, calendarBlockSize);
    writeCalendarHead(calendarHolidays.calendarName);
    printBanner();

    generateHolidays(range, calendarHolidays.rows);

    writeCalendarTail();
}

}  // namespace

// The file is opened and its head written before the banner appears, so the
// banner is shown only once the file exists. Once the file is open there is no
// way back to the dialog: one run makes exactly one file. Years given on the
// command line take the dialog's place; what follows it is the same.
void runMainSequence(const CommandLineChoice& choice) {
    calendarFileName = choice.calendarFile;
    const YearRange range = choice.years ? *choice.years : askYearRange();
    startYear = range.startYear;
    endYear = range.endYear;

    if (calendarFileName == nullptr)
        writeAgendaFile(range);
    else
        writeCalendarFile(range, choice);

    printClosingInstructions();
    // The terminal draws the closing instructions while the file is synced.
    letTerminalCatchUp();
    closeOutputFile();
    endProgram();
}
