#pragma once

#include <cstddef>

// The file system calls of the output channel. Each returns 0 or the errno of
// the failure; the bytes themselves go out through the process's one write loop
// (failure/descriptor_host.h).

// The output file as the open found it.
struct OpenedFile {
    int descriptor = -1;
    // Open for reading as well: the file's old start can be read back through
    // the same descriptor (readFileStart). False for a file the user may write
    // but not read, and for a pipe or a device, which are opened for writing only.
    bool readable = false;
};

// Opens the file at `path` for writing, creating a missing one with 0666 less
// the umask, closed on exec. Folders in the path are looked up as usual; ENOENT
// where one is missing, and nothing is created then. An existing file keeps its
// content: when to cut it is the channel's (agenda_db/channel_core.h). The open
// never waits: a pipe of that name without a reader is refused at once (ENXIO).
//
// The name is walked one symbolic link at a time, each judged by the rule of
// agenda_db/link_rule.h in the folder that holds it, up to the file itself;
// a name the rule refuses gives EXDEV, which no open of a file gives
// otherwise, and nothing is opened or created for it. What is opened is the
// object that was judged: EAGAIN when the name keeps changing between the look
// and the open. ELOOP after 40 links. EINTR when a signal broke into the open.
int openFile(const char* path, OpenedFile* opened);

// Takes an exclusive lock on the whole open file, of both kinds the system has
// (a whole-file lock and a record lock of the open file), without waiting, so
// that another program holding either kind keeps the file to itself. EAGAIN
// when another holds it; 0 also where the file or its file system cannot be
// locked at all (some network file systems, a pipe), which is no reason to stop.
int lockFile(int descriptor);

// Reads up to `count` bytes from the start of the file into `bytes`, whatever
// its position (which stays as it is); *got tells how many, fewer than `count`
// only where the file ends there.
int readFileStart(int descriptor, void* bytes, size_t count, size_t* got);

// Cuts the file to its first `length` bytes; a file that cannot be cut (a pipe,
// a device) is left as it is and counts as success. EINTR when a signal broke in.
int cutFileAfter(int descriptor, size_t length);

// Asks the system to put the file's data on the medium, and waits until it has.
// A pipe or a device, which cannot be synced, counts as success. EINTR when a
// signal broke in.
int syncFile(int descriptor);

int closeFile(int descriptor);
