#include "channel/channel_core.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "channel/file_host.h"

namespace {

// The channel's host calls on a real file, any one of them made to fail on cue.

enum class Call { write, writeAt, readStart, cut, sync, count };

struct Fault {
    Call call;
    int error;         // what the call gives, EINTR included
    size_t takes = 0;  // for a write: how many bytes it stores before it fails
    int when = 1;      // which call of its kind fails, counting from 1
};

std::vector<Fault> faults;
int callsMade[static_cast<int>(Call::count)];

// The fault for this call of `call`, or null.
const Fault* faultOf(Call call) {
    const int made = ++callsMade[static_cast<int>(call)];
    for (const Fault& fault : faults) {
        if (fault.call == call && fault.when == made) return &fault;
    }
    return nullptr;
}

int faultyWrite(const WriteTarget& target, const void* bytes, size_t count, size_t* written) {
    const Fault* fault = faultOf(Call::write);
    if (fault == nullptr) return writeDescriptor(target, bytes, count, written);
    writeDescriptor(target, bytes, fault->takes, written);
    return fault->error;
}

int faultyWriteAt(const WriteTarget& target, const void* bytes, size_t count, off_t offset, size_t* written) {
    const Fault* fault = faultOf(Call::writeAt);
    if (fault == nullptr) return writeDescriptorAt(target, bytes, count, offset, written);
    writeDescriptorAt(target, bytes, fault->takes, offset, written);
    return fault->error;
}

int faultyReadStart(int descriptor, void* bytes, size_t count, size_t* got) {
    const Fault* fault = faultOf(Call::readStart);
    *got = 0;
    return fault ? fault->error : readFileStart(descriptor, bytes, count, got);
}

int faultyCut(int descriptor, size_t length) {
    const Fault* fault = faultOf(Call::cut);
    return fault ? fault->error : cutFileAfter(descriptor, length);
}

int faultySync(int descriptor) {
    const Fault* fault = faultOf(Call::sync);
    return fault ? fault->error : syncFile(descriptor);
}

const FileOperations faultyOperations = {faultyWrite, faultyWriteAt, faultyReadStart, faultyCut, faultySync, closeFile};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A run's new bytes: three and a half blocks, none of them like the old ones.
const std::string newContent = [] {
    std::string bytes;
    for (size_t i = 0; i < 1800; ++i) bytes += static_cast<char>('a' + i % 26);
    return bytes;
}();

struct Outcome {
    int refusal = 0;  // the first refusal the run met, 0 for none
    std::string file;
};

// Replaces a file holding `old` with newContent as a run does: a store for each
// full block and at the end, then the sync, each called again after EINTR; the
// first refusal ends the run, and the file is closed as the ending does.
Outcome replace(const std::string& old, bool readable, const std::vector<Fault>& injected) {
    faults = injected;
    for (int& made : callsMade) made = 0;
    const std::string path = std::filesystem::temp_directory_path() / ("zeblorin-channel-" + std::to_string(getpid()));
    { std::ofstream(path, std::ios::binary) << old; }
    OutputChannel channel(faultyOperations);
    const int descriptor = open(path.c_str(), (readable ? O_RDWR : O_WRONLY) | O_CLOEXEC);
    EXPECT_GE(descriptor, 0);
    EXPECT_EQ(channel.begin({descriptor, false, 0}, readable ? OldContent::readable : OldContent::unreadable), 0);
    const auto again = [](auto step) {
        int result;
        while ((result = step()) == EINTR) {
        }
        return result;
    };
    Outcome outcome;
    for (size_t i = 0; i < newContent.size() && outcome.refusal == 0; ++i) {
        if (channel.add(static_cast<uint8_t>(newContent[i]))) outcome.refusal = again([&] { return channel.store(); });
    }
    if (outcome.refusal == 0) outcome.refusal = again([&] { return channel.store(); });
    if (outcome.refusal == 0) outcome.refusal = again([&] { return channel.sync(); });
    // As the ending closes the file: what is still pending is stored first.
    EXPECT_EQ(again([&] { return channel.store(); }), 0);
    EXPECT_EQ(channel.close(), 0);
    outcome.file = readAll(path);
    std::filesystem::remove(path);
    return outcome;
}

enum class Left { oldFile, newFile, newStart };

struct ReplaceCase {
    const char* what;
    bool readable;
    std::vector<Fault> faults;
    int refusal;
    Left left;
    size_t newStartLength = 0;  // for Left::newStart: that many of the new bytes, and nothing else
};

const std::string oldContent = std::string(70000, 'o') + "old end";

}  // namespace

// Whatever the system refuses, the file is the old one byte for byte, or a
// leading part of the new one (empty included), and the new one whole only
// when nothing was refused.
TEST(OutputChannel, EveryRefusalLeavesTheOldFileOrALeadingPartOfTheNew) {
    const ReplaceCase cases[] = {
        {"nothing refused", true, {}, 0, Left::newFile},
        {"the first block refused outright", true, {{Call::write, EIO}}, EIO, Left::oldFile},
        {"the first block refused in part", true, {{Call::write, ENOSPC, 100}}, ENOSPC, Left::newStart, 100},
        {"the first block refused in part, then the cut",
         true,
         {{Call::write, ENOSPC, 100}, {Call::cut, EIO}},
         ENOSPC,
         Left::oldFile},
        {"the cut refused", true, {{Call::cut, EIO}}, EIO, Left::oldFile},
        {"the cut and the putting back refused",
         true,
         {{Call::cut, EPERM}, {Call::writeAt, EIO, 10}},
         EPERM,
         Left::newStart,
         0},
        {"the cut interrupted", true, {{Call::cut, EINTR}, {Call::cut, EINTR, 0, 2}}, 0, Left::newFile},
        {"the first block interrupted after a part", true, {{Call::write, EINTR, 100}}, 0, Left::newFile},
        {"a later block refused outright", true, {{Call::write, EIO, 0, 3}}, EIO, Left::newStart, 1024},
        {"a later block refused in part", true, {{Call::write, ENOSPC, 7, 2}}, ENOSPC, Left::newStart, 519},
        {"the last block refused", true, {{Call::write, EIO, 0, 4}}, EIO, Left::newStart, 1536},
        {"the sync refused", true, {{Call::sync, EIO}}, EIO, Left::newFile},
        {"the sync interrupted", true, {{Call::sync, EINTR}}, 0, Left::newFile},
        {"the old start unreadable: cut before the first store", true, {{Call::readStart, EIO}}, 0, Left::newFile},
        {"the old start unreadable, the first block refused",
         true,
         {{Call::readStart, EIO}, {Call::write, EIO}},
         EIO,
         Left::newStart,
         0},
        {"write-only", false, {}, 0, Left::newFile},
        {"write-only, the cut before the first store refused", false, {{Call::cut, EIO}}, EIO, Left::oldFile},
        {"write-only, the cut interrupted", false, {{Call::cut, EINTR}}, 0, Left::newFile},
        {"write-only, the first block refused", false, {{Call::write, EIO}}, EIO, Left::newStart, 0},
        {"write-only, the first block refused in part",
         false,
         {{Call::write, ENOSPC, 100}},
         ENOSPC,
         Left::newStart,
         100},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = replace(oldContent, c.readable, c.faults);
        EXPECT_EQ(outcome.refusal, c.refusal);
        switch (c.left) {
        case Left::oldFile: EXPECT_TRUE(outcome.file == oldContent) << outcome.file.size() << " bytes"; break;
        case Left::newFile: EXPECT_TRUE(outcome.file == newContent) << outcome.file.size() << " bytes"; break;
        case Left::newStart:
            EXPECT_TRUE(outcome.file == newContent.substr(0, c.newStartLength)) << outcome.file.size() << " bytes";
            break;
        }
    }
}

// An old file that the first store overwrites whole has no tail: the read of
// its start found its end, and no cut is made (one refused would only be in the
// way). A block's worth of old bytes may go on: that file is cut.
TEST(OutputChannel, AnOldFileEndingWithinTheFirstStoreIsNotCut) {
    for (const std::string& old : {std::string(), std::string(100, 'o'), std::string(512, 'o')}) {
        SCOPED_TRACE(old.size());
        const Outcome outcome = replace(old, true, {{Call::cut, EIO}});
        const bool cut = old.size() == 512;
        EXPECT_EQ(callsMade[static_cast<int>(Call::cut)], cut ? 1 : 0);
        EXPECT_EQ(outcome.refusal, cut ? EIO : 0);
        EXPECT_TRUE(outcome.file == (cut ? old : newContent)) << outcome.file.size();
    }
}

// Pieces of any length fill the same blocks as single bytes do: a block is full
// after exactly 512 bytes, whichever piece brings them, and the rest of that
// piece goes into the next.
TEST(OutputChannel, PiecesFillTheSameBlocksAsSingleBytes) {
    faults.clear();
    const std::string path = std::filesystem::temp_directory_path() / ("zeblorin-pieces-" + std::to_string(getpid()));
    OutputChannel channel(faultyOperations);
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(channel.begin({descriptor, false, 0}, OldContent::readable), 0);
    std::vector<size_t> fullAt;
    size_t added = 0;
    for (size_t length : {1, 510, 1, 7, 600, 0, 1000}) {  // 1,800 bytes in all (the last piece cut)
        std::string_view piece = std::string_view(newContent).substr(added, length);
        while (!piece.empty()) {
            const size_t taken = channel.addSome(piece);
            piece.remove_prefix(taken);
            added += taken;
            if (channel.blockIsFull()) {
                fullAt.push_back(added);
                ASSERT_EQ(channel.store(), 0);
            }
        }
    }
    ASSERT_EQ(channel.store(), 0);
    ASSERT_EQ(channel.close(), 0);
    EXPECT_EQ(fullAt, (std::vector<size_t>{512, 1024, 1536}));
    EXPECT_EQ(added, newContent.size());
    EXPECT_EQ(readAll(path), newContent.substr(0, added));
    std::filesystem::remove(path);
}
