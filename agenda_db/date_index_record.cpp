#include "agenda_db/date_index_record.h"

#include <array>
#include <cstddef>

#include "agenda_db/file_format.h"
#include "agenda_db/output_channel.h"
#include "agenda_db/record_header.h"
#include "agenda_db/record_state.h"
#include "failure/call_site.h"

// Record k's date sits at bytes 3k to 3k + 2 of dateIndexBuffer, so the loop
// counter is the record number that belongs to it.
// Not inlined, and the call noted: a block refused while this writer runs is
// reported at its call, so the writer has a failure site of its own.
[[gnu::noinline]] void writeDateIndexRecord() {
    const OperationCall call(__builtin_return_address(0));
    const uint16_t records = recordCountWord(totalRecords);
    writeRecordHeader(
        {recordTypeDateIndex, 0, static_cast<uint16_t>(dateIndexEntryLength * records + recordHeaderLength), 0});
    for (uint16_t k = 0; k < records; ++k) {
        const size_t slot = 3 * size_t{k};
        std::array<uint8_t, dateIndexEntryLength> indexEntry = {dateIndexBuffer[slot], dateIndexBuffer[slot + 1],
                                                                dateIndexBuffer[slot + 2]};
        putWord(indexEntry, 3, k);
        writeBytes(indexEntry);
    }
}
