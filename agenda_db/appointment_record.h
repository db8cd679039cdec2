#pragma once

#include "calendar/holiday_entry.h"

// Advances recordIndex (agenda_db/record_state.h), writes the entry as appointment record number recordIndex
// and notes its date in dateIndexBuffer.
void writeAppointmentRecord(const HolidayEntry& entry);
