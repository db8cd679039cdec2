#pragma once

#include <sys/types.h>

// Whether the program follows a symbolic link in the place of its file. In a
// shared folder (sticky and writable by everyone, as /tmp is) anybody can put a
// link of that name there, pointing at a file of whoever runs the program; such
// a link is followed only when it belongs to the user running the program or to
// the folder's owner, the only ones besides the system who can have put it
// there for good. Everywhere else every link is followed. The kernel can apply
// the same rule itself, but only where the system has it switched on.

struct LinkPlace {
    uid_t linkOwner;    // the owner of the link itself, not of what it points to
    mode_t folderMode;  // the mode of the folder holding the link (type bits may be included)
    uid_t folderOwner;
};

bool mayFollowLink(const LinkPlace& place, uid_t effectiveUser);
