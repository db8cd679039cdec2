#include "agenda_db/link_rule.h"

#include <sys/stat.h>

bool mayFollowLink(const LinkPlace& place, uid_t effectiveUser) {
    // Sticky alone (a folder of one group, say) or writable by all without the
    // sticky bit is no shared folder: in the latter anybody could swap the file
    // itself, and a link there is no worse.
    constexpr mode_t shared = S_ISVTX | S_IWOTH;
    if ((place.folderMode & shared) != shared) return true;
    return place.linkOwner == effectiveUser || place.linkOwner == place.folderOwner;
}
