#include "agenda_db/date_index_record.h"

#include <array>
#include <cstddef>
#include <span>

#include "agenda_db/file_format.h"
#include "agenda_db/record_header.h"
#include "agenda_db/record_state.h"
#include "channel/output_channel.h"
#include "failure/call_site.h"

namespace {

// The entries are built a hundred at a time and handed to the channel together.
constexpr size_t entriesAtOnce = 100;

}  // namespace

// Record k's date sits at bytes 3k to 3k + 2 of dateIndexBuffer, so the loop
// counter is the record number that belongs to it.
// Not inlined, and the call noted: a block refused while this writer runs is
// reported at its call, so the writer has a failure site of its own.
[[gnu::noinline]] void writeDateIndexRecord() {
    const OperationCall call(__builtin_return_address(0));
    const uint16_t records = recordCountWord(totalRecords);
    writeRecordHeader(
        {recordTypeDateIndex, 0, static_cast<uint16_t>(dateIndexEntryLength * records + recordHeaderLength), 0});
    std::array<uint8_t, dateIndexEntryLength * entriesAtOnce> entries{};
    size_t built = 0;
    for (uint16_t k = 0; k < records; ++k) {
        const uint8_t* const date = dateIndexBuffer + 3 * size_t{k};
        const std::span<uint8_t> entry = std::span(entries).subspan(built, dateIndexEntryLength);
        for (size_t i = 0; i < 3; ++i) entry[i] = date[i];
        putWord(entry, 3, k);
        built += dateIndexEntryLength;
        if (built == entries.size()) {
            writeBytes(entries);
            built = 0;
        }
    }
    writeBytes(std::span(entries).first(built));
}
