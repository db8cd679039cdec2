#pragma once

#include <cstddef>
#include <string>

// The file system calls of the output channel. Each returns 0 or the errno of
// the failure; the bytes themselves go out through the process's one write loop
// (host/descriptor_host.h).

// How the bytes reach the file, and what a failure leaves of it.
enum class FileRoad {
    // The file itself is written over; the channel replaces its old content as
    // it goes (channel/channel_core.h): a failure leaves the old file or a
    // leading part of the new one.
    inPlace,
    // A new file is written beside it, in the same folder, and put in its place
    // at the end (putFileInPlace): a failure leaves the old file byte for byte,
    // or no file where there was none.
    whole,
    // A pipe, a device or a descriptor of the process: written as it is, from
    // where it stands, nothing cut or replaced.
    straight,
};

// The output file as the open found it, and what its end still needs.
struct OpenedFile {
    int descriptor = -1;  // where the bytes go: the file itself, or the new one beside it
    FileRoad road = FileRoad::inPlace;
    // In place: open for reading as well, so that the file's old start can be
    // read back through the same descriptor (readFileStart). False for a file
    // the user may write but not read.
    bool readable = false;
    // In place: a regular file, cut to exactly what was stored before the sync.
    bool regular = false;
    // The run made the name (in place) or makes it (whole): the folder that holds
    // it is synced too, so that the name outlasts a power loss.
    bool newName = false;
    int folder = -1;   // the folder holding the name, held without being opened (O_PATH); -1 for a descriptor
    std::string name;  // the name in that folder
    // Whole: the old file, held open for its lock while the new one is written;
    // -1 where there is none.
    int oldFile = -1;
    // Whole: the new file's name of its own in the folder until it is put in
    // place; empty where it has none (a file without a name, O_TMPFILE, which
    // vanishes by itself however the run ends).
    std::string spareName;
};

// Opens the file at `path` for writing by the road `wanted` (inPlace or whole),
// closed on exec. A name to create gets 0666 less the umask. Folders in the path
// must exist: ENOENT where one is missing, and nothing is created then.
//
// In place, an existing file keeps its content: when to cut it is the channel's.
// Whole, a regular file or a missing one gets a new file in the same folder, an
// existing one's permission bits and, where the system lets the user set them,
// its owner and group; where the folder takes no new name (or the old file's
// name cannot be replaced there) but the file may be written, the road is in
// place after all. A pipe, a device or a descriptor of the process is written
// straight on either road; the open never waits: a pipe without a reader is
// refused at once (ENXIO).
//
// Every name of the path, folders included, is walked one at a time, each judged
// by the rule of channel/link_rule.h in the folder that holds it, symbolic
// links followed by the walk itself; a name the rule refuses gives EXDEV, which
// no open of a file gives otherwise, and nothing is opened or created for it.
// The process's own descriptors as the system names them (/dev/stdout, /dev/fd/N,
// /proc/self/fd/N) stand for those descriptors. What is opened is the object
// that was judged: EAGAIN when the name keeps changing between the look and the
// open. ELOOP after 40 links. EINTR when a signal broke into the open.
int openFile(const char* path, FileRoad wanted, OpenedFile* opened);

// The process's own descriptor that `path` names, walked as openFile walks it
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N), or -1 where it names none.
int ownDescriptorNamedBy(const char* path);

// The process's own open `descriptor` as the output file, written straight (the
// calendar file on standard output). EBADF where it is not open, EACCES where
// it is not open for writing.
int openDescriptor(int descriptor, OpenedFile* opened);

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

// Whole: puts the new file, synced, in the place of the old one with one rename
// (or gives it the name, where there was none), in the folder the walk ended
// in: a link to the file stays a link. EAGAIN where a name came into being
// since the look. The new file's own name is gone afterwards, whatever the result.
int putFileInPlace(OpenedFile* opened);

// Puts the folder's entries on the medium, so that a name just made or replaced
// in it outlasts a power loss. EINTR when a signal broke in.
int syncFolder(const OpenedFile& opened);

// Whole: gives up the new file: its own name, if it has one, is removed, and the
// old file stays as it was. Closes what the open held besides the descriptor.
void releaseFile(OpenedFile* opened);

int closeFile(int descriptor);
