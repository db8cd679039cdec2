#include "channel/output_channel.h"

#include <cerrno>

#include "channel/channel_core.h"
#include "channel/file_host.h"
#include "failure/call_site.h"
#include "failure/endings.h"
#include "failure/error_numbers.h"
#include "failure/host_errors.h"
#include "host/descriptor_host.h"
#include "host/signals.h"

// The file's writers hand over each record, or each event's lines, whole; the
// channel (channel/channel_core.h) collects the bytes and hands them to the
// system a block at a time, so the widest range costs about a hundred writes
// instead of sixty thousand. Here its steps meet the signals and the failure
// reports.

namespace {

OutputChannel outputChannel;
OpenedFile openedFile;  // what the open found, for the close to finish

// Calls `operation` again for as long as a signal cuts it short, answering each
// signal first (an ending signal ends the run there). Gives what the last call
// gave.
template <typename Operation>
int answeringSignals(Operation operation) {
    int hostError = 0;
    while ((hostError = operation()) == EINTR) answerSignalsOrEnd();
    return hostError;
}

// Closes the file and lets go of what the open held; a new file that was to
// replace the old one whole, and has not, goes with it. The error of the close.
int closeAndRelease() {
    const int hostError = outputChannel.close();
    releaseFile(&openedFile);
    return hostError;
}

// The error number of a refused store, sync or close. When the disk is full the
// file is closed at once, keeping every byte that reached it (or giving up the
// new file that was to replace it whole); after any other refusal it stays open
// for the ending to close.
uint8_t errorNumberOfRefusal(int hostError) {
    const uint8_t errorNumber = errorNumberForWrite(hostError);
    if (errorNumber == errorDiskFull && outputChannel.isOpen()) (void)closeAndRelease();
    return errorNumber;
}

// The store of the writers and of the close. Signals are answered before each block
// (a disk file never makes the store wait, so this is where they are seen) and
// whenever one cuts the store short: an ending signal ends the run, and the
// ending stores what is still pending. A refusal ends the run, reported at the
// call of the writer under way, so that each writer has a site of its own.
void storeOrEnd() {
    answerSignalsOrEnd();
    const int hostError = answeringSignals([] { return outputChannel.store(); });
    if (hostError == 0) return;
    const uint8_t errorNumber = errorNumberOfRefusal(hostError);
    if (const void* site = operationCallSite()) raiseRunTimeErrorAt(errorNumber, site);
    raiseRunTimeError(errorNumber);
}

// The file is locked before anything is stored: of two runs on one file, or of
// this run and another program writing the file, only one may write it, and the
// one that finds it held ends with 70 and leaves it exactly as it was. On the
// whole road both the old file and the new one are locked: a second run finds
// the old one held while the first writes, and the new one until it is closed.
void beginOutputFile(int hostError, size_t blockSize) {
    if (hostError != 0) raiseRunTimeError(errorNumberForOpen(hostError));
    if (openedFile.road != FileRoad::straight || openedFile.folder >= 0) {
        for (const int held : {openedFile.oldFile, openedFile.descriptor}) {
            if (held < 0) continue;
            hostError = answeringSignals([&] { return lockFile(held); });
            if (hostError == 0) continue;
            (void)closeFile(openedFile.descriptor);
            releaseFile(&openedFile);
            raiseRunTimeError(errorNumberForOpen(hostError));
        }
    }
    const OldContent old = openedFile.road != FileRoad::inPlace ? OldContent::none
                           : openedFile.readable                ? OldContent::readable
                                                                : OldContent::unreadable;
    const WriteTarget target = writeTargetOf(openedFile.descriptor, signalsAnsweredAnywhere);
    (void)answeringSignals([&] { return outputChannel.begin(target, old, blockSize); });
}

}  // namespace

void openInPlaceOutputFile(const char* path, size_t blockSize) {
    openedFile = OpenedFile();
    beginOutputFile(answeringSignals([&] { return openFile(path, FileRoad::inPlace, &openedFile); }), blockSize);
}

void openWholeOutputFile(const char* path, size_t blockSize) {
    openedFile = OpenedFile();
    beginOutputFile(answeringSignals([&] { return openFile(path, FileRoad::whole, &openedFile); }), blockSize);
}

int descriptorNamedBy(const char* path) { return ownDescriptorNamedBy(path); }

void openOutputDescriptor(int descriptor, size_t blockSize) {
    openedFile = OpenedFile();
    beginOutputFile(openDescriptor(descriptor, &openedFile), blockSize);
}

void writeByte(uint8_t value) {
    if (outputChannel.add(value)) storeOrEnd();
}

// The same blocks as writeByte would fill, a block's room at a time.
void writeBytes(std::string_view bytes) {
    while (!bytes.empty()) {
        bytes.remove_prefix(outputChannel.addSome(bytes));
        if (outputChannel.blockIsFull()) storeOrEnd();
    }
}

void writeBytes(std::span<const uint8_t> bytes) {
    writeBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Not inlined: a store refused here is reported at the call of the close, and the
// sync and the close itself at sites of their own. The data is on the medium
// before the run says the file is written: a file replaced in place is cut to
// exactly the bytes stored first, a new file takes the old one's place only once
// it is synced, and a name the run made is synced with its folder.
[[gnu::noinline]] void closeOutputFile() {
    const OperationCall call(__builtin_return_address(0));
    storeOrEnd();
    int hostError = 0;
    if (openedFile.road == FileRoad::inPlace && openedFile.regular)
        hostError = answeringSignals([] { return outputChannel.cutToStored(); });
    if (hostError != 0) raiseRunTimeError(errorNumberOfRefusal(hostError));
    hostError = answeringSignals([] { return outputChannel.sync(); });
    if (hostError != 0) raiseRunTimeError(errorNumberOfRefusal(hostError));
    if (openedFile.road == FileRoad::whole) {
        // An ending signal noted up to here ends the run with the old file.
        answerSignalsOrEnd();
        hostError = putFileInPlace(&openedFile);
        if (hostError != 0) raiseRunTimeError(errorNumberForWrite(hostError));
    }
    if (openedFile.newName) hostError = answeringSignals([] { return syncFolder(openedFile); });
    if (hostError != 0) raiseRunTimeError(errorNumberForWrite(hostError));
    hostError = closeAndRelease();
    if (hostError != 0) raiseRunTimeError(errorNumberForWrite(hostError));
}

uint8_t finishOutputFile() {
    if (!outputChannel.isOpen()) return 0;
    // Nothing of a new file that has not taken the old one's place stays behind.
    if (openedFile.road == FileRoad::whole) {
        (void)closeAndRelease();
        return 0;
    }
    const int hostError = answeringSignals([] { return outputChannel.store(); });
    const uint8_t errorNumber = hostError != 0 ? errorNumberOfRefusal(hostError) : 0;
    if (!outputChannel.isOpen()) return errorNumber;
    const int closeError = closeAndRelease();
    if (errorNumber != 0) return errorNumber;
    return closeError == 0 ? 0 : errorNumberForWrite(closeError);
}

bool outputFileIsOpen() { return outputChannel.isOpen(); }
