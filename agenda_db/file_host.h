#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>

// The file system calls of the output channel. Each returns 0 or the errno of
// the failure; the bytes themselves go out through the process's one write loop
// (failure/descriptor_host.h).

// Opens the file `name` (a plain name, no folder) in the current directory for
// writing only, creating a missing one with 0666 less the umask, closed on exec.
// An existing file keeps its content: it is cut only once the first block has
// been stored (cutFileAfter). The open never waits: a pipe of that name without a
// reader is refused at once (ENXIO). The open file is then locked against every
// other writer (lockFile). EINTR when a signal broke into the open.
// A symbolic link of that name is followed, except one that another user planted
// in a shared folder (agenda_db/link_rule.h): that gives EXDEV, which no open of
// a file gives otherwise, and nothing is opened or created for it. EAGAIN when
// the name keeps turning from a link into something else while it is looked at.
int openFile(const char* name, int* descriptor);

// Takes an exclusive lock on the whole open file, of both kinds the system has
// (a whole-file lock and a record lock of the open file), without waiting, so
// that another program holding either kind keeps the file to itself. EAGAIN
// when another holds it; 0 also where the file or its file system cannot be
// locked at all (some network file systems, a pipe), which is no reason to stop.
int lockFile(int descriptor);

// What an open file held before this run wrote it: its size and, where it could
// be read, its first bytes.
struct OldFileStart {
    off_t size = 0;  // 0 for a new file, and for a pipe or a device
    bool known = false;
    std::array<unsigned char, 512> bytes{};
};
// The old content's size and its first `length` (at most 512) bytes, read through
// a descriptor of its own, so the position of `descriptor` stays at the start.
// `known` stays false where the file cannot be read (a write-only file).
OldFileStart readOldFileStart(int descriptor, size_t length);

// Writes `count` bytes at the start of the file, whatever its position.
int writeFileStart(int descriptor, const void* bytes, size_t count);

// Cuts the file to its first `length` bytes; a file that cannot be cut (a pipe,
// a device) is left as it is and counts as success. EINTR when a signal broke in.
int cutFileAfter(int descriptor, size_t length);

// Asks the system to put the file's data on the medium, and waits until it has.
// A pipe or a device, which cannot be synced, counts as success. EINTR when a
// signal broke in.
int syncFile(int descriptor);

int closeFile(int descriptor);
