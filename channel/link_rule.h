#pragma once

#include <cstdint>

// Which names the program goes through on its way to a file. In a shared folder
// (sticky and writable by everyone, as /tmp is) anybody can put a name there: a
// symbolic link pointing at a file of whoever runs the program, a folder of
// their own holding such links, a file or a pipe of their own that the run would
// fill, or a second hard link to a file or a link of the user's kept elsewhere.
// Only the user running the program and the folder's owner can have put a link,
// a folder, a file or a pipe there for good, so those of anybody else are
// refused, and so is every name there but a folder that has more than one link
// (a folder's links are its own subfolders, which nobody can plant). Every name
// on the way to the file, folders included, is judged by itself, each in the
// folder that holds it. Everywhere else every name is used. The kernel can apply
// parts of this rule itself, but only where the system has them switched on.

// One name on the way to the file, as the system describes it: user ids, the
// link count and the mode bits with their type bits (uid_t, nlink_t, mode_t).
struct LinkPlace {
    uint32_t mode;  // of the object the name stands for, not followed: a symbolic link is one itself
    uint32_t owner;
    uint64_t linkCount;   // the names the object has
    uint32_t folderMode;  // the mode of the folder holding the name (type bits may be included)
    uint32_t folderOwner;
};

// Whether the program may go through the name: follow it if it is a symbolic
// link, look into it if it is a folder, write the file or the pipe it stands for
// otherwise.
bool mayUseLink(const LinkPlace& place, uint32_t effectiveUser);
