#pragma once

#include <cstdint>
#include <span>

#include "agenda_db/file_format.h"

// Pieces that every record writer sends through the output channel.

// Puts the 6 bytes of a record header at the front of `bytes`, for a writer that
// builds its record whole before it is written.
void putRecordHeader(std::span<uint8_t, recordHeaderLength> bytes, const RecordHeader& header);

// Writes the 6 bytes of a record header.
void writeRecordHeader(const RecordHeader& header);
