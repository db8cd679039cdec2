// The file against other writers and odd set-ups: a second run or another
// program holding the file, a first store the system refuses, a pipe in the
// file's place, a link another user planted in a shared folder, closed standard
// descriptors, endless input and a standard output someone left non-blocking.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/failure_support.h"

namespace {

const std::string lateRange = "2000\n2099\n";
// The leak check of a sanitizer build cannot work under strace.
const std::string underStrace = "ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null ";
const std::string deviceUnavailable =
    "Ger\xC3\xA4t nicht verf\xC3\xBC"
    "gbar";
// Not a file of this program: what a refused run must leave exactly as it was.
const std::string oldContent = std::string(70000, 'o') + "old end";
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitizerBuild = true;
#else
constexpr bool sanitizerBuild = false;
#endif
// Two users besides root, who need no account: only their numbers are used.
constexpr uid_t stranger = 65534;
constexpr uid_t folderUser = 65533;

std::string reportSite(const std::string& output, const std::string& text) {
    std::smatch match;
    std::regex line(text + " in Modul ZEBLORIN an Adresse ([0-9A-F]{4}):([0-9A-F]{4})\n");
    return std::regex_search(output, match, line) ? std::string(match[2]) : std::string();
}

// A refused run: status 1, the report, no banner, the old file byte for byte.
void expectRefusedAndOldFileKept(const RunResult& run, const TempDir& dir, const std::string& report) {
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(reportSite(run.output, report).empty()) << run.output;
    EXPECT_EQ(readFile(dir.file("OSTERN.ADB")), oldContent);
}

// The program started through sh in `dir` with both standard input and output
// on pipes of the test's own.
struct PipedRun {
    pid_t pid = -1;
    int input = -1;   // the program's standard input, written here
    int output = -1;  // its standard output, read here
    PipedRun(const std::string& dir, const std::string& command, bool nonBlockingOutput = false) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        if (nonBlockingOutput) fcntl(out[1], F_SETFL, fcntl(out[1], F_GETFL) | O_NONBLOCK);
        pid = fork();
        if (pid == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            if (chdir(dir.c_str()) != 0) _exit(126);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input = in[1];
        output = out[0];
    }
    ~PipedRun() {
        if (input >= 0) close(input);
        if (output >= 0) close(output);
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    PipedRun(const PipedRun&) = delete;
    PipedRun& operator=(const PipedRun&) = delete;
    void feed(const std::string& bytes) {
        EXPECT_EQ(write(input, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Reads the output until `text` has come (or the output ends); everything read.
    std::string readUntil(const std::string& text) {
        std::string received;
        char block[4096];
        ssize_t count;
        while (received.find(text) == std::string::npos && (count = read(output, block, sizeof block)) > 0)
            received.append(block, static_cast<size_t>(count));
        return received;
    }
    int waitForExit() {
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
};

}  // namespace

// --- Other writers ---

// The first run is held just after its first block is stored (strace delays
// the call that cuts the old content away), with the file locked; a second run
// started meanwhile must leave it alone.
TEST(FileSafetyEndToEnd, ASecondRunWhileTheFirstWritesGives70AndLeavesTheFirstsFile) {
    REQUIRE_TOOL("strace");
    TempDir dir;
    writeFile(dir.file("OSTERN.ADB"), oldContent);
    PipedRun first(
        dir.path, underStrace + "-e trace=ftruncate -e inject=ftruncate:delay_exit=1500000 " + program + " >/dev/null");
    first.feed(widestRange);
    // 512 bytes: the first block is in and the old content cut away.
    for (int i = 0; i < 500 && std::filesystem::file_size(dir.file("OSTERN.ADB")) != 512; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(std::filesystem::file_size(dir.file("OSTERN.ADB")), 512u);
    RunResult second = runProgram(dir.path, "2024\n2024\n");
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_FALSE(reportSite(second.output, permissionDenied).empty()) << second.output;
    EXPECT_EQ(second.output.find(banner), std::string::npos);
    EXPECT_EQ(first.waitForExit(), 0);
    EXPECT_EQ(readFile(dir.file("OSTERN.ADB")), completeWidestFile());
}

// Pairs started together: whichever gets the file first writes it whole; the
// other either finds it locked (70, nothing touched) or comes after and
// replaces it whole. Never a mixture.
TEST(FileSafetyEndToEnd, PairsStartedTogetherLeaveOneCompleteFile) {
    const std::string late = completeFileOf(lateRange);
    TempDir dir;
    writeFile(dir.file("wide"), widestRange);
    writeFile(dir.file("late"), lateRange);
    const std::string run = "(" + program + " < wide > out-wide; echo $? > st-wide) & (" + program +
                            " < late > out-late; echo $? > st-late) & wait";
    for (int pair = 0; pair < 20; ++pair) {
        SCOPED_TRACE(pair);
        std::filesystem::remove(dir.file("OSTERN.ADB"));
        runShell(dir.path, run, "");
        const int wide = std::atoi(readFile(dir.file("st-wide")).c_str());
        const int lateStatus = std::atoi(readFile(dir.file("st-late")).c_str());
        EXPECT_TRUE(wide == 0 || lateStatus == 0);
        if (wide != 0) {
            EXPECT_FALSE(reportSite(readFile(dir.file("out-wide")), permissionDenied).empty());
        }
        if (lateStatus != 0) {
            EXPECT_FALSE(reportSite(readFile(dir.file("out-late")), permissionDenied).empty());
        }
        const std::string file = readFile(dir.file("OSTERN.ADB"));
        EXPECT_TRUE((wide == 0 && file == completeWidestFile()) || (lateStatus == 0 && file == late))
            << "a file of " << file.size() << " bytes";
    }
}

// The test process holds the lock; the program, another process, must respect
// every kind there is.
TEST(FileSafetyEndToEnd, AFileLockedByAnotherProgramGives70AndStaysUnchanged) {
    struct Lock {
        const char* name;
        std::function<bool(int)> take;
    };
    const Lock locks[] = {
        {"flock", [](int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }},
        {"lockf", [](int fd) { return lockf(fd, F_TLOCK, 0) == 0; }},
        {"fcntl read lock on a part",
         [](int fd) {
             struct flock part {};
             part.l_type = F_RDLCK;
             part.l_whence = SEEK_SET;
             part.l_start = 100;
             part.l_len = 10;
             return fcntl(fd, F_SETLK, &part) == 0;
         }},
    };
    for (const Lock& lock : locks) {
        SCOPED_TRACE(lock.name);
        TempDir dir;
        writeFile(dir.file("OSTERN.ADB"), oldContent);
        const int held = open(dir.file("OSTERN.ADB").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_TRUE(lock.take(held));
        RunResult run = runProgram(dir.path, widestRange);
        close(held);
        expectRefusedAndOldFileKept(run, dir, permissionDenied);
        EXPECT_EQ(run.output.find(banner), std::string::npos);
    }
}

// --- A first store the system refuses ---

TEST(FileSafetyEndToEnd, ARefusedFirstStoreLeavesTheOldFileByteForByte) {
    REQUIRE_TOOL("prlimit");
    REQUIRE_TOOL("strace");
    struct Case {
        const char* launcher;
        const std::string* report;
    };
    // The program's writes to the file are the ones on a descriptor above 2;
    // strace fails the first of those.
    const Case cases[] = {
        {"prlimit --fsize=0", &diskFull},
        {"ASAN_OPTIONS=detect_leaks=0 strace -f -o /dev/null -e trace=write -e inject=write:error=EIO:when=1 -e "
         "signal=none -P OSTERN.ADB",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launcher);
        TempDir dir;
        writeFile(dir.file("OSTERN.ADB"), oldContent);
        // Through a pipe: the size limit would refuse a redirected transcript as well.
        RunResult run = runShell(
            dir.path, "{ " + std::string(c.launcher) + " " + program + "; echo $? > status; } | cat", widestRange);
        run.exitCode = std::atoi(readFile(dir.file("status")).c_str());
        expectRefusedAndOldFileKept(run, dir, c.report ? *c.report : deviceIo);
    }
}

// --- The cut of the old content, and the sync ---

// The old file, longer than the new one, is cut after the first block. An
// interrupted cut is done again (exit 0 only with exactly the new file); a
// refused one leaves the old file byte for byte, never new bytes before an old
// tail. A refused sync is the failure it is; a device that cannot be synced is no
// reason to stop.
TEST(FileSafetyEndToEnd, TheCutAndTheSyncNeverLeaveAWrongFileBehindASuccess) {
    REQUIRE_TOOL("strace");
    const std::string newFile = completeFileOf("2024\n2024\n");
    struct Case {
        const char* injection;
        int exitCode;
        const std::string* report;  // null: none
        bool oldFileKept;           // else exactly the new file
    };
    const Case cases[] = {
        {"ftruncate:error=EINTR:when=1", 0, nullptr, false},
        {"ftruncate:error=EIO:when=1", 1, &deviceIo, true},
        {"ftruncate:error=EPERM:when=1", 1, &pathFileAccess, true},
        {"fsync:error=EINTR:when=1", 0, nullptr, false},
        {"fsync:error=EIO:when=1", 1, &deviceIo, false},
        {"fsync:error=ENOSPC:when=1", 1, &diskFull, false},
        {"fsync:error=EINVAL:when=1", 0, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.injection);
        TempDir dir;
        writeFile(dir.file("OSTERN.ADB"), oldContent);
        RunResult run =
            runShell(dir.path, underStrace + "-e trace=ftruncate,fsync -e inject=" + c.injection + " " + program,
                     "2024\n2024\n");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        if (c.report) {
            EXPECT_FALSE(reportSite(run.output, *c.report).empty()) << run.output;
        } else {
            EXPECT_EQ(run.output.find(" in Modul "), std::string::npos) << run.output;
        }
        EXPECT_EQ(readFile(dir.file("OSTERN.ADB")), c.oldFileKept ? oldContent : newFile);
    }
}

// Without /proc (a container, a chroot), and for an old file the user may write
// but not read (mode 0200), a refused cut or a refused first store leaves the
// old file or a leading part of the new one, never new bytes before an old
// tail. The write-only file is cut before its first store, since its old start
// cannot be read back: a refused first store leaves it empty.
TEST(FileSafetyEndToEnd, WithoutProcAndForAWriteOnlyFileARefusalLeavesTheOldFileOrALeadingPart) {
    if (geteuid() != 0 || !commandWorks("unshare -m true") || !commandWorks("command -v setpriv"))
        GTEST_SKIP() << "needs root, unshare -m and setpriv";
    REQUIRE_TOOL("strace");
    REQUIRE_TOOL("prlimit");
    enum class Left { oldFile, nothing, newFile };
    struct Case {
        const char* fault;
        bool writeOnly;
        Left left;
    };
    const char* cutRefused = "strace -f -qq -o /dev/null -e trace=ftruncate -e inject=ftruncate:error=EIO:when=1";
    const char* storeRefused = "prlimit --fsize=0";
    const Case cases[] = {
        {"", false, Left::newFile}, {cutRefused, false, Left::oldFile}, {storeRefused, false, Left::oldFile},
        {"", true, Left::newFile},  {cutRefused, true, Left::oldFile},  {storeRefused, true, Left::nothing},
    };
    for (const bool withoutProc : {false, true}) {
        if (withoutProc && sanitizerBuild) {
            // The sanitizers read their options and the process's state through /proc.
            std::cerr << "note: a sanitizer build cannot run without /proc; tried with /proc only\n";
            continue;
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(withoutProc ? "without /proc, " : "") + (c.writeOnly ? "write-only, " : "") +
                         (*c.fault ? c.fault : "no fault"));
            TempDir dir;
            const std::string folder = dir.file("work");
            std::filesystem::create_directory(folder);
            writeFile(folder + "/OSTERN.ADB", oldContent);
            std::string user;
            if (c.writeOnly) {
                // Nobody's folder and file, which nobody may write but not read.
                ASSERT_EQ(chown(folder.c_str(), stranger, stranger), 0);
                ASSERT_EQ(chown((folder + "/OSTERN.ADB").c_str(), stranger, stranger), 0);
                ASSERT_EQ(chmod((folder + "/OSTERN.ADB").c_str(), 0200), 0);
                user = "setpriv --reuid=" + std::to_string(stranger) + " --regid=" + std::to_string(stranger) +
                       " --clear-groups ";
            }
            const std::string hide =
                withoutProc ? "mount -t tmpfs -o size=4k none /proc && [ ! -e /proc/self ] && " : "";
            // The leak check of a sanitizer build cannot work under strace.
            const std::string inner = "export ASAN_OPTIONS=detect_leaks=0; " + hide + "cd " + shellQuote(folder) +
                                      " && { " + c.fault + " " + user + program + "; echo $? > ../status; } | cat";
            runShell(dir.path, "unshare -m sh -c " + shellQuote(inner), widestRange);
            const std::string file = readFile(folder + "/OSTERN.ADB");
            EXPECT_EQ(readFile(dir.file("status")), c.left == Left::newFile ? "0\n" : "1\n");
            switch (c.left) {
            case Left::oldFile: EXPECT_TRUE(file == oldContent) << file.size() << " bytes"; break;
            case Left::nothing: EXPECT_EQ(file.size(), 0u); break;
            case Left::newFile: EXPECT_TRUE(file == completeWidestFile()) << file.size() << " bytes"; break;
            }
        }
    }
}

// The old file's size is no part of the replacing: whichever of the run's fstat
// calls is refused, and with whatever errno, exit 0 comes only with exactly the
// new file, and any other end leaves the old file or a leading part of the new.
TEST(FileSafetyEndToEnd, ARefusedFstatAtAnyCallNeverGivesExit0OverAWrongFile) {
    REQUIRE_TOOL("strace");
    const std::string traced = "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=newfstatat ";
    int calls = 0;
    {
        TempDir dir;
        runShell(dir.path, traced + "-o trace " + program, widestRange);
        calls = static_cast<int>(linesOf(readFile(dir.file("trace"))).size());
    }
    ASSERT_GT(calls, 3);
    std::vector<std::string> whens{"1+"};  // every call
    for (int when = 1; when <= calls + 1; ++when) whens.push_back(std::to_string(when));
    for (const char* error : {"EIO", "EOVERFLOW", "EACCES"}) {
        for (const std::string& when : whens) {
            SCOPED_TRACE(std::string(error) + " at call " + when);
            TempDir dir;
            writeFile(dir.file("OSTERN.ADB"), oldContent);
            RunResult run = runShell(
                dir.path, traced + "-o /dev/null -e inject=newfstatat:error=" + error + ":when=" + when + " " + program,
                widestRange);
            const std::string file = readFile(dir.file("OSTERN.ADB"));
            if (run.exitCode == 0) {
                EXPECT_TRUE(file == completeWidestFile()) << "exit 0 over a file of " << file.size() << " bytes";
            } else {
                EXPECT_TRUE(file == oldContent || (!file.empty() && completeWidestFile().starts_with(file)))
                    << "a failed run left a file of " << file.size() << " bytes";
            }
        }
    }
}

// The read of the old start decides nothing the success depends on: whether it
// says the file ends at once, or fails, at whichever call, exit 0 comes only with
// exactly the new file (the file is cut to what was stored before its sync), and
// any other end leaves the old file or a leading part of the new.
TEST(FileSafetyEndToEnd, AnyAnswerOfTheReadOfTheOldStartNeverGivesExit0OverAWrongFile) {
    REQUIRE_TOOL("strace");
    const std::string traced = "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -e trace=pread64 ";
    int calls = 0;
    {
        TempDir dir;
        writeFile(dir.file("OSTERN.ADB"), oldContent);
        runShell(dir.path, traced + "-o trace " + program, widestRange);
        calls = static_cast<int>(linesOf(readFile(dir.file("trace"))).size());
    }
    ASSERT_GT(calls, 0);
    for (const char* answer : {"retval=0", "error=EIO"}) {
        for (int when = 1; when <= calls; ++when) {
            SCOPED_TRACE(std::string(answer) + " at call " + std::to_string(when));
            TempDir dir;
            writeFile(dir.file("OSTERN.ADB"), oldContent);
            RunResult run = runShell(
                dir.path,
                traced + "-o /dev/null -e inject=pread64:" + answer + ":when=" + std::to_string(when) + " " + program,
                widestRange);
            const std::string file = readFile(dir.file("OSTERN.ADB"));
            if (run.exitCode == 0) {
                EXPECT_TRUE(file == completeWidestFile()) << "exit 0 over a file of " << file.size() << " bytes";
            } else {
                EXPECT_TRUE(file == oldContent || (!file.empty() && completeWidestFile().starts_with(file)))
                    << "a failed run left a file of " << file.size() << " bytes";
            }
        }
    }
}

// A name the run made, or replaced, is stored with its folder: the folder is
// synced after the file and before the run says it is written.
TEST(FileSafetyEndToEnd, ANewNameIsSyncedWithItsFolder) {
    REQUIRE_TOOL("strace");
    struct Case {
        const char* what;
        const char* arguments;
        bool oldFile;
    };
    const Case cases[] = {
        {"a new agenda file", "", false},
        {"a new calendar file", " --ics ostern.ics", false},
        {"a calendar file replaced", " --ics ostern.ics", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        TempDir io;
        if (c.oldFile) writeFile(dir.file("ostern.ics"), "old");
        const RunResult run =
            runShell(dir.path,
                     "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -y -e trace=fsync,renameat,linkat -o " +
                         shellQuote(io.file("trace")) + " " + program + c.arguments,
                     "2024\n2024\n");
        EXPECT_EQ(run.exitCode, 0);
        const std::vector<std::string> calls = linesOf(readFile(io.file("trace")));
        size_t fileSync = calls.size();
        size_t folderSynced = calls.size();
        for (size_t i = 0; i < calls.size(); ++i) {
            const bool sync = calls[i].find("fsync(") != std::string::npos;
            if (sync && folderSynced == calls.size() && calls[i].find("<" + dir.path + ">)") != std::string::npos)
                folderSynced = i;
            else if (sync && fileSync == calls.size())
                fileSync = i;
        }
        EXPECT_LT(fileSync, calls.size()) << "the file was not synced";
        EXPECT_LT(folderSynced, calls.size()) << "the folder was not synced";
        EXPECT_GT(folderSynced, fileSync) << "the folder was synced before the file";
    }
}

// Each failing place keeps its own site, run after run: each writer of the file
// (the appointment records, the date index record) and the sync.
TEST(FileSafetyEndToEnd, EachWriterAndTheSyncHaveSitesOfTheirOwn) {
    REQUIRE_TOOL("strace");
    struct Case {
        const char* launcher;
        const std::string* report;
    };
    // dash counts ulimit -f in blocks of 512 bytes: the first 20 KiB hold
    // appointment records only, and the date index record starts at byte 54,666.
    const Case cases[] = {
        {"ulimit -f 40;", &diskFull},
        {"ulimit -f 110;", &diskFull},
        {"strace -f -o /dev/null -e trace=fsync -e inject=fsync:error=EIO:when=1", &deviceIo},
    };
    std::vector<std::string> sites;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launcher);
        std::string first;
        for (int run = 0; run < 2; ++run) {
            TempDir dir;
            const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 ") + c.launcher + " " + program;
            const std::string site = reportSite(runShell(dir.path, command, widestRange).output, *c.report);
            ASSERT_FALSE(site.empty());
            if (run == 0) first = site;
            EXPECT_EQ(site, first) << "the same place, another site";
        }
        for (const std::string& other : sites) EXPECT_NE(first, other);
        sites.push_back(first);
    }
}

// --- A pipe in the file's place ---

TEST(FileSafetyEndToEnd, APipeWithoutAReaderGives68AtOnce) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("OSTERN.ADB").c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    RunResult run = runProgram(dir.path, widestRange);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(reportSite(run.output, deviceUnavailable).empty()) << run.output;
    EXPECT_EQ(run.output.find(banner), std::string::npos);
}

// --- Names in a shared folder ---

namespace {

const std::string victimContent = "root's own file, not to be touched";
const std::string strangersContent = "the stranger's own file";

#define REQUIRE_ROOT() \
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder, links and files to other users"

// A folder for OSTERN.ADB with the mode and owner of a case, beside a root-only
// file that a planted name would aim at.
struct SharedFolder {
    TempDir dir;
    std::string folder = dir.file("shared");
    std::string victim = dir.file("victim");
    SharedFolder(mode_t mode, uid_t owner) {
        std::filesystem::create_directory(folder);
        EXPECT_EQ(chown(folder.c_str(), owner, 0), 0);
        EXPECT_EQ(chmod(folder.c_str(), mode), 0);
        writeFile(victim, victimContent);
        EXPECT_EQ(chmod(victim.c_str(), 0600), 0);
    }
    std::string link() const { return folder + "/OSTERN.ADB"; }
    std::string in(const std::string& name) const { return folder + "/" + name; }
    void plantLink(const std::string& target, uid_t owner, const std::string& name = "OSTERN.ADB") const {
        ASSERT_EQ(symlink(target.c_str(), in(name).c_str()), 0);
        ASSERT_EQ(lchown(in(name).c_str(), owner, 0), 0);
    }
    // Every name in the folder, to see that a refused run made nothing there.
    std::string names() const {
        std::string all;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) all += entry.path().string() + "\n";
        return all;
    }
};

// The kernel's own rules for names in shared folders (fs.protected_*): the
// program's answers must be the same whatever they are. They belong to the whole
// machine, so they are changed only where ZEBLORIN_TEST_KERNEL_RULES=1 asks for
// it (.ci/run does), and always put back, however the test binary ends:
//
// - every scope holds a lock that tests running at the same time wait for, so
//   none of them takes the values another has set for the system's own;
// - before the first change the values found are saved in a file beside the
//   lock, and a guard process, which outlives the test binary (a session of its
//   own, no child of it), puts them back and removes the file once the binary has
//   gone, SIGKILL included: it waits for the end of a pipe the binary holds;
// - a scope that finds a saved file left by an earlier run that nothing put back
//   puts those values back first.
const char* const kernelRulesLock = "/tmp/zeblorin-kernel-rules.lock";
const char* const kernelRulesSaved = "/tmp/zeblorin-kernel-rules.saved";
const char* const kernelRuleNames[] = {"protected_symlinks", "protected_hardlinks", "protected_regular",
                                       "protected_fifos"};

bool kernelRulesMayChange() {
    const char* allowed = std::getenv("ZEBLORIN_TEST_KERNEL_RULES");
    return allowed != nullptr && std::string(allowed) == "1";
}

std::string kernelRulePath(const char* rule) { return std::string("/proc/sys/fs/") + rule; }

// Every rule's value as the system has it now, one "name value" line each.
std::string kernelRuleValues() {
    std::string values;
    for (const char* rule : kernelRuleNames) values += std::string(rule) + " " + readFile(kernelRulePath(rule));
    return values;
}

// Puts back the values of a saved file, and removes it. (The guard runs this in
// a forked child, which is safe here: the test binary runs one thread.)
void putSavedKernelRulesBack() {
    std::ifstream saved(kernelRulesSaved);
    if (!saved) return;
    std::string rule;
    std::string value;
    while (saved >> rule >> value) {
        for (const char* known : kernelRuleNames)
            if (rule == known) std::ofstream(kernelRulePath(known)) << value << "\n";
    }
    std::remove(kernelRulesSaved);
}

// Starts the guard: a grandchild in a session of its own, which waits until
// every copy of `watched` (a pipe's write end, held by the test binary alone) is
// closed, then puts the saved values back. It holds the lock until then.
void startKernelRuleGuard(int watched[2]) {
    const pid_t middle = fork();
    if (middle != 0) {
        close(watched[0]);
        if (middle > 0) waitpid(middle, nullptr, 0);
        return;
    }
    if (setsid() < 0 || fork() != 0) _exit(0);
    close(watched[1]);
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) signal(signalNumber, SIG_IGN);
    char byte;
    while (read(watched[0], &byte, 1) != 0 && errno == EINTR) {
    }
    putSavedKernelRulesBack();
    _exit(0);
}

// The rules set to one value for a scope, the system's own values put back after it.
class KernelRules {
public:
    // -1 leaves them as the system has them.
    explicit KernelRules(int value) : lock(open(kernelRulesLock, O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (lock < 0 || flock(lock, LOCK_EX) != 0) {
            refusal = "the lock " + std::string(kernelRulesLock) + " cannot be taken";
            return;
        }
        putSavedKernelRulesBack();  // from an earlier run that nothing put back
        if (value < 0) return;
        if (!kernelRulesMayChange()) {
            refusal = "fs.protected_* are changed only with ZEBLORIN_TEST_KERNEL_RULES=1";
            return;
        }
        const std::string before = kernelRuleValues();
        {
            std::ofstream saved(kernelRulesSaved, std::ios::trunc);
            saved << before;
            if (!saved.flush()) {
                refusal = "the values cannot be saved in " + std::string(kernelRulesSaved);
                return;
            }
        }
        int watched[2];
        if (pipe2(watched, O_CLOEXEC) != 0) {
            std::remove(kernelRulesSaved);
            refusal = "no pipe for the guard";
            return;
        }
        startKernelRuleGuard(watched);
        guard = watched[1];
        for (const char* rule : kernelRuleNames) {
            std::ofstream out(kernelRulePath(rule));
            out << value << "\n";
            out.close();
            if (!out) {
                refusal = std::string("fs.") + rule + " cannot be set";
                return;
            }
        }
    }
    ~KernelRules() {
        putSavedKernelRulesBack();
        if (guard >= 0) close(guard);  // the guard finds nothing left to put back
        if (lock >= 0) close(lock);
    }
    KernelRules(const KernelRules&) = delete;
    KernelRules& operator=(const KernelRules&) = delete;
    bool set() const { return refusal.empty(); }
    const std::string& whyNot() const { return refusal; }

private:
    int lock;
    int guard = -1;
    std::string refusal;
};

struct KernelRuleSetting {
    const char* what;
    int value;
};
const KernelRuleSetting kernelRuleSettings[] = {
    {"the kernel's rules as the system has them", -1},
    {"every fs.protected_* off", 0},
    {"every fs.protected_* on", 1},
};

// Runs `body` once under each setting of the kernel's rules that can be made.
template <typename Body>
void underEachKernelRuleSetting(Body body) {
    for (const KernelRuleSetting& setting : kernelRuleSettings) {
        SCOPED_TRACE(setting.what);
        KernelRules rules(setting.value);
        if (!rules.set()) {
            std::cerr << "note: " << setting.what << " not tried: " << rules.whyNot() << "\n";
            continue;
        }
        body();
    }
}

// A refused run: status 1, 70 and no other report, before the banner.
void expectRefusedWith70(const RunResult& run) {
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(reportSite(run.output, permissionDenied).empty()) << run.output;
    EXPECT_EQ(run.output.find(pathFileAccess), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(banner), std::string::npos);
}

}  // namespace

// Not a test of its own: the changed rules held until the process is killed,
// for the test below, which starts this binary with ZEBLORIN_TEST_HOLD_RULES
// naming a file to make once the rules are changed.
TEST(FileSafetyEndToEnd, KernelRulesHeldUntilKilled) {
    const char* marker = std::getenv("ZEBLORIN_TEST_HOLD_RULES");
    if (marker == nullptr) GTEST_SKIP() << "started only by KernelRulesChangedByAKilledRunArePutBack";
    KernelRules rules(std::getenv("ZEBLORIN_TEST_HOLD_VALUE") ? std::atoi(std::getenv("ZEBLORIN_TEST_HOLD_VALUE")) : 0);
    ASSERT_TRUE(rules.set()) << rules.whyNot();
    writeFile(marker, "changed");
    for (;;) pause();
}

// A test binary killed with SIGKILL (what a ctest timeout sends) while it has
// the rules changed leaves them as it found them: its guard puts them back.
TEST(FileSafetyEndToEnd, KernelRulesChangedByAKilledRunArePutBack) {
    REQUIRE_ROOT();
    if (!kernelRulesMayChange()) GTEST_SKIP() << "fs.protected_* are changed only with ZEBLORIN_TEST_KERNEL_RULES=1";
    for (const char* value : {"0", "1"}) {
        SCOPED_TRACE(std::string("every fs.protected_* at ") + value);
        std::string before;
        {
            KernelRules asTheyAre(-1);
            before = kernelRuleValues();
        }
        TempDir dir;
        const std::string marker = dir.file("changed");
        const pid_t holder = fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            setenv("ZEBLORIN_TEST_HOLD_RULES", marker.c_str(), 1);
            setenv("ZEBLORIN_TEST_HOLD_VALUE", value, 1);
            execl("/proc/self/exe", "zeblorin_e2e_tests",
                  "--gtest_filter=FileSafetyEndToEnd.KernelRulesHeldUntilKilled", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Other tests may hold the lock for a while.
        for (int i = 0; i < 1200 && !fileExists(marker); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const bool changed = fileExists(marker);
        kill(holder, SIGKILL);
        waitpid(holder, nullptr, 0);
        ASSERT_TRUE(changed) << "the rules were never changed";
        // The lock is free once the guard has put the values back.
        KernelRules after(-1);
        EXPECT_EQ(kernelRuleValues(), before);
        EXPECT_FALSE(fileExists(kernelRulesSaved));
    }
}

// The program runs as root, as a victim of a planted link would. Only a link
// that belongs to neither the runner nor the folder's owner, in a folder both
// sticky and writable by all, is refused.
TEST(FileSafetyEndToEnd, ALinkPlantedInASharedFolderGives70AndEveryOtherLinkIsFollowed) {
    REQUIRE_ROOT();
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool dangling;  // the link points where no file is yet
        bool followed;
    };
    const Case cases[] = {
        {"a stranger's link in root's shared folder", 01777, 0, stranger, false, false},
        {"a stranger's dangling link in root's shared folder", 01777, 0, stranger, true, false},
        {"the runner's own link in another's shared folder", 01777, folderUser, 0, false, true},
        {"the runner's own dangling link in another's shared folder", 01777, folderUser, 0, true, true},
        {"the folder owner's link in a shared folder", 01777, folderUser, folderUser, false, true},
        {"a stranger's link in a folder writable by all, not sticky", 0777, 0, stranger, false, true},
        {"a stranger's link in a sticky folder writable by its owner only", 01755, 0, stranger, false, true},
    };
    const std::string complete = completeFileOf("2024\n2024\n");
    underEachKernelRuleSetting([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SharedFolder shared(c.folderMode, c.folderOwner);
            const std::string target = c.dangling ? shared.dir.file("not-yet") : shared.victim;
            shared.plantLink(target, c.linkOwner);
            RunResult run = runProgram(shared.folder, "2024\n2024\n");
            EXPECT_TRUE(std::filesystem::is_symlink(shared.link()));
            if (c.followed) {
                EXPECT_EQ(run.exitCode, 0) << run.output;
                EXPECT_EQ(readFile(target), complete);
            } else {
                expectRefusedWith70(run);
                if (c.dangling) {
                    EXPECT_FALSE(fileExists(target)) << "made through the link";
                } else {
                    EXPECT_TRUE(readFile(target) == victimContent) << "root's file was written through the link";
                }
            }
        }
    });
}

// Every name the way to the file leads through is judged, and so is the file
// itself: a stranger's link further along a chain of root's, or among the
// folders of a target; a second name of root's file, which anybody can make
// where the system lets everybody link any file; a file or a pipe the stranger
// left there. Each is refused with 70, and nothing is written, cut, created or
// locked for it.
TEST(FileSafetyEndToEnd, EveryNamePlantedInASharedFolderGives70AndTouchesNothing) {
    REQUIRE_ROOT();
    REQUIRE_TOOL("strace");
    enum class Planted { link, strangersFile, pipe };
    struct Case {
        const char* what;
        Planted planted;
        std::function<void(const SharedFolder&)> plant;
    };
    const Case cases[] = {
        {"root's link to a stranger's link to root's file", Planted::link,
         [](const SharedFolder& shared) {
             shared.plantLink("next", 0);
             shared.plantLink(shared.victim, stranger, "next");
         }},
        {"root's link through a stranger's link to root's folder", Planted::link,
         [](const SharedFolder& shared) {
             shared.plantLink("into/victim", 0);
             shared.plantLink(shared.dir.path, stranger, "into");
         }},
        {"a second name of root's file", Planted::link,
         [](const SharedFolder& shared) { ASSERT_EQ(link(shared.victim.c_str(), shared.link().c_str()), 0); }},
        {"a stranger's file", Planted::strangersFile,
         [](const SharedFolder& shared) {
             writeFile(shared.link(), strangersContent);
             ASSERT_EQ(chown(shared.link().c_str(), stranger, stranger), 0);
         }},
        {"a stranger's pipe", Planted::pipe,
         [](const SharedFolder& shared) {
             ASSERT_EQ(mkfifo(shared.link().c_str(), 0666), 0);
             ASSERT_EQ(chown(shared.link().c_str(), stranger, stranger), 0);
         }},
    };
    underEachKernelRuleSetting([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            SharedFolder shared(01777, 0);
            c.plant(shared);
            // The pipe has a reader, so that an open of it would get through.
            const int reader =
                c.planted == Planted::pipe ? open(shared.link().c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC) : -1;
            const std::string names = shared.names();
            const std::string trace = shared.dir.file("trace");
            RunResult run = runShell(
                shared.folder,
                "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o " + trace + " -e trace=flock,ftruncate,fcntl " + program,
                "2024\n2024\n");
            expectRefusedWith70(run);
            EXPECT_EQ(shared.names(), names) << "a name was made";
            EXPECT_TRUE(readFile(shared.victim) == victimContent) << "root's file was written";
            const std::string calls = readFile(trace);
            for (const char* call : {"flock(", "ftruncate(", "F_OFD_SETLK"}) {
                EXPECT_EQ(calls.find(call), std::string::npos) << call << " for a refused name";
            }
            if (c.planted == Planted::strangersFile) {
                EXPECT_TRUE(readFile(shared.link()) == strangersContent) << "the stranger's file was written";
            }
            if (c.planted == Planted::pipe) {
                char byte;
                EXPECT_EQ(read(reader, &byte, 1), -1) << "bytes came through the pipe";
                close(reader);
            }
        }
    });
}

// Every name on the way is judged, folders included, for both files: a second
// name of root's own link (a hard link to a symbolic link, which anybody can make
// where the system lets everybody link any file), a stranger's folder holding a
// link to root's file, a stranger's link to a folder of root's. The agenda file
// is reached through root's own link OSTERN.ADB in a plain folder, the calendar
// file by its name; each run is refused with 70, and nothing is written or made.
TEST(FileSafetyEndToEnd, APlantedNameAnywhereOnTheWayGives70ForBothFiles) {
    REQUIRE_ROOT();
    struct Case {
        const char* what;
        std::function<std::string(const SharedFolder&)> plant;  // gives the path that leads through the plant
    };
    const Case cases[] = {
        {"a second name of root's own link",
         [](const SharedFolder& shared) {
             const std::string own = shared.dir.file("own-link");
             EXPECT_EQ(symlink(shared.victim.c_str(), own.c_str()), 0);
             EXPECT_EQ(link(own.c_str(), shared.in("h.ics").c_str()), 0);
             return shared.in("h.ics");
         }},
        {"a stranger's folder holding a link to root's file",
         [](const SharedFolder& shared) {
             std::filesystem::create_directory(shared.in("cal"));
             EXPECT_EQ(chown(shared.in("cal").c_str(), stranger, stranger), 0);
             EXPECT_EQ(symlink(shared.victim.c_str(), shared.in("cal/h.ics").c_str()), 0);
             EXPECT_EQ(lchown(shared.in("cal/h.ics").c_str(), stranger, stranger), 0);
             return shared.in("cal/h.ics");
         }},
        {"a stranger's link to root's folder",
         [](const SharedFolder& shared) {
             shared.plantLink(shared.dir.path, stranger, "x");
             return shared.in("x/victim");
         }},
    };
    underEachKernelRuleSetting([&] {
        for (const Case& c : cases) {
            for (const bool calendar : {false, true}) {
                SCOPED_TRACE(std::string(c.what) + (calendar ? ", the calendar file" : ", the agenda file"));
                SharedFolder shared(01777, 0);
                const std::string path = c.plant(shared);
                const std::string run = shared.dir.file("run");
                std::filesystem::create_directory(run);
                if (!calendar) {
                    ASSERT_EQ(symlink(path.c_str(), (run + "/OSTERN.ADB").c_str()), 0);
                }
                const std::string names = shared.names();
                const std::string outside = [&] {
                    std::string all;
                    for (const auto& entry : std::filesystem::directory_iterator(shared.dir.path))
                        all += entry.path().string() + "\n";
                    return all;
                }();
                const RunResult result =
                    runShell(run, program + (calendar ? " --ics " + shellQuote(path) : ""), "2024\n2024\n");
                EXPECT_EQ(result.exitCode, 1);
                EXPECT_FALSE(reportSite(result.output, permissionDenied).empty()) << result.output;
                EXPECT_EQ(result.output.find(pathFileAccess), std::string::npos) << result.output;
                EXPECT_TRUE(readFile(shared.victim) == victimContent) << "root's file was written";
                EXPECT_EQ(shared.names(), names) << "a name was made in the shared folder";
                std::string after;
                for (const auto& entry : std::filesystem::directory_iterator(shared.dir.path))
                    after += entry.path().string() + "\n";
                EXPECT_EQ(after, outside) << "a name was made beside root's file";
            }
        }
    });
}

// Root's own links, and the folder owner's, are followed however many there are
// on the way, relative targets from each link's folder.
TEST(FileSafetyEndToEnd, AChainOfTheUsersOwnLinksIsFollowed) {
    REQUIRE_ROOT();
    const std::string complete = completeFileOf("2024\n2024\n");
    underEachKernelRuleSetting([&] {
        SharedFolder shared(01777, folderUser);
        const std::string elsewhere = shared.dir.file("elsewhere");
        std::filesystem::create_directory(elsewhere);
        // OSTERN.ADB (root's) -> mine (the folder owner's) -> elsewhere/hop (root's) -> target
        shared.plantLink("mine", 0);
        shared.plantLink(elsewhere + "/hop", folderUser, "mine");
        ASSERT_EQ(symlink("target", (elsewhere + "/hop").c_str()), 0);
        RunResult run = runProgram(shared.folder, "2024\n2024\n");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(readFile(elsewhere + "/target"), complete);
        EXPECT_TRUE(std::filesystem::is_symlink(shared.link()));
        // The calendar file through root's own folder and the folder owner's link
        // in the shared folder, to a folder elsewhere.
        std::filesystem::create_directory(shared.in("mine-folder"));
        shared.plantLink(elsewhere, folderUser, "theirs");
        ASSERT_EQ(symlink("../theirs/cal.ics", shared.in("mine-folder/cal.ics").c_str()), 0);
        run = runShell(shared.dir.path, program + " --ics shared/mine-folder/cal.ics", "2024\n2024\n");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(readFile(elsewhere + "/cal.ics").find("END:VCALENDAR"), std::string::npos);
    });
}

// A stranger swaps the name in the shared folder as fast as it can, between a
// file of its own and a link to root's file, while root runs the program again
// and again. Whatever the name is at any moment, root's file is never written,
// and nothing of the stranger's is used: every run is refused with 70, never
// with another word. A program that looked at the name and then opened it again
// would be caught between the two.
TEST(FileSafetyEndToEnd, ANameSwappedWhileTheProgramLooksNeverGetsThrough) {
    REQUIRE_ROOT();
    underEachKernelRuleSetting([&] {
        SharedFolder shared(01777, 0);
        const pid_t swapper = fork();
        ASSERT_GE(swapper, 0);
        if (swapper == 0) {
            alarm(60);  // ends by itself should the test not get to end it
            if (setresgid(stranger, stranger, stranger) != 0 || setresuid(stranger, stranger, stranger) != 0) _exit(1);
            if (chdir(shared.folder.c_str()) != 0) _exit(1);
            for (;;) {
                if (symlink(shared.victim.c_str(), "next") == 0) rename("next", "OSTERN.ADB");
                const int file = open("next", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
                if (file >= 0) close(file);
                rename("next", "OSTERN.ADB");
            }
        }
        // Once the stranger's first name is in place.
        for (int i = 0; i < 500 && !std::filesystem::exists(std::filesystem::symlink_status(shared.link())); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE(round);
            expectRefusedWith70(runProgram(shared.folder, "2024\n2024\n"));
        }
        EXPECT_EQ(waitpid(swapper, nullptr, WNOHANG), 0) << "the stranger stopped swapping";
        kill(swapper, SIGKILL);
        waitpid(swapper, nullptr, 0);
        EXPECT_TRUE(readFile(shared.victim) == victimContent) << "root's file was written through the link";
    });
}

// --- Closed standard descriptors ---

// Standard error closed, and standard output gone after the dialog: the report
// has nowhere to go, and must not go into the file, which the closed descriptor
// would otherwise have become.
TEST(FileSafetyEndToEnd, AClosedStandardErrorNeverPutsTheReportIntoTheFile) {
    TempDir dir;
    PipedRun run(dir.path, "exec " + program + " 2>&-");
    run.feed("1900\n");
    run.readUntil("Endjahr");
    close(run.output);
    run.output = -1;
    run.feed("2099\n");
    EXPECT_EQ(run.waitForExit(), 1);
    const std::string file = readFile(dir.file("OSTERN.ADB"));
    EXPECT_EQ(file.find("ZEBLORIN"), std::string::npos);
    EXPECT_TRUE(completeWidestFile().compare(0, file.size(), file) == 0) << "not a leading part";
}

TEST(FileSafetyEndToEnd, ClosedStandardDescriptorsTakeNothingOfTheFile) {
    struct Case {
        const char* redirections;
        int exitCode;
    };
    const Case cases[] = {
        {"<&-", 1},       // the input ends at once: 62 at the first question
        {">&- 2>&-", 1},  // a broken screen, and no report anywhere
        {"> /dev/full 2>&-", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.redirections);
        TempDir dir;
        RunResult run = runShell(dir.path, program + " " + c.redirections, widestRange);
        EXPECT_EQ(run.exitCode, c.exitCode);
        if (std::string(c.redirections) == "<&-") {
            EXPECT_FALSE(reportSite(run.output, inputPastEnd).empty());
        }
        if (fileExists(dir.file("OSTERN.ADB"))) {
            const std::string file = readFile(dir.file("OSTERN.ADB"));
            EXPECT_TRUE(completeWidestFile().compare(0, file.size(), file) == 0) << "not a leading part";
        }
    }
}

// --- Endless input ---

// A 50 MB line is answered as its first characters (too large a number: asked
// again), read past quickly, and the line after it is the next entry; what
// follows the last entry stays for the next reader, from a file and a pipe.
TEST(FileSafetyEndToEnd, AnEndlessLineIsReadPastQuicklyInLittleMemory) {
    REQUIRE_TOOL("/usr/bin/time");
    TempDir dir;
    writeFile(dir.file("input"), std::string(50'000'000, '1') + "\n2024\n2024\nafter\n");
    const std::string readers =
        "{ /usr/bin/time -f %M -o peak " + program + " > transcript; echo $? > status; cat > rest; }";
    for (const std::string& command : {readers + " < input", "cat input | " + readers}) {
        SCOPED_TRACE(command);
        const auto start = std::chrono::steady_clock::now();
        PipedRun run(dir.path, command);
        EXPECT_EQ(run.waitForExit(), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(readFile(dir.file("status")), "0\n");
        EXPECT_EQ(readFile(dir.file("rest")), "after\n");
        EXPECT_NE(readFile(dir.file("transcript")).find("Korrigieren Sie die Eingabe"), std::string::npos);
        EXPECT_EQ(readFile(dir.file("OSTERN.ADB")), completeFileOf("2024\n2024\n"));
        // The program's peak memory in KiB: far below the line's size, even under a sanitizer.
        EXPECT_LT(std::atoi(readFile(dir.file("peak")).c_str()), 40 * 1024);
    }
}

TEST(FileSafetyEndToEnd, InputWithoutAnyLineEndEndsWith62) {
    TempDir dir;
    const auto start = std::chrono::steady_clock::now();
    RunResult run = runShell(dir.path, program + " < /dev/zero", "");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_FALSE(reportSite(run.output, inputPastEnd).empty()) << run.output.substr(0, 300);
    EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
}

// --- Failure sites of the two questions ---

TEST(FileSafetyEndToEnd, TheEndOfInputAtEachQuestionHasItsOwnSite) {
    TempDir dir;
    const std::string atStart = reportSite(runProgram(dir.path, "").output, inputPastEnd);
    const std::string atStartAgain = reportSite(runProgram(dir.path, "x\n").output, inputPastEnd);
    const std::string atEnd = reportSite(runProgram(dir.path, "2024\n").output, inputPastEnd);
    ASSERT_FALSE(atStart.empty());
    ASSERT_FALSE(atEnd.empty());
    EXPECT_EQ(atStart, atStartAgain);  // the same question asked again
    EXPECT_NE(atStart, atEnd);
}

// --- A non-blocking standard output ---

TEST(FileSafetyEndToEnd, ANonBlockingStandardOutputGetsEveryByte) {
    TempDir plain, dir;
    const std::string no87(100'000, 'x');
    const std::string expected = runShell(plain.path, "env -u NO87 " + program, widestRange).output;
    PipedRun run(dir.path, "NO87=" + no87 + " exec " + program, true);
    run.feed(widestRange);
    close(run.input);
    run.input = -1;
    // The program meets a full pipe before anything is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string received = run.readUntil("\xFF never");
    EXPECT_EQ(run.waitForExit(), 0);
    EXPECT_EQ(received, no87 + "\n" + expected);
    EXPECT_EQ(readFile(dir.file("OSTERN.ADB")), completeWidestFile());
}

// --- A link that leads nowhere ---

// The system answers a link's text with none at all (strace makes it so, as a
// damaged file system could): the name is not found, and nothing is made in its
// place, for either file.
TEST(FileSafetyEndToEnd, ALinkWithAnEmptyTextIsAPathNotFoundAndMakesNothing) {
    REQUIRE_TOOL("strace");
    const std::string pathNotFound = "Pfad nicht gefunden";
    for (const char* arguments : {" 2024", " --ics link.ics 2024"}) {
        SCOPED_TRACE(arguments);
        TempDir dir;
        const std::string link = std::string(arguments).find("--ics") != std::string::npos ? "link.ics" : "OSTERN.ADB";
        ASSERT_EQ(symlink("target", dir.file(link).c_str()), 0);
        const RunResult run = runShell(
            dir.path, underStrace + "-e trace=readlinkat -e inject=readlinkat:retval=0 " + program + arguments, "");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(findReport(run.output, pathNotFound)) << run.output;
        EXPECT_FALSE(fileExists(dir.file("target")));
    }
}
