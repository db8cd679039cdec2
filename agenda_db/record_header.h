#pragma once

#include <cstdint>

#include "agenda_db/file_format.h"

// Pieces that every record writer sends through the output channel.

// Writes a word low byte first.
void writeWord(uint16_t word);

// Writes the 6 bytes of a record header.
void writeRecordHeader(const RecordHeader& header);
