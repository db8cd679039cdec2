/*
 * Defines the run's shared state, whose defaults select the agenda file.
 */
#include "app/run_state.h"

float startYear = 0;
int16_t endYear = 0;
const char* calendarFileName = nullptr;
bool calendarIsDescriptor = false;
int calendarDescriptor = -1;
CalendarHolidays calendarHolidays;
