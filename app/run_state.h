#pragma once

#include <cstdint>

// The state of the one run, owned by the main sequence.

extern float startYear;       // first year of the range, a whole number
extern int16_t endYear;       // last year of the range
extern int16_t totalRecords;  // appointment records in the file, 6 per year
extern int16_t recordIndex;   // number of the last appointment record written, -1 before the first

// 3 bytes per appointment record (its date) plus 3 spare bytes, created filled with blanks.
extern uint8_t* dateIndexBuffer;
extern int16_t dateIndexLength;

// Creates dateIndexBuffer with length blanks; no room for it is error 14.
void createDateIndexBuffer(int16_t length);
