#include "agenda_db/appointment_record.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <span>

#include "agenda_db/file_format.h"
#include "agenda_db/record_header.h"
#include "agenda_db/record_state.h"
#include "channel/output_channel.h"
#include "failure/call_site.h"

namespace {

// The longest name the record can carry; the holiday names have 6 to 13 bytes.
constexpr size_t longestName = 64;

constexpr uint8_t appointmentFlagBits = 0x26;
constexpr std::array<uint8_t, 9> fixedTail = {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x01};

}  // namespace

// Not inlined, and the call noted: a block refused while this writer runs is
// reported at its call, so the writer has a failure site of its own.
[[gnu::noinline]] void writeAppointmentRecord(const HolidayEntry& entry) {
    const OperationCall call(__builtin_return_address(0));
    ++recordIndex;

    const size_t nameLength = entry.name.size() <= longestName ? entry.name.size() : longestName;
    const auto length = static_cast<uint16_t>(nameLength);
    const uint8_t date[3] = {
        static_cast<uint8_t>(entry.year - yearByteOrigin),
        static_cast<uint8_t>(entry.month - 1),
        static_cast<uint8_t>(entry.day - 1),
    };

    // The record is built whole, its header in front, and handed to the channel in
    // one piece; every byte of it is set below, none is cleared first.
    std::array<uint8_t, appointmentOverhead + longestName> record;
    putRecordHeader(std::span(record).first<recordHeaderLength>(),
                    {recordTypeAppointment, 0, static_cast<uint16_t>(length + appointmentOverhead),
                     static_cast<uint16_t>(recordIndex)});
    const std::span<uint8_t> data = std::span(record).subspan(recordHeaderLength);
    putWord(data, appointmentDataLength, static_cast<uint16_t>(length + appointmentDataOverhead));
    putWord(data, appointmentSecondZero, static_cast<uint16_t>(length + appointmentName + 1));
    putWord(data, appointmentThirdZero, static_cast<uint16_t>(length + appointmentName + 2));
    putWord(data, appointmentDataEnd, static_cast<uint16_t>(length + appointmentDataOverhead));
    for (size_t i = appointmentUnset; i < appointmentFlags; ++i) data[i] = 0xFF;
    data[appointmentFlags] = appointmentFlagBits;
    for (size_t i = 0; i < 3; ++i) data[appointmentDate + i] = date[i];
    for (size_t i = 0; i < fixedTail.size(); ++i) data[appointmentFixedTail + i] = fixedTail[i];
    std::memcpy(&data[appointmentName], entry.name.data(), nameLength);
    for (size_t i = 0; i < 3; ++i) data[appointmentName + nameLength + i] = 0;

    uint8_t* const noted = dateIndexBuffer + static_cast<size_t>(3 * recordIndex);
    for (size_t i = 0; i < 3; ++i) noted[i] = date[i];

    writeBytes(std::span(record).first(appointmentOverhead + nameLength));
}
