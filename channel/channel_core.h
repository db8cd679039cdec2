#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "host/descriptor_host.h"

// The output channel's state and its steps, apart from the signals and the
// failure reports of the public operations (channel/output_channel.h). Each
// step returns 0, EINTR when a signal cut it short (the caller answers the
// signal and calls again; nothing is done twice), or the errno of a refusal.
// Nothing here ends the program.

// The host calls of the channel, so that a test can make any of them fail.
struct FileOperations {
    int (*write)(const WriteTarget& target, const void* bytes, size_t count, size_t* written);
    int (*writeAt)(const WriteTarget& target, const void* bytes, size_t count, off_t offset, size_t* written);
    int (*readStart)(int descriptor, void* bytes, size_t count, size_t* got);
    int (*cut)(int descriptor, size_t length);
    int (*sync)(int descriptor);
    int (*close)(int descriptor);
};

// The calls of the running program: channel/file_host.h and the one write loop.
extern const FileOperations hostFileOperations;

// The bytes are collected and handed to the system a block at a time: the
// agenda file in blocks of 512 bytes, a file of text in larger ones, up to
// largestBlockSize.
inline constexpr size_t channelBlockSize = 512;
inline constexpr size_t largestBlockSize = 4096;

// What stands in the file before the first store.
enum class OldContent {
    none,        // a new file, or one written straight (a pipe, a descriptor): nothing to replace
    readable,    // an old file whose start can be read back before the first store overwrites it
    unreadable,  // an old file the user may write but not read: cut to nothing before the first store
};

class OutputChannel {
public:
    explicit OutputChannel(const FileOperations& operations = hostFileOperations) : host(&operations) {}

    // Takes over the open, locked file of `file`. Where it holds a readable old
    // content, the start its first store will overwrite is read back first.
    // 0, or EINTR. `blockSize` from 1 to largestBlockSize.
    int begin(const WriteTarget& file, OldContent old, size_t fileBlockSize = channelBlockSize);
    bool isOpen() const { return target.descriptor >= 0; }

    // Appends one byte; true when the block is full and is to be stored.
    bool add(uint8_t value) {
        pending[pendingCount++] = value;
        return pendingCount == blockSize;
    }
    // Appends as much of `bytes` as the block has room for; gives how many it
    // took. The block is to be stored once it is full (blockIsFull).
    size_t addSome(std::string_view bytes) {
        const size_t taken = std::min(bytes.size(), blockSize - pendingCount);
        std::memcpy(pending.data() + pendingCount, bytes.data(), taken);
        pendingCount += taken;
        return taken;
    }
    bool blockIsFull() const { return pendingCount == blockSize; }
    // Hands the pending bytes to the system. After a refusal the pending bytes
    // are dropped, and nothing more is ever stored.
    int store();
    // Cuts the file to exactly the bytes stored, wherever the old content ended:
    // for a file replaced in place, before its sync.
    int cutToStored();
    // Puts the file's data on the medium.
    int sync();
    // Closes the file; the descriptor is gone whatever the result.
    int close();

private:
    // What the file is owed next on its way from the old content to the new.
    enum class Step {
        cutBeforeStore,  // an old file whose start cannot be read back: cut to nothing before the first store
        firstStore,      // nothing stored yet; the old start is known, and the cut follows the first store
        cutAfterFirst,   // the first bytes are stored, the old file's tail may still stand behind them
        emptyFile,       // the cut and the putting back of the old start were refused: cut to nothing instead
        store,           // the file holds nothing but new bytes
        stopped,         // a store was refused: nothing more goes in
    };

    int stop(int hostError);
    bool oldFileEndsWithinFirstStore() const;
    bool putOldStartBack();
    void takeStored(size_t count);

    const FileOperations* host;
    WriteTarget target;
    Step step = Step::stopped;
    size_t blockSize = channelBlockSize;
    std::array<unsigned char, largestBlockSize> pending{};
    size_t pendingCount = 0;
    size_t firstStored = 0;  // bytes of the first store: the cut goes after them
    size_t stored = 0;       // bytes stored in all
    int owedRefusal = 0;     // a refusal met before the file was safe, reported once it is
    std::array<unsigned char, largestBlockSize> oldStart{};  // its first blockSize bytes
    size_t oldStartLength = 0;                               // fewer than a block only where the old file ends there
};
