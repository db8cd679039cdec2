#include "agenda_db/agenda_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "agenda_db/appointment_record.h"
#include "agenda_db/date_index_record.h"
#include "agenda_db/header_block.h"
#include "agenda_db/record_state.h"
#include "channel/output_channel.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs each test in a scratch folder of its own, where the channel makes "OSTERN.ADB".
class AgendaFile : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/zeblorin-unit-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

    static void startRecords(int16_t records) {
        totalRecords = records;
        recordIndex = -1;
        createDateIndexBuffer(static_cast<int16_t>(3 * records + 3));
    }

    static Bytes fileBytes() {
        std::ifstream in("OSTERN.ADB", std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Writes with `write`, closes the file and gives its bytes.
    template <typename Write>
    static Bytes written(Write write) {
        openOutputFile();
        write();
        closeOutputFile();
        return fileBytes();
    }

private:
    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

// clang-format off
const Bytes headerBlock2024 = {
    // file header
    0x68, 0x63, 0x44, 0x00, 0x00, 0x00, 0x19, 0x00, 0x00, 0x00, 0x02, 0x01, 0x32, 0x00, 0x00, 0x00, 0x0A, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x37, 0x84,
    // type-10 record
    0x0A, 0x00, 0x08, 0x00, 0x00, 0x00, 0xFF, 0xFF,
    // type-14 record
    0x0E, 0x02, 0x1D, 0x00, 0x00, 0x00, 0x5E, 0x09, 0x17, 0xE4, 0x0F, 0x14, 0x00, 0x06, 0x05, 0xE0, 0x01, 0x3C,
    0x00, 0x05, 0x00, 0x31, 0x00, 0xFF, 0xFF, 0x06, 0x00, 0x03, 0x00,
};

const Bytes karfreitag2024 = {
    0x0B, 0x00, 0x2E, 0x00, 0x00, 0x00,                                // record header, number 0
    0x28, 0x00, 0x26, 0x00, 0x27, 0x00, 0x28, 0x00,                    // L + 30, L + 28, L + 29, L + 30
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,                                //
    0x26, 0x7C, 0x02, 0x1C,                                            // flags, 29 March 2024
    0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x01,              //
    0x4B, 0x61, 0x72, 0x66, 0x72, 0x65, 0x69, 0x74, 0x61, 0x67,        // "Karfreitag"
    0x00, 0x00, 0x00,
};

const HolidayEntry holidays2024[] = {
    {2024, 3, 29, "Karfreitag"}, {2024, 3, 31, "Ostern"},    {2024, 4, 1, "Ostermontag"},
    {2024, 5, 9, "Auffahrt"},    {2024, 5, 19, "Pfingsten"}, {2024, 5, 20, "Pfingstmontag"},
};

const Bytes dateIndex2024 = {
    0x0F, 0x00, 0x24, 0x00, 0x00, 0x00,  //
    0x7C, 0x02, 0x1C, 0x00, 0x00, 0x7C, 0x02, 0x1E, 0x01, 0x00, 0x7C, 0x03, 0x00, 0x02, 0x00,
    0x7C, 0x04, 0x08, 0x03, 0x00, 0x7C, 0x04, 0x12, 0x04, 0x00, 0x7C, 0x04, 0x13, 0x05, 0x00,
};

// clang-format on

TEST_F(AgendaFile, HeaderBlockForOneYear) {
    EXPECT_EQ(written([] { writeHeaderBlock(6); }), headerBlock2024);
}

TEST_F(AgendaFile, HeaderBlockWordsAreSplitLowByteFirst) {
    struct Case {
        int16_t records;
        uint8_t plusFour[2];  // file header offsets 16, 17
        uint8_t count[2];     // type-14 record, file offsets 62, 63
    };
    const Case cases[] = {
        {252, {0x00, 0x01}, {0xFC, 0x00}},   // 42 years: totalRecords + 4 is 256
        {1200, {0xB4, 0x04}, {0xB0, 0x04}},  // the widest range
    };
    for (const Case& c : cases) {
        const Bytes bytes = written([&] { writeHeaderBlock(c.records); });
        ASSERT_EQ(bytes.size(), 66u);
        EXPECT_EQ(bytes[16], c.plusFour[0]);
        EXPECT_EQ(bytes[17], c.plusFour[1]);
        EXPECT_EQ(bytes[62], c.count[0]);
        EXPECT_EQ(bytes[63], c.count[1]);
    }
}

TEST_F(AgendaFile, KarfreitagIsRecordZero) {
    startRecords(6);
    EXPECT_EQ(written([] { writeAppointmentRecord(holidays2024[0]); }), karfreitag2024);
    EXPECT_EQ(recordIndex, 0);
}

TEST_F(AgendaFile, RecordsOfOneYearAndTheirDateIndex) {
    startRecords(6);
    const Bytes bytes = written([] {
        for (const HolidayEntry& entry : holidays2024) writeAppointmentRecord(entry);
        writeDateIndexRecord();
    });
    // Record lengths L + 36 for the six names, then the 36-byte date index record.
    const size_t lengths[] = {46, 42, 47, 44, 45, 49};
    size_t offset = 0;
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(bytes[offset], 0x0B);
        EXPECT_EQ(bytes[offset + 2], lengths[k]);
        EXPECT_EQ(bytes[offset + 4], k) << "record number";
        offset += lengths[k];
    }
    ASSERT_EQ(bytes.size(), offset + dateIndex2024.size());
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(offset), bytes.end()), dateIndex2024);
    // The spare bytes behind the last date are never touched.
    EXPECT_EQ(dateIndexBuffer[18], ' ');
    EXPECT_EQ(dateIndexBuffer[19], ' ');
    EXPECT_EQ(dateIndexBuffer[20], ' ');
}

TEST_F(AgendaFile, RecordNumbersAreSplitLowByteFirst) {
    startRecords(1200);
    struct Case {
        int16_t number;
        uint8_t low, high;
    };
    const Case cases[] = {{255, 0xFF, 0x00}, {256, 0x00, 0x01}, {1199, 0xAF, 0x04}};
    for (const Case& c : cases) {
        recordIndex = static_cast<int16_t>(c.number - 1);
        const Bytes bytes = written([] { writeAppointmentRecord(holidays2024[5]); });
        EXPECT_EQ(bytes[4], c.low) << c.number;
        EXPECT_EQ(bytes[5], c.high) << c.number;
    }
}

// Bytes that are control characters elsewhere are plain data here: a day byte of
// 0A, 0D or 1A goes into the file as it is.
TEST_F(AgendaFile, ControlBytesAreWrittenUnchanged) {
    startRecords(6);
    const Bytes bytes = written([] {
        writeAppointmentRecord({2024, 5, 11, "Pfingsten"});
        writeAppointmentRecord({2024, 5, 14, "Pfingsten"});
        writeAppointmentRecord({2024, 5, 27, "Pfingsten"});
    });
    EXPECT_EQ(bytes[23], 0x0A);
    EXPECT_EQ(bytes[45 + 23], 0x0D);
    EXPECT_EQ(bytes[90 + 23], 0x1A);
}

// The widest range's worth of bytes goes through the buffer intact, and an
// existing, longer file ends with exactly the new size.
TEST_F(AgendaFile, ReplacesALongerFileWithExactlyTheNewBytes) {
    {
        std::ofstream old("OSTERN.ADB", std::ios::binary);
        old << std::string(100000, 'x');
    }
    Bytes expected;
    for (int i = 0; i < 60672; ++i) expected.push_back(static_cast<uint8_t>(i * 7 + i / 256));
    EXPECT_EQ(written([&] {
                  for (uint8_t byte : expected) writeByte(byte);
              }),
              expected);
}

TEST_F(AgendaFile, IsCreatedWithNormalPermissions) {
    const mode_t previous = umask(022);
    written([] { writeByte(1); });
    umask(previous);
    const auto permissions = std::filesystem::status("OSTERN.ADB").permissions();
    EXPECT_EQ(permissions, std::filesystem::perms(0644));
}

}  // namespace
