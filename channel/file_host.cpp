#include "channel/file_host.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "channel/link_rule.h"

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

// From the opens: the name no longer stands for what was judged.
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
// the object it stands for, held without being opened (O_PATH), as it was judged;
// or one of the process's own descriptors.
struct NameFound {
    ScopedDescriptor folder;
    std::string name;
    ScopedDescriptor object;  // none where the name is missing
    struct stat state {};
    int ownDescriptor = -1;  // the descriptor that /dev/fd/N and its kind name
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
    // A link without a text (a damaged file system can hold one) leads nowhere,
    // as an empty name does.
    if (length == 0) return ENOENT;
    target->assign(text, static_cast<size_t>(length));
    return 0;
}

bool sameObject(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Whether `folder` is the system's list of this process's own descriptors
// (/proc/self/fd, where /dev/fd leads): the links there are the kernel's, and
// their text ("pipe:[4711]", a file's name at the time it was opened) is no name
// to follow. Held open, the folder is the one the system shows under that name.
bool isOwnDescriptorFolder(int folder) {
    struct statfs system {};
    if (fstatfs(folder, &system) != 0 || system.f_type != PROC_SUPER_MAGIC) return false;
    struct stat state {};
    if (fstat(folder, &state) != 0) return false;
    for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
        struct stat ownState {};
        if (stat(own, &ownState) == 0 && sameObject(state, ownState)) return true;
    }
    return false;
}

// The descriptor number a name of that folder stands for, or -1.
int descriptorNumber(const std::string& name) {
    int number = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    return error == std::errc() && end == name.data() + name.size() && number >= 0 ? number : -1;
}

// Walks every name of `path` one at a time, each judged in the folder that holds
// it (channel/link_rule.h), to the object at its end: the folders on the way,
// every symbolic link and the last name alike.
//
// No gap between a look and what follows from it: each name is held by a
// descriptor of its own (O_PATH, not followed) before it is judged, the
// judgement is made from that descriptor and from one of its folder, a folder is
// looked into through its descriptor, and a link's target is read from the same
// descriptor, never looked up by the name again. A link's text cannot change
// once it is made, so whatever happens to a name after its look changes nothing
// of where the walk goes. A relative target is taken from the link's folder, as
// the kernel does. The kernel follows none of these names itself, so its own
// rules for shared folders (fs.protected_*) play no part in the walk, and a
// refused name gives the same answer whether the system has them on or off.
int walkName(const char* path, NameFound* found) {
    const std::string_view whole(path);
    if (whole.empty()) return ENOENT;
    ScopedDescriptor folder(open(whole.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) return errno;
    std::vector<std::string> names;
    pushNames(whole, &names);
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
        if (S_ISLNK(state.st_mode) && isOwnDescriptorFolder(folder.get())) {
            if (!last) return ENOTDIR;
            found->ownDescriptor = descriptorNumber(name);
            return found->ownDescriptor >= 0 ? 0 : ENOENT;
        }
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

// Clears O_NONBLOCK, which only the open needed.
int blockingFrom(ScopedDescriptor* descriptor) {
    const int flags = fcntl(descriptor->get(), F_GETFL);
    if (flags < 0 || fcntl(descriptor->get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
    return 0;
}

// Opens the existing object the walk found, with `access`, only while the name
// still stands for it (nameChanged otherwise).
int openJudged(const NameFound& found, int access, ScopedDescriptor* descriptor) {
    const int fd = openat(found.folder.get(), found.name.c_str(), access | openFlags);
    // The name went away or became a link since the look.
    if (fd < 0) return errno == ENOENT || errno == ELOOP ? nameChanged : errno;
    *descriptor = ScopedDescriptor(fd);
    struct stat state {};
    if (fstat(descriptor->get(), &state) != 0) return errno;
    if (!sameObject(state, found.state)) return nameChanged;
    return blockingFrom(descriptor);
}

// Opens what the walk found, for writing in place: creates a missing name, and
// opens an existing one only while it still stands for the object that was
// judged. A file is opened for reading too where that is allowed; a pipe or a
// device for writing only, so that a pipe without a reader is refused at once.
int openInPlace(const NameFound& found, OpenedFile* opened) {
    const bool missing = found.object.get() < 0;
    const bool file = missing || S_ISREG(found.state.st_mode);
    ScopedDescriptor descriptor;
    int access = file ? O_RDWR : O_WRONLY;
    if (missing) {
        const int fd = openat(found.folder.get(), found.name.c_str(), O_RDWR | O_CREAT | O_EXCL | openFlags, 0666);
        // The name came into being since the look.
        if (fd < 0) return errno == EEXIST ? nameChanged : errno;
        descriptor = ScopedDescriptor(fd);
        if (const int error = blockingFrom(&descriptor)) return error;
    } else {
        int error = openJudged(found, access, &descriptor);
        if (error == EACCES && file) {
            access = O_WRONLY;  // a file the user may write but not read
            error = openJudged(found, access, &descriptor);
        }
        if (error != 0) return error;
    }
    opened->descriptor = descriptor.release();
    opened->road = file ? FileRoad::inPlace : FileRoad::straight;
    opened->readable = access == O_RDWR;
    opened->regular = file;
    opened->newName = missing;
    return 0;
}

// Folders that take no new name: the new file cannot stand beside the old one.
bool refusesNewName(int hostError) { return hostError == EACCES || hostError == EPERM || hostError == EROFS; }

// A name of the new file's own, beside the old one until it takes its place:
// hidden, the program's, and different in every try.
std::string spareNameFor(unsigned attempt) {
    unsigned char random[6] = {};
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
        // No randomness to be had: the process and the try tell the names apart.
        uint64_t seed = static_cast<uint64_t>(getpid()) * 1000003u + attempt;
        for (unsigned char& byte : random) {
            seed = seed * 6364136223846793005u + 1442695040888963407u;
            byte = static_cast<unsigned char>(seed >> 56);
        }
    }
    constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = ".zeblorin-";
    for (unsigned char byte : random) name += letters[byte % (sizeof letters - 1)];
    return name;
}

// How often a spare name is tried before the folder counts as full of them.
constexpr unsigned spareNameTries = 100;

// The path through which the system links a file without a name into a folder.
std::string descriptorPath(int descriptor) { return "/proc/self/fd/" + std::to_string(descriptor); }

// A file without a name that can be given one at the end: where the system
// offers both, O_TMPFILE and the link of its descriptor's path. -1 otherwise.
int unnamedFileIn(int folder, mode_t mode) {
    const int fd = openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    struct stat state {};
    struct stat linked {};
    if (fstat(fd, &state) == 0 && stat(descriptorPath(fd).c_str(), &linked) == 0 && sameObject(state, linked))
        return fd;
    close(fd);
    return -1;
}

// The new file beside the one at `found`: without a name where the system
// offers that, else under a spare name. The errno of a refused creation.
int createBeside(const NameFound& found, mode_t mode, ScopedDescriptor* descriptor, std::string* spareName) {
    const int unnamed = unnamedFileIn(found.folder.get(), mode);
    if (unnamed >= 0) {
        *descriptor = ScopedDescriptor(unnamed);
        return 0;
    }
    for (unsigned attempt = 0; attempt < spareNameTries; ++attempt) {
        std::string name = spareNameFor(attempt);
        const int fd =
            openat(found.folder.get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return errno;
        *descriptor = ScopedDescriptor(fd);
        *spareName = std::move(name);
        return 0;
    }
    return EEXIST;
}

// Whether the old file's name may be replaced by another: in a sticky folder
// only its owner, the folder's and the system's administrator may.
bool mayReplaceName(const NameFound& found) {
    struct stat folderState {};
    if (fstat(found.folder.get(), &folderState) != 0) return true;  // the rename will tell
    const uid_t user = geteuid();
    return (folderState.st_mode & S_ISVTX) == 0 || user == 0 || found.state.st_uid == user ||
           folderState.st_uid == user;
}

// Opens what the walk found for the whole road: a new file beside a regular or
// missing one, with the old one's permission bits, owner and group.
int openWhole(const NameFound& found, OpenedFile* opened) {
    const bool missing = found.object.get() < 0;
    if (!missing && S_ISDIR(found.state.st_mode)) return EISDIR;
    if (!missing && !S_ISREG(found.state.st_mode)) return openInPlace(found, opened);
    if (!missing && !mayReplaceName(found)) return openInPlace(found, opened);
    // The old file must be one the user may write, as in place; it is held open
    // for its lock while the new one is written.
    ScopedDescriptor oldFile;
    if (!missing) {
        int error = openJudged(found, O_RDWR, &oldFile);
        if (error == EACCES) error = openJudged(found, O_WRONLY, &oldFile);
        if (error != 0) return error;
    }
    ScopedDescriptor descriptor;
    std::string spareName;
    // Made for the user alone, and given the old file's bits once it is its owner's.
    const int error = createBeside(found, missing ? 0666 : 0600, &descriptor, &spareName);
    if (error != 0) return !missing && refusesNewName(error) ? openInPlace(found, opened) : error;
    if (!missing) {
        // Where the user may not give the file away (not root), the group alone
        // may still be one of theirs; where neither can be given, the new file is
        // the user's, as any file they make.
        const bool ownerKept = fchown(descriptor.get(), found.state.st_uid, found.state.st_gid) == 0 ||
                               fchown(descriptor.get(), static_cast<uid_t>(-1), found.state.st_gid) == 0;
        (void)ownerKept;
        if (fchmod(descriptor.get(), found.state.st_mode & 0777) != 0) {
            const int refused = errno;
            if (!spareName.empty()) unlinkat(found.folder.get(), spareName.c_str(), 0);
            return refused;
        }
    }
    opened->descriptor = descriptor.release();
    opened->road = FileRoad::whole;
    opened->newName = true;
    opened->oldFile = oldFile.release();
    opened->spareName = std::move(spareName);
    return 0;
}

// The descriptor `number` of the process as the output file.
int openOwnDescriptor(int number, OpenedFile* opened) {
    const int flags = fcntl(number, F_GETFL);
    if (flags < 0) return errno;
    if ((flags & O_ACCMODE) == O_RDONLY) return EACCES;
    const int fd = fcntl(number, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) return errno;
    opened->descriptor = fd;
    opened->road = FileRoad::straight;
    return 0;
}

}  // namespace

int openFile(const char* path, FileRoad wanted, OpenedFile* opened) {
    for (int lookup = 0; lookup < nameLookups; ++lookup) {
        NameFound found;
        if (const int error = walkName(path, &found)) return error;
        if (found.ownDescriptor >= 0) return openOwnDescriptor(found.ownDescriptor, opened);
        const int error = wanted == FileRoad::whole ? openWhole(found, opened) : openInPlace(found, opened);
        if (error == nameChanged) continue;
        if (error == 0) {
            opened->folder = found.folder.release();
            opened->name = std::move(found.name);
        }
        return error;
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

int ownDescriptorNamedBy(const char* path) {
    NameFound found;
    return walkName(path, &found) == 0 ? found.ownDescriptor : -1;
}

int openDescriptor(int descriptor, OpenedFile* opened) { return openOwnDescriptor(descriptor, opened); }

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

namespace {

// Gives the file without a name the name `name` in the folder.
int linkUnnamed(const OpenedFile& opened, const std::string& name) {
    if (linkat(AT_FDCWD, descriptorPath(opened.descriptor).c_str(), opened.folder, name.c_str(), AT_SYMLINK_FOLLOW) !=
        0)
        return errno;
    return 0;
}

// Gives the new file the name while no other stands there: EAGAIN where one
// came into being since the look.
int nameNewFile(OpenedFile* opened) {
    int error = 0;
    if (opened->spareName.empty()) {
        error = linkUnnamed(*opened, opened->name);
    } else if (renameat2(opened->folder, opened->spareName.c_str(), opened->folder, opened->name.c_str(),
                         RENAME_NOREPLACE) == 0) {
        opened->spareName.clear();
    } else {
        error = errno;
        // A file system without the rename that replaces nothing: a second name,
        // and the spare one removed after.
        const bool unsupported = error == EINVAL || error == ENOSYS;
        if (unsupported)
            error = linkat(opened->folder, opened->spareName.c_str(), opened->folder, opened->name.c_str(), 0) == 0
                        ? 0
                        : errno;
    }
    return error == EEXIST ? EAGAIN : error;
}

// Replaces the old file's name by the new file, in one rename.
int replaceOldFile(OpenedFile* opened) {
    if (opened->spareName.empty()) {
        // A file without a name can only be linked to a name that is free: a
        // spare one, then renamed into place.
        int error = EEXIST;
        for (unsigned attempt = 0; attempt < spareNameTries && error == EEXIST; ++attempt) {
            std::string name = spareNameFor(attempt);
            error = linkUnnamed(*opened, name);
            if (error == 0) opened->spareName = std::move(name);
        }
        if (error != 0) return error;
    }
    if (renameat(opened->folder, opened->spareName.c_str(), opened->folder, opened->name.c_str()) != 0) return errno;
    opened->spareName.clear();
    return 0;
}

}  // namespace

int putFileInPlace(OpenedFile* opened) {
    struct stat state {};
    const bool oldFileStands = fstatat(opened->folder, opened->name.c_str(), &state, AT_SYMLINK_NOFOLLOW) == 0;
    const int error = oldFileStands ? replaceOldFile(opened) : nameNewFile(opened);
    if (!opened->spareName.empty() && unlinkat(opened->folder, opened->spareName.c_str(), 0) == 0)
        opened->spareName.clear();
    return error;
}

int syncFolder(const OpenedFile& opened) {
    const int folder = openat(opened.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int result = 0;
    if (folder >= 0) {
        if (fsync(folder) != 0 && errno != EINVAL && errno != EROFS) result = errno;
        close(folder);
    } else if (syncfs(opened.descriptor) != 0) {
        result = errno;  // a folder the user may not read: its whole file system then
    }
    return result;
}

void releaseFile(OpenedFile* opened) {
    if (opened->folder >= 0 && !opened->spareName.empty()) unlinkat(opened->folder, opened->spareName.c_str(), 0);
    opened->spareName.clear();
    if (opened->oldFile >= 0) close(opened->oldFile);
    opened->oldFile = -1;
    if (opened->folder >= 0) close(opened->folder);
    opened->folder = -1;
}
