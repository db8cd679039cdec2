#include "channel/channel_core.h"

#include <cerrno>
#include <cstring>

#include "channel/file_host.h"

// An existing file is replaced in place: its old content goes only once the new
// one has begun to replace it. Before the first store the old start, the bytes
// that store will overwrite, is read back through the same descriptor; the
// first block then overwrites it, and the file is cut after the bytes that
// store put in, unless the read showed the old file ending within them (a new
// file, say). A first block the system refuses outright leaves the old file as
// it was; one stored in part is kept, and nothing of the old file after it.
// Should the cut itself be refused, the old start is put back, so that the file
// is never new bytes before an old tail: it is either the old file, byte for
// byte, or a leading part of the new. Should putting it back fail too, the file
// is cut to nothing as a last resort. Where the old start cannot be read back
// (a file the user may write but not read), the file is cut to nothing before
// the first store instead: a failure then leaves it empty or a leading part of
// the new one.

const FileOperations hostFileOperations = {
    writeDescriptor, writeDescriptorAt, readFileStart, cutFileAfter, syncFile, closeFile,
};

int OutputChannel::begin(const WriteTarget& file, OldContent old, size_t fileBlockSize) {
    *this = OutputChannel(*host);
    blockSize = fileBlockSize;
    size_t got = 0;
    const bool readable = old == OldContent::readable;
    const int hostError = readable ? host->readStart(file.descriptor, oldStart.data(), blockSize, &got) : 0;
    if (hostError == EINTR) return EINTR;
    target = file;
    oldStartLength = got;
    // An old start that could not be read is as good as one that cannot be.
    step = old == OldContent::none ? Step::store : readable && hostError == 0 ? Step::firstStore : Step::cutBeforeStore;
    return 0;
}

int OutputChannel::store() {
    for (;;) {
        switch (step) {
        case Step::stopped: pendingCount = 0; return 0;
        case Step::cutBeforeStore: {
            if (pendingCount == 0) return 0;  // the old file stands until there is something to store
            const int hostError = host->cut(target.descriptor, 0);
            if (hostError == EINTR) return EINTR;
            if (hostError != 0) return stop(hostError);
            step = Step::store;
            break;
        }
        case Step::cutAfterFirst: {
            const int hostError = host->cut(target.descriptor, firstStored);
            if (hostError == EINTR) return EINTR;
            if (hostError == 0) {
                step = Step::store;
                break;
            }
            if (owedRefusal == 0) owedRefusal = hostError;
            if (putOldStartBack()) return stop(owedRefusal);
            step = Step::emptyFile;
            continue;
        }
        case Step::emptyFile: {
            const int hostError = host->cut(target.descriptor, 0);
            if (hostError == EINTR) return EINTR;
            return stop(owedRefusal);
        }
        case Step::firstStore:
        case Step::store: break;
        }
        if (owedRefusal != 0) return stop(owedRefusal);
        if (pendingCount == 0) return 0;
        size_t written = 0;
        const int hostError = host->write(target, pending.data(), pendingCount, &written);
        takeStored(written);
        if (written > 0 && step == Step::firstStore) {
            firstStored = written;
            step = oldFileEndsWithinFirstStore() ? Step::store : Step::cutAfterFirst;
        }
        if (hostError == EINTR) return EINTR;
        if (hostError == 0) continue;
        if (step != Step::cutAfterFirst) return stop(hostError);
        owedRefusal = hostError;  // the new bytes that did get in are cut free of the old tail first
    }
}

// The cut after the first store went by what the read of the old start said;
// this one goes by what was stored, so that no read the system got wrong can
// leave an old tail behind the new file.
int OutputChannel::cutToStored() { return host->cut(target.descriptor, stored); }

int OutputChannel::sync() { return host->sync(target.descriptor); }

int OutputChannel::close() {
    const int hostError = host->close(target.descriptor);
    target.descriptor = -1;
    return hostError;
}

int OutputChannel::stop(int hostError) {
    pendingCount = 0;  // the bytes of a refused store are dropped
    step = Step::stopped;
    return hostError;
}

// The old start was read to the old file's end, and the first store went as far.
bool OutputChannel::oldFileEndsWithinFirstStore() const {
    return oldStartLength < blockSize && oldStartLength <= firstStored;
}

// True when the file is the old one again.
bool OutputChannel::putOldStartBack() {
    // Written through: a signal cannot cut it short and leave a mixed start.
    const WriteTarget through{target.descriptor, false, 0};
    size_t written = 0;
    return host->writeAt(through, oldStart.data(), firstStored, 0, &written) == 0;
}

// Takes the bytes the system stored off the front of the pending ones.
void OutputChannel::takeStored(size_t count) {
    stored += count;
    std::memmove(pending.data(), pending.data() + count, pendingCount - count);
    pendingCount -= count;
}
