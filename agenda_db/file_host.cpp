#include "agenda_db/file_host.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "agenda_db/link_rule.h"

namespace {

static_assert(S_ISVTX == 01000 && S_IWOTH == 00002, "the mode bits the link rule names");
static_assert(S_IFMT == 0170000 && S_IFLNK == 0120000 && S_IFREG == 0100000 && S_IFIFO == 0010000,
              "the type bits the link rule names");

// The file system or the kind of file has no locks; the file is written without.
bool lockingUnsupported(int hostError) { return hostError == ENOLCK || hostError == EOPNOTSUPP || hostError == EINVAL; }

// As many links as the kernel follows in one name.
constexpr int linksAtMost = 40;

// How often the name is looked at before the open gives up on a name that is
// something else at the open than at the look every time.
constexpr int nameLookups = 4;

// From openFound: the name no longer stands for what was judged.
constexpr int nameChanged = -1;

// O_NONBLOCK only for the open itself: a pipe nobody reads would hold the open
// for good. Once open, the writes wait as for any file. O_NOFOLLOW: the name was
// judged as it is, and a link put in its place since is not followed.
constexpr int openFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

// A descriptor of the open's own, closed when it goes out of scope.
class ScopedDescriptor {
public:
    explicit ScopedDescriptor(int opened = -1) : fd(opened) {}
    ~ScopedDescriptor() { reset(-1); }
    ScopedDescriptor(ScopedDescriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    ScopedDescriptor& operator=(ScopedDescriptor&& other) noexcept {
        reset(std::exchange(other.fd, -1));
        return *this;
    }
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;
    int get() const { return fd; }
    int release() { return std::exchange(fd, -1); }

private:
    void reset(int opened) {
        if (fd >= 0) close(fd);
        fd = opened;
    }
    int fd;
};

// The name at the end of the walk: the folder that holds it and, where it exists,
// the object it stands for, held without being opened (O_PATH), as it was judged.
struct NameFound {
    ScopedDescriptor folder;
    std::string name;
    ScopedDescriptor object;  // none where the name is missing
    struct stat state {};
};

// Puts the names of `path` on the stack `names`, the first one on top. A path
// that ends in "/" stands for a folder: "." is its last name.
void pushNames(std::string_view path, std::vector<std::string>* names) {
    std::vector<std::string> inOrder;
    for (size_t start = 0; start < path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end > start) inOrder.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    if (path.empty() || path.back() == '/') inOrder.emplace_back(".");
    names->insert(names->end(), inOrder.rbegin(), inOrder.rend());
}

int readTarget(int link, std::string* target) {
    char text[PATH_MAX];
    const ssize_t length = readlinkat(link, "", text, sizeof text);
    if (length < 0) return errno;
    if (static_cast<size_t>(length) >= sizeof text) return ENAMETOOLONG;
    target->assign(text, static_cast<size_t>(length));
    return 0;
}

// Walks the last name of `path` one symbolic link at a time, each judged in the
// folder that holds it (agenda_db/link_rule.h), to the object at its end; the
// folders before it are looked up by the system, as for any path.
//
// No gap between a look and what follows from it: each name is held by a
// descriptor of its own (O_PATH, not followed) before it is judged, the
// judgement is made from that descriptor and from one of its folder, and a
// link's target is read from the same descriptor, never looked up by the name
// again. A link's text cannot change once it is made, so whatever happens to a
// name after its look changes nothing of where the walk goes. A relative target
// is taken from the link's folder, as the kernel does; a target with folders
// gives the walk a new folder. The kernel follows none of these links itself,
// so its own rule for links (fs.protected_symlinks) plays no part, and a refused
// name gives the same answer whether the system has that rule on or off.
int walkName(const char* path, NameFound* found) {
    const std::string_view whole(path);
    if (whole.empty()) return ENOENT;
    const size_t slash = whole.rfind('/');
    const std::string folderPath = slash == std::string_view::npos ? "."
                                   : slash == 0                    ? "/"
                                                                   : std::string(whole.substr(0, slash));
    ScopedDescriptor folder(open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return errno;
    std::vector<std::string> names;
    pushNames(slash == std::string_view::npos ? whole : whole.substr(slash + 1), &names);
    int links = 0;
    for (;;) {
        std::string name = std::move(names.back());
        names.pop_back();
        const bool last = names.empty();
        ScopedDescriptor object(openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (object.get() < 0 && (errno != ENOENT || !last)) return errno;
        if (object.get() < 0) {
            found->folder = std::move(folder);
            found->name = std::move(name);
            return 0;  // to be created
        }
        struct stat folderState {};
        struct stat state {};
        if (fstat(folder.get(), &folderState) != 0 || fstat(object.get(), &state) != 0) return errno;
        const LinkPlace place{state.st_mode, state.st_uid, state.st_nlink, folderState.st_mode, folderState.st_uid};
        if (!mayUseLink(place, geteuid())) return EXDEV;
        if (S_ISLNK(state.st_mode)) {
            if (++links > linksAtMost) return ELOOP;
            std::string target;
            if (const int error = readTarget(object.get(), &target)) return error;
            if (target.front() == '/') {
                ScopedDescriptor top(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (top.get() < 0) return errno;
                folder = std::move(top);
            }
            pushNames(target, &names);
        } else if (last) {
            found->folder = std::move(folder);
            found->name = std::move(name);
            found->object = std::move(object);
            found->state = state;
            return 0;
        } else if (S_ISDIR(state.st_mode)) {
            folder = std::move(object);
        } else {
            return ENOTDIR;
        }
    }
}

// Opens what the walk found, for writing: creates a missing name, and opens an
// existing one only while it still stands for the object that was judged
// (nameChanged otherwise). A file is opened for reading too where that is
// allowed; a pipe or a device for writing only, so that a pipe without a reader
// is refused at once.
int openFound(const NameFound& found, OpenedFile* opened) {
    const bool missing = found.object.get() < 0;
    const bool file = missing || S_ISREG(found.state.st_mode);
    int access = file ? O_RDWR : O_WRONLY;
    const int create = missing ? O_CREAT | O_EXCL : 0;
    int fd = openat(found.folder.get(), found.name.c_str(), access | create | openFlags, 0666);
    if (fd < 0 && errno == EACCES && file && !missing) {
        access = O_WRONLY;  // a file the user may write but not read
        fd = openat(found.folder.get(), found.name.c_str(), access | openFlags);
    }
    // The name came into being, went away or became a link since the look.
    if (fd < 0) return (missing ? errno == EEXIST : errno == ENOENT || errno == ELOOP) ? nameChanged : errno;
    ScopedDescriptor descriptor(fd);
    if (!missing) {
        struct stat state {};
        if (fstat(descriptor.get(), &state) != 0) return errno;
        if (state.st_dev != found.state.st_dev || state.st_ino != found.state.st_ino) return nameChanged;
    }
    const int flags = fcntl(descriptor.get(), F_GETFL);
    if (flags < 0 || fcntl(descriptor.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
    opened->descriptor = descriptor.release();
    opened->readable = access == O_RDWR;
    return 0;
}

}  // namespace

int openFile(const char* path, OpenedFile* opened) {
    for (int lookup = 0; lookup < nameLookups; ++lookup) {
        NameFound found;
        if (const int error = walkName(path, &found)) return error;
        const int error = openFound(found, opened);
        if (error != nameChanged) return error;
    }
    // Somebody keeps swapping the name; the file is as good as held by another.
    return EAGAIN;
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

int readFileStart(int descriptor, void* bytes, size_t count, size_t* got) {
    auto* next = static_cast<unsigned char*>(bytes);
    size_t done = 0;
    int result = 0;
    while (done < count) {
        const ssize_t chunk = pread(descriptor, next + done, count - done, static_cast<off_t>(done));
        if (chunk <= 0) {
            if (chunk < 0) result = errno;
            break;
        }
        done += static_cast<size_t>(chunk);
    }
    *got = done;
    return result;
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
