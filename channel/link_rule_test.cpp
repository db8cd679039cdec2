#include "channel/link_rule.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr uid_t root = 0;
constexpr uid_t runner = 1000;
constexpr uid_t other = 1001;
constexpr uid_t folderOwner = 1002;

// The modes of the objects and folders of the cases, their type bits included.
constexpr uint32_t linkMode = S_IFLNK | 0777;
constexpr uint32_t fileMode = S_IFREG | 0644;
constexpr uint32_t pipeMode = S_IFIFO | 0644;
constexpr uint32_t folderMode = S_IFDIR | 0755;
constexpr uint32_t shared = S_IFDIR | 01777;
constexpr uint32_t barelyShared = S_IFDIR | 01003;  // the sticky bit and the write bit for others, no more
constexpr uint32_t notSticky = S_IFDIR | 0777;
constexpr uint32_t groupOnly = S_IFDIR | 01775;  // sticky, writable by the group only
constexpr uint32_t plain = S_IFDIR | 0755;

struct LinkRuleCase {
    const char* what;
    LinkPlace place;
    uid_t user;
    bool used;
};

}  // namespace

TEST(LinkRule, UsesEveryNameButOnePlantedInASharedFolder) {
    const LinkRuleCase cases[] = {
        {"another's link in a shared folder", {linkMode, other, 1, shared, folderOwner}, runner, false},
        {"root gets no exception", {linkMode, other, 1, shared, root}, root, false},
        {"only the write bit for all and the sticky bit count", {linkMode, other, 1, barelyShared, 0}, runner, false},
        {"another's file", {fileMode, other, 1, shared, folderOwner}, runner, false},
        {"another's pipe", {pipeMode, other, 1, shared, folderOwner}, runner, false},
        {"the runner's own file with a second name", {fileMode, runner, 2, shared, folderOwner}, runner, false},
        {"the folder owner's file with a third name", {fileMode, folderOwner, 3, shared, folderOwner}, runner, false},
        {"the runner's own link", {linkMode, runner, 1, shared, folderOwner}, runner, true},
        {"the folder owner's link", {linkMode, folderOwner, 1, shared, folderOwner}, runner, true},
        {"root's link in root's /tmp, run by root", {linkMode, root, 1, shared, root}, root, true},
        {"the runner's own file", {fileMode, runner, 1, shared, folderOwner}, runner, true},
        {"the folder owner's pipe", {pipeMode, folderOwner, 1, shared, folderOwner}, runner, true},
        {"another's folder on the way", {folderMode, other, 2, shared, folderOwner}, runner, false},
        {"another's link with a second name", {linkMode, other, 2, shared, folderOwner}, runner, false},
        {"the runner's own link with a second name", {linkMode, runner, 2, shared, folderOwner}, runner, false},
        {"the runner's own pipe with a second name", {pipeMode, runner, 2, shared, folderOwner}, runner, false},
        {"a device with a second name", {S_IFCHR | 0666, root, 2, shared, folderOwner}, runner, false},
        {"the runner's own folder with subfolders", {folderMode, runner, 5, shared, folderOwner}, runner, true},
        {"the folder owner's folder", {folderMode, folderOwner, 2, shared, folderOwner}, runner, true},
        {"another's folder in a plain folder", {folderMode, other, 2, plain, folderOwner}, runner, true},
        {"a device", {S_IFCHR | 0666, root, 1, shared, folderOwner}, runner, true},
        {"another's link, writable by all, not sticky", {linkMode, other, 1, notSticky, folderOwner}, runner, true},
        {"another's file, sticky, writable by the group", {fileMode, other, 1, groupOnly, folderOwner}, runner, true},
        {"another's file with two names elsewhere", {fileMode, other, 2, plain, folderOwner}, runner, true},
    };
    for (const LinkRuleCase& c : cases) {
        EXPECT_EQ(mayUseLink(c.place, c.user), c.used) << c.what;
    }
}
