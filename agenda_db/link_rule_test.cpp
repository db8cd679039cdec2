/*
 * Puts one table of situations through mayUseLink: a row holds the place, the user running the
 * program and the expected answer, and a single loop compares them. The refusals stand first, then
 * the names that are used, among them one in an ordinary folder where another's file with two
 * names passes.
 */
#include "agenda_db/link_rule.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Distinct ids keep the roles apart; a row that wants one user in two roles repeats the id.
constexpr uid_t root = 0;
constexpr uid_t runner = 1000;
constexpr uid_t other = 1001;
constexpr uid_t folderOwner = 1002;

// The type bits are set as stat reports them, so the rule must test single bits and not compare
// whole modes.
constexpr uint32_t shared = S_IFDIR | 01777;

struct LinkRuleCase {
    const char* what;
    LinkPlace place;
    uid_t user;
    bool used;
};

}  // namespace

TEST(LinkRule, UsesEveryNameButOnePlantedInASharedFolder) {
    // A folder counts as shared only with both bits of 01002: 01003 has them, while 01775 keeps
    // just 01000 and 0777 just 00002, so another's name is used there.
    const LinkRuleCase cases[] = {
        {"another's link in a shared folder", {S_IFLNK | 0777, other, 1, shared, folderOwner}, runner, false},
        {"root gets no exception", {S_IFLNK | 0777, other, 1, shared, root}, root, false},
        {"only the write bit for all and the sticky bit count", {S_IFLNK | 0777, other, 1, S_IFDIR | 01003, folderOwner},
         runner, false},
        {"another's file", {S_IFREG | 0666, other, 1, shared, folderOwner}, runner, false},
        {"another's pipe", {S_IFIFO | 0666, other, 1, shared, folderOwner}, runner, false},
        {"the runner's own file with a second name", {S_IFREG | 0600, runner, 2, shared, folderOwner}, runner, false},
        {"the folder owner's file with a second name", {S_IFREG | 0600, folderOwner, 3, shared, folderOwner}, runner,
         false},
        {"the runner's own link", {S_IFLNK | 0777, runner, 1, shared, folderOwner}, runner, true},
        {"the folder owner's link", {S_IFLNK | 0777, folderOwner, 1, shared, folderOwner}, runner, true},
        {"root's link in root's /tmp, run by root", {S_IFLNK | 0777, root, 1, shared, root}, root, true},
        {"the runner's own file", {S_IFREG | 0644, runner, 1, shared, folderOwner}, runner, true},
        {"the folder owner's pipe", {S_IFIFO | 0644, folderOwner, 1, shared, folderOwner}, runner, true},
        {"a folder of another's on the way", {S_IFDIR | 0755, other, 2, shared, folderOwner}, runner, true},
        {"a device", {S_IFCHR | 0666, root, 1, shared, folderOwner}, runner, true},
        {"another's link, writable by all, not sticky", {S_IFLNK | 0777, other, 1, S_IFDIR | 0777, folderOwner}, runner,
         true},
        {"another's file, sticky, writable by the group only", {S_IFREG | 0666, other, 1, S_IFDIR | 01775, folderOwner},
         runner, true},
        {"another's file with two names in an ordinary folder", {S_IFREG | 0666, other, 2, S_IFDIR | 0755, folderOwner},
         runner, true},
    };
    for (const LinkRuleCase& c : cases) {
        // A failed row does not stop the loop, and its text tells which one it was.
        EXPECT_EQ(mayUseLink(c.place, c.user), c.used) << c.what;
    }
}
