#include "agenda_db/file_host.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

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
