/*
 * Sends a record header to the output channel as one finished array.
 */
#include "agenda_db/record_header.h"

#include <array>

#include "channel/output_channel.h"

void writeRecordHeader(const RecordHeader& header) {
    std::array<uint8_t, recordHeaderLength> bytes{};
    putRecordHeader(bytes, header);
    writeBytes(bytes);
}
