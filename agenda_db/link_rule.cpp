#include "agenda_db/link_rule.h"

namespace {

// The sticky bit and the write bit for others, as every system numbers them.
constexpr uint32_t stickyBit = 01000;
constexpr uint32_t othersMayWrite = 00002;

}  // namespace

bool mayFollowLink(const LinkPlace& place, uint32_t effectiveUser) {
    // Sticky alone (a folder of one group, say) or writable by all without the
    // sticky bit is no shared folder: in the latter anybody could swap the file
    // itself, and a link there is no worse.
    constexpr uint32_t shared = stickyBit | othersMayWrite;
    if ((place.folderMode & shared) != shared) return true;
    return place.linkOwner == effectiveUser || place.linkOwner == place.folderOwner;
}
