#include "agenda_db/file_host.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace {

// The file system or the kind of file has no locks; the file is written without.
bool lockingUnsupported(int hostError) { return hostError == ENOLCK || hostError == EOPNOTSUPP || hostError == EINVAL; }

}  // namespace

int openFile(const char* name, int* descriptor) {
    // O_NONBLOCK only for the open itself: a pipe nobody reads would hold the
    // open for good. Once open, the writes wait as for any file.
    const int fd = open(name, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return errno;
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
