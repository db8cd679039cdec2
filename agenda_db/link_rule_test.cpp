#include "agenda_db/link_rule.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr uid_t root = 0;
constexpr uid_t runner = 1000;
constexpr uid_t other = 1001;
constexpr uid_t folderOwner = 1002;

struct LinkRuleCase {
    const char* what;
    LinkPlace place;
    uid_t user;
    bool follows;
};

}  // namespace

TEST(LinkRule, FollowsEveryLinkButOnePlantedInASharedFolder) {
    const LinkRuleCase cases[] = {
        {"another's link in a shared folder", {other, S_IFDIR | 01777, folderOwner}, runner, false},
        {"root gets no exception", {other, S_IFDIR | 01777, root}, root, false},
        {"only the write bit for all and the sticky bit count", {other, S_IFDIR | 01003, folderOwner}, runner, false},
        {"the runner's own link", {runner, S_IFDIR | 01777, folderOwner}, runner, true},
        {"the folder owner's link", {folderOwner, S_IFDIR | 01777, folderOwner}, runner, true},
        {"root's link in root's /tmp, run by root", {root, S_IFDIR | 01777, root}, root, true},
        {"writable by all, not sticky", {other, S_IFDIR | 0777, folderOwner}, runner, true},
        {"sticky, writable by the group only", {other, S_IFDIR | 01775, folderOwner}, runner, true},
        {"an ordinary folder", {other, S_IFDIR | 0755, folderOwner}, runner, true},
    };
    for (const LinkRuleCase& c : cases) {
        EXPECT_EQ(mayFollowLink(c.place, c.user), c.follows) << c.what;
    }
}
