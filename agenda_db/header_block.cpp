#include "agenda_db/header_block.h"

#include <array>
#include <cstddef>

#include "agenda_db/file_format.h"
#include "agenda_db/record_header.h"
#include "agenda_db/record_state.h"
#include "channel/output_channel.h"
#include "failure/call_site.h"

namespace {

// clang-format off
// The file header; the word at offset 16 is filled in per file.
constexpr std::array<uint8_t, fileHeaderLength> fileHeaderTemplate = {
    0x68, 0x63, 0x44, 0x00,  // "hcD" and a zero byte
    0x00, 0x00,              //
    0x19, 0x00, 0x00, 0x00,  //
    0x02, 0x01,              //
    0x32, 0x00, 0x00, 0x00,  //
    0x00, 0x00,              // totalRecords + 4
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x37, 0x84,
};
constexpr size_t recordCountPlusFourOffset = 16;

constexpr std::array<uint8_t, 2> type10Data = {0xFF, 0xFF};

// The data of the type-14 record; the word at data offset 19 is filled in per file.
constexpr std::array<uint8_t, 23> type14DataTemplate = {
    0x5E, 0x09, 0x17, 0xE4, 0x0F, 0x14, 0x00, 0x06, 0x05, 0xE0, 0x01, 0x3C, 0x00, 0x05, 0x00, 0x31, 0x00,
    0xFF, 0xFF,  //
    0x00, 0x00,  // totalRecords
    0x03, 0x00,
};
constexpr size_t recordCountOffset = 19;
// clang-format on

}  // namespace

// Not inlined, and the call noted: a block refused while this writer runs is
// reported at its call, so the writer has a failure site of its own.
[[gnu::noinline]] void writeHeaderBlock(int16_t recordCount) {
    const OperationCall call(__builtin_return_address(0));
    const uint16_t records = recordCountWord(recordCount);

    std::array<uint8_t, fileHeaderLength> fileHeader = fileHeaderTemplate;
    putWord(fileHeader, recordCountPlusFourOffset, static_cast<uint16_t>(records + 4));
    writeBytes(fileHeader);

    writeRecordHeader({recordTypeHeader10, 0, static_cast<uint16_t>(recordHeaderLength + type10Data.size()), 0});
    writeBytes(type10Data);

    std::array<uint8_t, type14DataTemplate.size()> type14Data = type14DataTemplate;
    putWord(type14Data, recordCountOffset, records);
    writeRecordHeader({recordTypeHeader14, 2, static_cast<uint16_t>(recordHeaderLength + type14Data.size()), 0});
    writeBytes(type14Data);
}
