#include "failure/host_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

struct HostErrorCase {
    int hostError;
    int whileOpening;
    int whileWriting;
};

TEST(HostErrors, MapEachErrnoByTheMomentItHappens) {
    const HostErrorCase cases[] = {
        {ENOENT, 76, 75},
        {ENOTDIR, 76, 75},
        {ELOOP, 76, 75},
        {ENAMETOOLONG, 76, 75},
        {EACCES, 75, 75},
        {EPERM, 75, 75},
        {EISDIR, 75, 75},
        {EMFILE, 67, 75},
        {ENFILE, 67, 75},
        {ENOSPC, 67, 61},
        {EDQUOT, 67, 61},
        {EFBIG, 75, 61},
        {EROFS, 70, 70},
        {ETXTBSY, 70, 70},
        {EBUSY, 70, 70},
        {EAGAIN, 70, 70},
        {EXDEV, 70, 70},  // a link planted in a shared folder, not followed
        {ENXIO, 68, 68},
        {ENODEV, 68, 68},
        {ENOMEDIUM, 71, 71},
        {EMEDIUMTYPE, 72, 72},
        {EIO, 57, 57},
        {ETIMEDOUT, 25, 25},  // an ending's bounded wait ran out
        // Anything the table does not name is an access failure.
        {EINVAL, 75, 75},
        {EBADF, 75, 75},
        {EPIPE, 75, 75},
        {0, 75, 75},
    };
    for (const HostErrorCase& c : cases) {
        EXPECT_EQ(errorNumberForOpen(c.hostError), c.whileOpening) << "errno " << c.hostError;
        EXPECT_EQ(errorNumberForWrite(c.hostError), c.whileWriting) << "errno " << c.hostError;
    }
}
