#include "agenda_db/output_channel.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "agenda_db/file_format.h"
#include "agenda_db/file_host.h"
#include "failure/descriptor_host.h"
#include "failure/endings.h"
#include "failure/error_numbers.h"
#include "failure/host_errors.h"

// The file is written one byte at a time; the bytes are collected here and
// handed to the system a block at a time, so the widest range costs about a
// hundred writes instead of sixty thousand.

namespace {

constexpr size_t blockSize = 512;

struct OutputFile {
    int descriptor = -1;
    std::array<unsigned char, blockSize> pending{};
    size_t pendingCount = 0;
    bool stored = false;  // whether a block has reached the file yet
};

OutputFile outputFile;

// Hands the pending bytes to the system. Returns 0 or the error number. When the
// disk is full the file is closed at once, keeping every byte that reached it;
// after any other refusal the pending bytes are dropped and the file stays open
// for the ending to close with what it holds.
uint8_t storePending() {
    // An ending signal that came while the holidays were being written is
    // answered here, before the next block goes out.
    checkPendingSignal();
    // Taken off the buffer before the write, so that an ending that interrupts
    // the write cannot store the same bytes a second time.
    size_t count = outputFile.pendingCount;
    outputFile.pendingCount = 0;
    size_t done = 0;
    int hostError = 0;
    for (;;) {
        size_t written = 0;
        hostError = writeDescriptor(outputFile.descriptor, outputFile.pending.data() + done, count - done, &written);
        done += written;
        // The old content of the file goes only once the new one has begun to
        // replace it: a first block the system refuses outright leaves the file
        // as it was. A first block stored in part is kept, and nothing of the old
        // file after it, so the file never mixes the two.
        if (!outputFile.stored && done > 0) {
            outputFile.stored = true;
            const int cutError = cutFileAfter(outputFile.descriptor, done);
            if (hostError == 0 || hostError == EINTR) hostError = cutError != 0 ? cutError : hostError;
        }
        if (hostError != EINTR) break;
        // While the signal is looked at, the rest of the block is the channel's
        // again: an ending it starts stores it with the close, as it does any
        // byte handed over. Otherwise the write goes on where it stopped.
        std::memmove(outputFile.pending.data(), outputFile.pending.data() + done, count - done);
        count -= done;
        done = 0;
        outputFile.pendingCount = count;
        checkPendingSignal();
        outputFile.pendingCount = 0;
    }
    if (hostError == 0) return 0;
    uint8_t errorNumber = errorNumberForWrite(hostError);
    if (errorNumber == errorDiskFull) {
        closeFile(outputFile.descriptor);
        outputFile.descriptor = -1;
    }
    return errorNumber;
}

}  // namespace

// The file is locked before anything is stored: of two runs in one folder, or
// of this run and another program writing the file, only one may write it, and
// the one that finds it held ends with 70 and leaves it exactly as it was.
void openOutputFile() {
    int descriptor = -1;
    int hostError = 0;
    while ((hostError = openFile(databaseFileName, &descriptor)) == EINTR) checkPendingSignal();
    if (hostError != 0) raiseRunTimeError(errorNumberForOpen(hostError));
    while ((hostError = lockFile(descriptor)) == EINTR) checkPendingSignal();
    if (hostError != 0) {
        closeFile(descriptor);
        raiseRunTimeError(errorNumberForOpen(hostError));
    }
    outputFile.descriptor = descriptor;
    outputFile.pendingCount = 0;
    outputFile.stored = false;
}

void writeByte(uint8_t value) {
    outputFile.pending[outputFile.pendingCount++] = value;
    if (outputFile.pendingCount == blockSize) {
        if (uint8_t errorNumber = storePending()) raiseRunTimeError(errorNumber);
    }
}

void closeOutputFile() {
    if (uint8_t errorNumber = finishOutputFile()) raiseRunTimeError(errorNumber);
}

uint8_t finishOutputFile() {
    if (!outputFileIsOpen()) return 0;
    uint8_t errorNumber = outputFile.pendingCount > 0 ? storePending() : 0;
    if (!outputFileIsOpen()) return errorNumber;
    int hostError = closeFile(outputFile.descriptor);
    outputFile.descriptor = -1;
    if (errorNumber != 0) return errorNumber;
    return hostError == 0 ? 0 : errorNumberForWrite(hostError);
}

bool outputFileIsOpen() { return outputFile.descriptor >= 0; }
