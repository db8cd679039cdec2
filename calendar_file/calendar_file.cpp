#include "calendar_file/calendar_file.h"

#include <string>
#include <string_view>

#include "calendar_file/clock_host.h"
#include "calendar_file/ics_format.h"
#include "channel/output_channel.h"
#include "failure/call_site.h"

namespace {

// One time for the whole file: every event says it was made when the run made it.
std::string stamp;
// The lines of the event being written, kept from one event to the next so that
// its room is taken once.
std::string eventLines;

}  // namespace

// Not inlined, and the call noted: a block refused while one of these writers
// runs is reported at its call, so that each writer has a failure site of its own.
[[gnu::noinline]] void writeCalendarHead(std::string_view calendarName) {
    const OperationCall call(__builtin_return_address(0));
    stamp = utcStampValue(stampTime(sourceDateEpoch(), currentTime()));
    writeBytes(calendarHead(calendarName));
}

[[gnu::noinline]] void writeCalendarEvent(const HolidayEntry& entry, const EventTexts& texts) {
    const OperationCall call(__builtin_return_address(0));
    const CivilDate date = {static_cast<int>(entry.year), static_cast<int>(entry.month), static_cast<int>(entry.day)};
    eventLines.clear();
    appendCalendarEvent(eventLines, date, texts, stamp);
    writeBytes(eventLines);
}

[[gnu::noinline]] void writeCalendarTail() {
    const OperationCall call(__builtin_return_address(0));
    writeBytes(calendarTail());
}
