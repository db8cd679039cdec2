#include "agenda_db/output_channel.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <utility>

#include "agenda_db/file_format.h"
#include "agenda_db/file_host.h"
#include "failure/call_site.h"
#include "failure/descriptor_host.h"
#include "failure/endings.h"
#include "failure/error_numbers.h"
#include "failure/host_errors.h"
#include "failure/signals.h"

// The file is written one byte at a time; the bytes are collected here and
// handed to the system a block at a time, so the widest range costs about a
// hundred writes instead of sixty thousand.
//
// An existing file is replaced in place: its old content goes only once the new
// one has begun to replace it. The first block overwrites the old file's start,
// and the old file is then cut after it. A first block the system refuses
// outright leaves the old file as it was; a first block stored in part is kept,
// and nothing of the old file after it. Should the cut itself be refused, the
// old start is written back, so that the file is never new bytes before an old
// tail: it is either the old file, byte for byte, or a leading part of the new.

namespace {

constexpr size_t blockSize = 512;

// How far the new file has come in replacing the old one.
enum class Replacing {
    notBegun,    // nothing of the new file is stored yet
    cutPending,  // the first bytes are stored, the old file's tail is still to go
    done,        // the file holds nothing but new bytes
};

struct OutputFile {
    int descriptor = -1;
    WriteTarget target;
    std::array<unsigned char, blockSize> pending{};
    size_t pendingCount = 0;
    Replacing replacing = Replacing::notBegun;
    size_t firstStored = 0;  // bytes of the first store: the cut goes after them
    int laterRefusal = 0;    // a store refused after its first bytes, reported once the cut is done
    OldFileStart oldStart;   // what the first store overwrites, to write back should the cut fail
};

OutputFile outputFile;

// Takes the bytes the system stored off the front of the pending ones.
void takeStored(size_t count) {
    std::memmove(outputFile.pending.data(), outputFile.pending.data() + count, outputFile.pendingCount - count);
    outputFile.pendingCount -= count;
}

int refuse(int hostError) {
    outputFile.pendingCount = 0;  // the bytes of a refused store are dropped
    return hostError;
}

// Cuts the old file after the first bytes of the new one; a cut the system
// refuses puts the old start back, so that the old file stands as it was.
int cutOldTail() {
    const int hostError = cutFileAfter(outputFile.descriptor, outputFile.firstStored);
    if (hostError == EINTR) return EINTR;
    outputFile.replacing = Replacing::done;
    if (hostError == 0) return 0;
    if (outputFile.oldStart.known) {
        (void)writeFileStart(outputFile.descriptor, outputFile.oldStart.bytes.data(), outputFile.firstStored);
    }
    const int earlier = std::exchange(outputFile.laterRefusal, 0);
    return refuse(earlier != 0 ? earlier : hostError);
}

// Hands the pending bytes to the system. Returns 0; EINTR when a signal cut the
// store short (the rest of the block stays pending, and so does a cut that was
// cut short: the caller answers the signal and calls again, and nothing is
// stored twice); or the errno of a refusal, after which the pending bytes are
// dropped. Nothing here ends the program.
int storePending() {
    for (;;) {
        if (outputFile.replacing == Replacing::cutPending) {
            const int hostError = cutOldTail();
            if (hostError != 0) return hostError;
        }
        if (outputFile.laterRefusal != 0) return refuse(std::exchange(outputFile.laterRefusal, 0));
        if (outputFile.pendingCount == 0) return 0;
        size_t written = 0;
        const int hostError =
            writeDescriptor(outputFile.target, outputFile.pending.data(), outputFile.pendingCount, &written);
        takeStored(written);
        if (written > 0 && outputFile.replacing == Replacing::notBegun) {
            outputFile.firstStored = written;
            outputFile.replacing =
                outputFile.oldStart.size > static_cast<off_t>(written) ? Replacing::cutPending : Replacing::done;
        }
        if (hostError == EINTR) return EINTR;
        if (hostError == 0) continue;  // the cut, if one is due, then done
        if (outputFile.replacing != Replacing::cutPending) return refuse(hostError);
        outputFile.laterRefusal = hostError;  // the new bytes that did get in are cut free of the old tail first
    }
}

// The error number of a refused store, sync or close. When the disk is full the
// file is closed at once, keeping every byte that reached it; after any other
// refusal it stays open for the ending to close with what it holds.
uint8_t errorNumberOfRefusal(int hostError) {
    const uint8_t errorNumber = errorNumberForWrite(hostError);
    if (errorNumber == errorDiskFull && outputFile.descriptor >= 0) {
        closeFile(outputFile.descriptor);
        outputFile.descriptor = -1;
    }
    return errorNumber;
}

// The store of writeByte and of the close. Signals are answered before each block
// (a disk file never makes the store wait, so this is where they are seen) and
// whenever one cuts the store short: an ending signal ends the run, and the
// ending stores what is still pending. A refusal ends the run, reported at the
// call of the writer under way, so that each writer has a site of its own.
void storeOrEnd() {
    for (;;) {
        answerSignalsOrEnd();
        const int hostError = storePending();
        if (hostError == 0) return;
        if (hostError == EINTR) continue;
        const uint8_t errorNumber = errorNumberOfRefusal(hostError);
        if (const void* site = operationCallSite()) raiseRunTimeErrorAt(errorNumber, site);
        raiseRunTimeError(errorNumber);
    }
}

// The data on the medium before the run says the file is written. A refused
// sync is reported here, at a site of its own.
void syncOrEnd() {
    for (;;) {
        const int hostError = syncFile(outputFile.descriptor);
        if (hostError == 0) return;
        if (hostError != EINTR) raiseRunTimeError(errorNumberOfRefusal(hostError));
        answerSignalsOrEnd();
    }
}

}  // namespace

// The file is locked before anything is stored: of two runs in one folder, or
// of this run and another program writing the file, only one may write it, and
// the one that finds it held ends with 70 and leaves it exactly as it was.
void openOutputFile() { openOutputFile(databaseFileName); }

void openOutputFile(const char* path) {
    int descriptor = -1;
    int hostError = 0;
    while ((hostError = openFile(path, &descriptor)) == EINTR) answerSignalsOrEnd();
    if (hostError != 0) raiseRunTimeError(errorNumberForOpen(hostError));
    while ((hostError = lockFile(descriptor)) == EINTR) answerSignalsOrEnd();
    if (hostError != 0) {
        closeFile(descriptor);
        raiseRunTimeError(errorNumberForOpen(hostError));
    }
    outputFile = OutputFile{};
    outputFile.descriptor = descriptor;
    outputFile.target = writeTargetOf(descriptor, signalsAnsweredAnywhere);
    outputFile.oldStart = readOldFileStart(descriptor, blockSize);
}

void writeByte(uint8_t value) {
    outputFile.pending[outputFile.pendingCount++] = value;
    if (outputFile.pendingCount == blockSize) storeOrEnd();
}

// Not inlined: a store refused here is reported at the call of the close, and the
// sync and the close itself at sites of their own.
[[gnu::noinline]] void closeOutputFile() {
    const OperationCall call(__builtin_return_address(0));
    storeOrEnd();
    syncOrEnd();
    const int hostError = closeFile(outputFile.descriptor);
    outputFile.descriptor = -1;
    if (hostError != 0) raiseRunTimeError(errorNumberForWrite(hostError));
}

uint8_t finishOutputFile() {
    if (!outputFileIsOpen()) return 0;
    int hostError = 0;
    while ((hostError = storePending()) == EINTR) answerSignalsOrEnd();
    const uint8_t errorNumber = hostError != 0 ? errorNumberOfRefusal(hostError) : 0;
    if (!outputFileIsOpen()) return errorNumber;
    const int closeError = closeFile(outputFile.descriptor);
    outputFile.descriptor = -1;
    if (errorNumber != 0) return errorNumber;
    return closeError == 0 ? 0 : errorNumberForWrite(closeError);
}

bool outputFileIsOpen() { return outputFile.descriptor >= 0; }
