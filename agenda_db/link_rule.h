#pragma once

#include <cstdint>

// Whether the program follows a symbolic link in the place of its file. In a
// shared folder (sticky and writable by everyone, as /tmp is) anybody can put a
// link of that name there, pointing at a file of whoever runs the program; such
// a link is followed only when it belongs to the user running the program or to
// the folder's owner, the only ones besides the system who can have put it
// there for good. Everywhere else every link is followed. The kernel can apply
// the same rule itself, but only where the system has it switched on.

// User ids and the mode bits as the system gives them (uid_t, mode_t).
struct LinkPlace {
    uint32_t linkOwner;   // the owner of the link itself, not of what it points to
    uint32_t folderMode;  // the mode of the folder holding the link (type bits may be included)
    uint32_t folderOwner;
};

bool mayFollowLink(const LinkPlace& place, uint32_t effectiveUser);
