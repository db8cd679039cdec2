#pragma once

#include <cstdint>

// The records of the one file being written. The main sequence sets them up; the
// record writers advance and read them.

extern int16_t totalRecords;  // appointment records in the file, 6 per year
extern int16_t recordIndex;   // number of the last appointment record written, -1 before the first

// 3 bytes per appointment record (its date) plus 3 spare bytes, created filled
// with blanks; record k's date goes to bytes 3k to 3k + 2.
extern uint8_t* dateIndexBuffer;

// Creates dateIndexBuffer with length blanks; no room for it is error 14.
void createDateIndexBuffer(int16_t length);

// totalRecords as the unsigned word the file holds it in.
uint16_t recordCountWord(int16_t records);
