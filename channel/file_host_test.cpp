#include "channel/file_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

struct OpenCase {
    const char* what;
    const char* setUp;  // sh commands run in a fresh folder first
    const char* path;   // opened from that folder; "@" stands for the folder's own path
    int hostError;
    const char* opened;  // the file that was opened, from the folder; null for a device or none
    bool readable;
};

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every name of the folder and below, to see that a refused open made nothing.
std::string listing(const std::filesystem::path& folder) {
    std::string names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        names += entry.path().string() + "\n";
    return names;
}

}  // namespace

// Links are walked one at a time, as the system would follow them: relative
// targets from the link's folder, folders on the way, 40 links at most.
TEST(FileHost, OpensThePathThroughEveryLinkAsTheSystemWould) {
    const char* chain40 = "ln -s t l40; i=40; while [ $i -gt 1 ]; do ln -s l$i l$((i - 1)); i=$((i - 1)); done";
    const std::string chain41 = std::string(chain40) + "; ln -s l1 f";
    const OpenCase cases[] = {
        {"a new file", "", "f", 0, "f", true},
        {"an old file", "echo old > f", "f", 0, "f", true},
        {"a file in a folder", "mkdir sub", "sub/f", 0, "sub/f", true},
        {"an absolute path", "mkdir sub", "@/sub/f", 0, "sub/f", true},
        {"a link to a file", "echo old > t; ln -s t f", "f", 0, "t", true},
        {"a dangling link: the file is made where it points", "ln -s t f", "f", 0, "t", true},
        {"a relative target, from the link's folder", "mkdir sub; ln -s t sub/f", "sub/f", 0, "sub/t", true},
        {"a target with folders", "mkdir -p a/b; ln -s a/b/t f", "f", 0, "a/b/t", true},
        {"a chain through folders", "mkdir a; ln -s ../t a/l; ln -s a/l f", "f", 0, "t", true},
        {"a link among the target's folders", "mkdir real; ln -s real d; ln -s t real/l; ln -s d/l f", "f", 0, "real/t",
         true},
        {"an absolute target", "ln -s \"$PWD/t\" f", "f", 0, "t", true},
        {"40 links", chain40, "l1", 0, "t", true},
        {"a device behind a link", "ln -s /dev/null f", "f", 0, nullptr, false},
        {"41 links", chain41.c_str(), "f", ELOOP, nullptr, false},
        {"a link to itself", "ln -s f f", "f", ELOOP, nullptr, false},
        {"a missing folder", "", "none/f", ENOENT, nullptr, false},
        {"a missing folder behind a link", "ln -s none/t f", "f", ENOENT, nullptr, false},
        {"a file where a folder should be", "touch sub", "sub/f", ENOTDIR, nullptr, false},
        {"a folder in the file's place", "mkdir f", "f", EISDIR, nullptr, false},
        {"a path that ends in a slash", "mkdir sub", "sub/", EISDIR, nullptr, false},
        {"a link to a folder", "mkdir d; ln -s d f", "f", EISDIR, nullptr, false},
        {"a pipe without a reader", "mkfifo f", "f", ENXIO, nullptr, false},
        {"an empty path", "", "", ENOENT, nullptr, false},
    };
    const auto previous = std::filesystem::current_path();
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        char pattern[] = "/tmp/zeblorin-open-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::string folder = pattern;
        std::filesystem::current_path(folder);
        ASSERT_EQ(std::system(c.setUp), 0);
        const std::string before = listing(folder);
        std::string path = c.path;
        if (path.starts_with("@")) path = folder + path.substr(1);
        OpenedFile opened;
        EXPECT_EQ(openFile(path.c_str(), FileRoad::inPlace, &opened), c.hostError);
        if (c.hostError == 0) {
            EXPECT_EQ(opened.readable, c.readable);
            EXPECT_EQ(write(opened.descriptor, "new", 3), 3);
            EXPECT_EQ(closeFile(opened.descriptor), 0);
            if (c.opened) {
                EXPECT_EQ(readAll(c.opened).substr(0, 3), "new");
            }
        } else {
            EXPECT_EQ(listing(folder), before) << "a refused open made something";
        }
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }
}

TEST(FileHost, ReadsTheStartWhateverThePosition) {
    char pattern[] = "/tmp/zeblorin-start-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string path = std::string(pattern) + "/f";
    { std::ofstream(path, std::ios::binary) << "old start and more"; }
    OpenedFile opened;
    ASSERT_EQ(openFile(path.c_str(), FileRoad::inPlace, &opened), 0);
    ASSERT_EQ(write(opened.descriptor, "new", 3), 3);
    char start[64];
    size_t got = 0;
    EXPECT_EQ(readFileStart(opened.descriptor, start, 9, &got), 0);
    EXPECT_EQ(std::string(start, got), "new start");
    EXPECT_EQ(readFileStart(opened.descriptor, start, sizeof start, &got), 0);
    EXPECT_EQ(std::string(start, got), "new start and more");  // fewer only where the file ends
    EXPECT_EQ(write(opened.descriptor, "!", 1), 1);            // the position stayed behind "new"
    EXPECT_EQ(closeFile(opened.descriptor), 0);
    EXPECT_EQ(readAll(path), "new!start and more");
    std::filesystem::remove_all(pattern);
}
