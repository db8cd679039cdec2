#pragma once

#include <cstdint>
#include <span>

#include "agenda_db/file_format.h"

// Pieces that every record writer sends through the output channel.

// Puts the 6 bytes of a record header at the front of `bytes`, for a writer that
// builds its record whole before it is written.
inline void putRecordHeader(std::span<uint8_t, recordHeaderLength> bytes, const RecordHeader& header) {
    bytes[0] = header.recordType;
    bytes[1] = header.recordStatus;
    putWord(bytes, 2, header.recordLength);
    putWord(bytes, 4, header.recordNumber);
}

// Writes the 6 bytes of a record header.
void writeRecordHeader(const RecordHeader& header);
