#include "failure/host_errors.h"

#include <cerrno>

#include "failure/error_numbers.h"

// What the system says when the output file cannot be created, written or
// closed, and the error number the user is shown for it. The same errno can mean
// a different thing at the two moments: a full disk while creating the file means
// the directory could take no new entry (67), while writing it means the data did
// not fit (61). A write that stores fewer bytes than it was handed reaches this
// table as ENOSPC. A symbolic link that another user planted in a shared folder
// such as /tmp is not followed; the open reports it as EXDEV, which no open,
// write or close of a file gives otherwise, so that it can be told from an
// ordinary EACCES (75) and shown as what it is, access not permitted (70).
// Whatever is not listed is an access failure (75).
//
//   errno                                 opening   writing or closing
//   ENOENT ENOTDIR ELOOP ENAMETOOLONG     76        75
//   EACCES EPERM EISDIR                   75        75
//   EMFILE ENFILE                         67        75
//   ENOSPC EDQUOT                         67        61
//   EFBIG                                 75        61
//   EROFS ETXTBSY EBUSY EAGAIN            70        70
//   EXDEV (a planted link)                70        70
//   ENXIO ENODEV                          68        68
//   ENOMEDIUM                             71        71
//   EMEDIUMTYPE                           72        72
//   EIO                                   57        57
//   ETIMEDOUT                             25        25
//
// ETIMEDOUT is the program's own: an ending gives a file or screen that takes
// nothing for a second up, and the device has then failed to take the data.

namespace {

struct HostErrorRow {
    int hostError;
    uint8_t whileOpening;
    uint8_t whileWriting;
};

constexpr HostErrorRow hostErrorTable[] = {
    {ENOENT, errorPathNotFound, errorPathFileAccess},
    {ENOTDIR, errorPathNotFound, errorPathFileAccess},
    {ELOOP, errorPathNotFound, errorPathFileAccess},
    {ENAMETOOLONG, errorPathNotFound, errorPathFileAccess},
    {EACCES, errorPathFileAccess, errorPathFileAccess},
    {EPERM, errorPathFileAccess, errorPathFileAccess},
    {EISDIR, errorPathFileAccess, errorPathFileAccess},
    {EMFILE, errorTooManyFiles, errorPathFileAccess},
    {ENFILE, errorTooManyFiles, errorPathFileAccess},
    {ENOSPC, errorTooManyFiles, errorDiskFull},
    {EDQUOT, errorTooManyFiles, errorDiskFull},
    {EFBIG, errorPathFileAccess, errorDiskFull},
    {EROFS, errorPermissionDenied, errorPermissionDenied},
    {ETXTBSY, errorPermissionDenied, errorPermissionDenied},
    {EBUSY, errorPermissionDenied, errorPermissionDenied},
    {EAGAIN, errorPermissionDenied, errorPermissionDenied},
    {EXDEV, errorPermissionDenied, errorPermissionDenied},
    {ENXIO, errorDeviceUnavailable, errorDeviceUnavailable},
    {ENODEV, errorDeviceUnavailable, errorDeviceUnavailable},
    {ENOMEDIUM, errorDiskNotReady, errorDiskNotReady},
    {EMEDIUMTYPE, errorMediumFault, errorMediumFault},
    {EIO, errorDeviceIo, errorDeviceIo},
    {ETIMEDOUT, errorDeviceFault, errorDeviceFault},
};

const HostErrorRow* rowOf(int hostError) {
    for (const HostErrorRow& row : hostErrorTable) {
        if (row.hostError == hostError) return &row;
    }
    return nullptr;
}

}  // namespace

uint8_t errorNumberForOpen(int hostError) {
    const HostErrorRow* row = rowOf(hostError);
    if (row == nullptr) return errorPathFileAccess;
    return row->whileOpening;
}

uint8_t errorNumberForWrite(int hostError) {
    const HostErrorRow* row = rowOf(hostError);
    if (row == nullptr) return errorPathFileAccess;
    return row->whileWriting;
}
