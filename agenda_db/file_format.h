#pragma once

// The agenda database file "OSTERN.ADB", written front to back in one pass:
//
//   file header            29 bytes   "hcD\0", fixed bytes, word totalRecords + 4 at offset 16
//   type-10 record          8 bytes   0A 00 08 00 00 00 FF FF
//   type-14 record         29 bytes   fixed bytes, word totalRecords at data offset 19
//   appointment records    L + 36 bytes each (L: the name's length), numbered 0 ...
//   date index record      5 * totalRecords + 6 bytes
//
// The first three pieces are the 66-byte header block. Every record begins with a
// 6-byte header: recordType, recordStatus, recordLength (the whole record, these
// 6 bytes included) and recordNumber. Every 16-bit value is an unsigned word
// written low byte first: v mod 256, then v / 256, never through the host's
// byte order. Nothing follows the date index record: no trailer, no padding.
//
// Appointment record data (offsets behind the record header):
//    0  word L + 30 (data length)    2  word L + 28    4  word L + 29    6  word L + 30
//    8  FF x 6                      14  26 (flags)    15  year - 1900  16  month - 1  17  day - 1
//   18  FF FF 00 00 FF FF 00 00 01  27  the name, L bytes, no length prefix
//   27 + L  00 00 00
//
// Date index record data: for each appointment record k, its three date bytes,
// then the word k.
//
// A range of Y years gives 72 + 303 * Y bytes: six names of 57 bytes together.

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr const char* databaseFileName = "OSTERN.ADB";

enum RecordType : uint8_t {
    recordTypeHeader10 = 10,
    recordTypeAppointment = 11,
    recordTypeHeader14 = 14,
    recordTypeDateIndex = 15,
};

inline constexpr int recordHeaderLength = 6;
inline constexpr int fileHeaderLength = 29;
inline constexpr int headerBlockLength = 66;
inline constexpr int appointmentOverhead = 36;  // record length less the name
inline constexpr int dateIndexEntryLength = 5;

// The data of an appointment record, by offset behind its record header; the
// name of L bytes begins at appointmentName and three zero bytes follow it.
inline constexpr size_t appointmentDataLength = 0;  // word L + 30
inline constexpr size_t appointmentSecondZero = 2;  // word L + 28: where the second zero behind the name lies
inline constexpr size_t appointmentThirdZero = 4;   // word L + 29: where the third lies
inline constexpr size_t appointmentDataEnd = 6;     // word L + 30: just past the record
inline constexpr size_t appointmentUnset = 8;       // six FF bytes
inline constexpr size_t appointmentFlags = 14;      // 0x26
inline constexpr size_t appointmentDate = 15;       // year - 1900, month - 1, day - 1
inline constexpr size_t appointmentFixedTail = 18;  // FF FF 00 00 FF FF 00 00 01
inline constexpr size_t appointmentName = 27;
inline constexpr size_t appointmentDataOverhead = appointmentOverhead - recordHeaderLength;  // 30: data less the name

// The year byte of a date counts from 1900; months and days count from 0.
inline constexpr int yearByteOrigin = 1900;

// The 6-byte header at the start of every record.
struct RecordHeader {
    uint8_t recordType;
    uint8_t recordStatus;
    uint16_t recordLength;
    uint16_t recordNumber;
};

inline uint8_t lowByte(uint16_t word) { return static_cast<uint8_t>(word % 256); }
inline uint8_t highByte(uint16_t word) { return static_cast<uint8_t>(word / 256); }

// Puts a word low byte first into a buffer that is built before it is written.
inline void putWord(std::span<uint8_t> bytes, size_t offset, uint16_t word) {
    bytes[offset] = lowByte(word);
    bytes[offset + 1] = highByte(word);
}
