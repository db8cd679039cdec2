#include "channel/link_rule.h"

namespace {

// The mode bits as every system numbers them.
constexpr uint32_t stickyBit = 01000;
constexpr uint32_t othersMayWrite = 00002;
constexpr uint32_t typeBits = 0170000;
constexpr uint32_t symbolicLink = 0120000;
constexpr uint32_t regularFile = 0100000;
constexpr uint32_t folder = 0040000;
constexpr uint32_t pipe = 0010000;

}  // namespace

bool mayUseLink(const LinkPlace& place, uint32_t effectiveUser) {
    // Sticky alone (a folder of one group, say) or writable by all without the
    // sticky bit is no shared folder: in the latter anybody could swap the file
    // itself, and a planted name there is no worse.
    constexpr uint32_t shared = stickyBit | othersMayWrite;
    if ((place.folderMode & shared) != shared) return true;
    const uint32_t type = place.mode & typeBits;
    // A second name of anything but a folder may have been made by anybody, where
    // the system lets everybody link any file; a link to a link is no better.
    if (type != folder && place.linkCount > 1) return false;
    const bool placedForGood = place.owner == effectiveUser || place.owner == place.folderOwner;
    switch (type) {
    case symbolicLink:
    case folder:
    case regularFile:
    case pipe: return placedForGood;
    // A device (only the system makes those) or a socket (which cannot be
    // opened): nothing to fill or to follow on somebody's behalf.
    default: return true;
    }
}
