#include "agenda_db/file_host.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "agenda_db/link_rule.h"

namespace {

// The file system or the kind of file has no locks; the file is written without.
bool lockingUnsupported(int hostError) { return hostError == ENOLCK || hostError == EOPNOTSUPP || hostError == EINVAL; }

// O_NONBLOCK only for the open itself: a pipe nobody reads would hold the open
// for good. Once open, the writes wait as for any file.
constexpr int openFlags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC;

// How often the name is looked at before the open gives up on a name that turns
// from a link into something else between two looks every time.
constexpr int nameLookups = 4;

// From openThroughLink: the name is no link (any more), or is gone.
constexpr int notALink = -1;

// A descriptor of the open's own, closed when it goes out of scope.
struct ScopedDescriptor {
    int fd;
    explicit ScopedDescriptor(int opened) : fd(opened) {}
    ~ScopedDescriptor() {
        if (fd >= 0) close(fd);
    }
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;
};

// Where the name in the current folder is a symbolic link, opens what it points
// to if the link may be followed (agenda_db/link_rule.h), and gives EXDEV if not.
//
// No gap between the check and the open: the link is held by a descriptor of its
// own (O_PATH, not followed) before it is judged, the judgement is made from that
// descriptor and from a descriptor of the folder, and the target is read from the
// same link descriptor, never looked up by the name again. A link's text cannot
// change once it is made, so whatever happens to the name after the look (another
// link put in its place, the judged one put back) changes nothing: what is opened
// is where the judged link points. A refused link is not read at all, and nothing
// is opened, created or locked for it. The kernel never walks this link itself,
// so its own rule for links (fs.protected_symlinks) plays no part, and a refused
// link gives the same answer whether the system has that rule on or off.
int openThroughLink(const char* name, int* descriptor) {
    const ScopedDescriptor folder(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.fd < 0) return errno;
    const ScopedDescriptor link(openat(folder.fd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (link.fd < 0) return errno == ENOENT ? notALink : errno;
    struct stat folderState {};
    struct stat linkState {};
    if (fstat(folder.fd, &folderState) != 0 || fstat(link.fd, &linkState) != 0) return errno;
    if (!S_ISLNK(linkState.st_mode)) return notALink;
    static_assert(S_ISVTX == 01000 && S_IWOTH == 00002, "the mode bits the link rule names");
    if (!mayFollowLink({linkState.st_uid, folderState.st_mode, folderState.st_uid}, geteuid())) return EXDEV;
    char target[PATH_MAX];
    const ssize_t length = readlinkat(link.fd, "", target, sizeof target);
    if (length < 0) return errno;
    if (static_cast<size_t>(length) >= sizeof target) return ENAMETOOLONG;
    target[length] = '\0';
    // A relative target is taken from the link's folder, as the kernel does when
    // it follows a link; links further along it are followed by the kernel.
    const int fd = openat(folder.fd, target, openFlags, 0666);
    if (fd < 0) return errno;
    *descriptor = fd;
    return 0;
}

}  // namespace

int openFile(const char* name, int* descriptor) {
    int fd = -1;
    for (int lookup = 0; fd < 0; ++lookup) {
        // Somebody keeps swapping the name; the file is as good as held by another.
        if (lookup == nameLookups) return EAGAIN;
        // This open never follows a link. A link in the file's place makes it
        // fail with ELOOP, or with EACCES where it belongs to another user in a
        // shared folder: the kernel refuses to open such a link for creating
        // even when it does not follow it. Either way the link is then looked
        // at by itself.
        fd = open(name, openFlags | O_NOFOLLOW, 0666);
        if (fd >= 0) break;
        const int openError = errno;
        if (openError != ELOOP && openError != EACCES) return openError;
        const int error = openThroughLink(name, &fd);
        if (error == notALink && openError == EACCES) return EACCES;  // an ordinary refusal
        if (error != 0 && error != notALink) return error;
        // Otherwise the link has given way to something else since the open: once more.
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        close(fd);
        return error;
    }
    *descriptor = fd;
    return 0;
}

int lockFile(int descriptor) {
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return EAGAIN;
        if (!lockingUnsupported(errno)) return errno;
    }
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;  // to the end, however long the file grows
    if (fcntl(descriptor, F_OFD_SETLK, &whole) != 0) {
        if (errno == EAGAIN || errno == EACCES) return EAGAIN;
        if (!lockingUnsupported(errno)) return errno;
    }
    return 0;
}

OldFileStart readOldFileStart(int descriptor, size_t length) {
    OldFileStart start;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0) return start;
    start.size = status.st_size;
    // The open file itself, once more, for reading: not the name, which another
    // program could have pointed elsewhere meanwhile.
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    const int reader = open(self.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (reader < 0) return start;
    struct stat seen {};
    const size_t wanted = std::min(length, start.bytes.size());
    size_t got = 0;
    if (fstat(reader, &seen) == 0 && seen.st_dev == status.st_dev && seen.st_ino == status.st_ino) {
        while (got < wanted) {
            const ssize_t count = pread(reader, start.bytes.data() + got, wanted - got, static_cast<off_t>(got));
            if (count > 0) {
                got += static_cast<size_t>(count);
            } else if (count == 0 || errno != EINTR) {
                break;
            }
        }
    }
    close(reader);
    start.known = got == std::min(wanted, static_cast<size_t>(start.size));
    return start;
}

int writeFileStart(int descriptor, const void* bytes, size_t count) {
    const auto* next = static_cast<const unsigned char*>(bytes);
    size_t done = 0;
    while (done < count) {
        const ssize_t stored = pwrite(descriptor, next + done, count - done, static_cast<off_t>(done));
        if (stored > 0) {
            done += static_cast<size_t>(stored);
        } else if (stored == 0 || errno != EINTR) {
            return stored == 0 ? ENOSPC : errno;
        }
    }
    return 0;
}

int syncFile(int descriptor) {
    if (fsync(descriptor) != 0 && errno != EINVAL && errno != EROFS) return errno;
    return 0;
}

int cutFileAfter(int descriptor, size_t length) {
    if (ftruncate(descriptor, static_cast<off_t>(length)) != 0 && errno != EINVAL) return errno;
    return 0;
}

int closeFile(int descriptor) {
    // The descriptor is gone after close returns, whatever it says: retrying
    // could close another file. An interruption loses nothing here, since every
    // byte was handed over before.
    if (close(descriptor) != 0 && errno != EINTR) return errno;
    return 0;
}
