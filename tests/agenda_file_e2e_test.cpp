// The real binary, run in a scratch folder with the years on standard input: the
// file it leaves behind, byte for byte.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "tests/e2e_support.h"

namespace {

using Bytes = std::string;

int word(const Bytes& bytes, size_t offset) {
    return static_cast<uint8_t>(bytes[offset]) + 256 * static_cast<uint8_t>(bytes[offset + 1]);
}

int byteAt(const Bytes& bytes, size_t offset) { return static_cast<uint8_t>(bytes[offset]); }

Bytes fromHex(const std::string& hex) {
    Bytes bytes;
    std::istringstream in(hex);
    unsigned value;
    while (in >> std::hex >> value) bytes += static_cast<char>(value);
    return bytes;
}

const Bytes headerBlock2024 = fromHex(
    "68 63 44 00 00 00 19 00 00 00 02 01 32 00 00 00 0A 00 00 00 00 00 00 00 00 00 00 37 84 "
    "0A 00 08 00 00 00 FF FF "
    "0E 02 1D 00 00 00 5E 09 17 E4 0F 14 00 06 05 E0 01 3C 00 05 00 31 00 FF FF 06 00 03 00");
const Bytes karfreitag2024 = fromHex(
    "0B 00 2E 00 00 00 28 00 26 00 27 00 28 00 FF FF FF FF FF FF 26 7C 02 1C "
    "FF FF 00 00 FF FF 00 00 01 4B 61 72 66 72 65 69 74 61 67 00 00 00");
const Bytes dateIndex2024 = fromHex(
    "0F 00 24 00 00 00 7C 02 1C 00 00 7C 02 1E 01 00 7C 03 00 02 00 "
    "7C 04 08 03 00 7C 04 12 04 00 7C 04 13 05 00");

TEST(AgendaFileRun, OneYearGivesTheExactFile) {
    TempDir dir;
    const RunResult run = runProgram(dir.path, "2024\n2024\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Bytes file = readFile(dir.file("OSTERN.ADB"));
    ASSERT_EQ(file.size(), 375u);
    EXPECT_EQ(file.substr(0, 66), headerBlock2024);
    EXPECT_EQ(file.substr(66, 46), karfreitag2024);
    EXPECT_EQ(file.substr(375 - 36), dateIndex2024);
}

// Walks every record of the widest file and checks it against an independent
// computation of the holidays: numbering, names, dates and the date index.
TEST(AgendaFileRun, WidestRangeHoldsEveryHolidayOf200Years) {
    TempDir dir;
    const RunResult run = runProgram(dir.path, "1900\n2099\n");
    ASSERT_EQ(run.exitCode, 0);
    const Bytes file = readFile(dir.file("OSTERN.ADB"));
    ASSERT_EQ(file.size(), 60672u);
    EXPECT_EQ(word(file, 16), 1204);
    EXPECT_EQ(word(file, 62), 1200);

    const char* names[] = {"Karfreitag", "Ostern", "Ostermontag", "Auffahrt", "Pfingsten", "Pfingstmontag"};
    const int offsets[] = {-2, 0, 1, 39, 49, 50};
    size_t at = 66;
    int number = 0;
    for (int year = 1900; year <= 2099; ++year) {
        for (int k = 0; k < 6; ++k, ++number) {
            const auto [month, day] = addDays(gregorianEaster(year), offsets[k]);
            const std::string name = names[k];
            ASSERT_EQ(byteAt(file, at), 11) << at;
            ASSERT_EQ(word(file, at + 2), static_cast<int>(name.size()) + 36);
            ASSERT_EQ(word(file, at + 4), number);
            ASSERT_EQ(byteAt(file, at + 21), year - 1900);
            ASSERT_EQ(byteAt(file, at + 22), month - 1) << year << name;
            ASSERT_EQ(byteAt(file, at + 23), day - 1) << year << name;
            ASSERT_EQ(file.substr(at + 33, name.size()), name);
            at += name.size() + 36;
        }
    }
    ASSERT_EQ(byteAt(file, at), 15);
    EXPECT_EQ(word(file, at + 2), 6006);
    // Each index entry repeats its record's date and number; walk the records again.
    size_t record = 66;
    for (int k = 0; k < 1200; ++k) {
        const size_t entry = at + 6 + 5 * static_cast<size_t>(k);
        ASSERT_EQ(file.substr(entry, 3), file.substr(record + 21, 3)) << k;
        ASSERT_EQ(word(file, entry + 3), k);
        record += static_cast<size_t>(word(file, record + 2));
    }
    EXPECT_EQ(byteAt(file, file.size() - 5), 0xC7);
    EXPECT_EQ(word(file, file.size() - 2), 1199);
}

TEST(AgendaFileRun, ReplacesALongerFile) {
    TempDir dir;
    writeFile(dir.file("OSTERN.ADB"), std::string(100000, '\xAA'));
    ASSERT_EQ(runProgram(dir.path, "2024\n2024\n").exitCode, 0);
    EXPECT_EQ(readFile(dir.file("OSTERN.ADB")).size(), 375u);
}

// The channel hands the file to the system in blocks: the widest range costs at
// most 119 writes on the file.
TEST(AgendaFileRun, WidestRangeCostsFewWriteCalls) {
    if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
    TempDir dir;
    // LeakSanitizer cannot work under ptrace, so a sanitizer build runs without it here.
    const RunResult run = runShell(dir.path,
                                   "ASAN_OPTIONS=detect_leaks=0 strace -qq -o " + shellQuote(dir.file("trace")) +
                                       " -e trace=openat,write " + shellQuote(zeblorinBinary),
                                   "1900\n2099\n");
    ASSERT_EQ(run.exitCode, 0);
    const std::string trace = readFile(dir.file("trace"));
    std::smatch opened;
    ASSERT_TRUE(std::regex_search(trace, opened, std::regex("openat\\([^\\n]*\"OSTERN\\.ADB\"[^\\n]*= (\\d+)")));
    const std::string fd = opened[1];
    const std::regex fileWrite("write\\(" + fd + ",");
    const auto writes =
        std::distance(std::sregex_iterator(trace.begin(), trace.end(), fileWrite), std::sregex_iterator());
    EXPECT_GT(writes, 0);
    EXPECT_LE(writes, 119);
}

}  // namespace
