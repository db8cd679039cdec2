/*
 * Hands the header's fields to the output channel one by one; the order of calls is the file's
 * layout.
 */
#include "agenda_db/record_header.h"

#include "agenda_db/output_channel.h"

void writeWord(uint16_t word) {
    writeByte(lowByte(word));
    writeByte(highByte(word));
}

void writeRecordHeader(const RecordHeader& header) {
    writeByte(header.recordType);
    writeByte(header.recordStatus);
    writeWord(header.recordLength);
    writeWord(header.recordNumber);
}
