#include "agenda_db/appointment_record.h"

#include <array>
#include <cstddef>

#include "agenda_db/file_format.h"
#include "app/run_state.h"

namespace {

// The longest name the record can carry; the holiday names have 6 to 13 bytes.
constexpr size_t longestName = 64;
constexpr size_t dataOverhead = appointmentOverhead - recordHeaderLength;  // 30: data less the name

}  // namespace

void writeAppointmentRecord(const HolidayEntry& entry) {
    ++recordIndex;

    const size_t nameLength = entry.name.size() <= longestName ? entry.name.size() : longestName;
    const auto length = static_cast<uint16_t>(nameLength);
    const uint8_t date[3] = {
        static_cast<uint8_t>(entry.year - yearByteOrigin),
        static_cast<uint8_t>(entry.month - 1),
        static_cast<uint8_t>(entry.day - 1),
    };

    std::array<uint8_t, dataOverhead + longestName> data{};
    putWord(data, 0, static_cast<uint16_t>(length + 30));  // the data length
    putWord(data, 2, static_cast<uint16_t>(length + 28));  // where the second zero behind the name lies
    putWord(data, 4, static_cast<uint16_t>(length + 29));  // where the third lies
    putWord(data, 6, static_cast<uint16_t>(length + 30));  // just past the record
    for (size_t i = 8; i < 14; ++i) data[i] = 0xFF;
    data[14] = 0x26;
    data[15] = date[0];
    data[16] = date[1];
    data[17] = date[2];
    constexpr uint8_t fixedTail[] = {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x01};
    for (size_t i = 0; i < sizeof fixedTail; ++i) data[18 + i] = fixedTail[i];
    for (size_t i = 0; i < nameLength; ++i) data[27 + i] = static_cast<uint8_t>(entry.name[i]);
    // The three bytes behind the name keep their zero.

    const auto slot = static_cast<size_t>(3 * recordIndex);
    dateIndexBuffer[slot] = date[0];
    dateIndexBuffer[slot + 1] = date[1];
    dateIndexBuffer[slot + 2] = date[2];

    writeRecordHeader({recordTypeAppointment, 0, static_cast<uint16_t>(length + appointmentOverhead),
                       static_cast<uint16_t>(recordIndex)});
    for (size_t i = 0; i < dataOverhead + nameLength; ++i) writeByte(data[i]);
}
