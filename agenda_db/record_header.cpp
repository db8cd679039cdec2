#include "agenda_db/record_header.h"

#include <array>

#include "agenda_db/output_channel.h"

void putRecordHeader(std::span<uint8_t, recordHeaderLength> bytes, const RecordHeader& header) {
    bytes[0] = header.recordType;
    bytes[1] = header.recordStatus;
    putWord(bytes, 2, header.recordLength);
    putWord(bytes, 4, header.recordNumber);
}

void writeRecordHeader(const RecordHeader& header) {
    std::array<uint8_t, recordHeaderLength> bytes{};
    putRecordHeader(bytes, header);
    writeBytes(bytes);
}
