// The endings of the real program on real faults: full and read-only file
// systems, size and handle limits, refused and vanished folders, errors injected
// into the C library where no real set-up can produce them, Ctrl-C and signals
// on a real terminal.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/e2e_support.h"

namespace {

const std::string widestRange = "1900\n2099\n";
const std::string program = shellQuote(zeblorinBinary);

// The report texts as they leave the program, in UTF-8.
const std::string diskFull = "Diskette/Festplatte voll";
const std::string deviceIo = "Ger\xC3\xA4te-E/A-Fehler";
const std::string pathFileAccess = "Pfad-/Datei-Zugriffsfehler";
const std::string pathNotFound = "Pfad nicht gefunden";
const std::string permissionDenied = "Zugriff nicht gestattet";
const std::string tooManyFiles = "Zu viele Dateien";
const std::string diskNotReady = "Diskette nicht bereit";
const std::string mediumFault = "Datentr\xC3\xA4gerfehler";
const std::string inputPastEnd = "Eingabe nach Dateiende";
const std::string keyPrompt =
    "Beliebige Taste zum Fortsetzen dr\xC3\xBC"
    "cken";
const std::string banner = "Ich erstelle OSTERN.ADB...";

bool commandWorks(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

bool canMountPrivately() {
    static const bool works = [] {
        if (geteuid() != 0) return false;
        TempDir probe;
        return commandWorks("unshare -m sh -c " +
                            shellQuote("mount -t tmpfs -o size=16k tmpfs " + shellQuote(probe.path)));
    }();
    return works;
}

#define REQUIRE_PRIVATE_MOUNTS()                                                         \
    if (!canMountPrivately())                                                            \
    GTEST_SKIP() << "needs root and unshare -m with tmpfs mounts to build a small file " \
                    "system"

#define REQUIRE_TOOL(name) \
    if (!commandWorks("command -v " name)) GTEST_SKIP() << "needs " name " on the machine"

// fiu's preload library takes over the C library's calls; a sanitizer build
// refuses to run behind it.
bool canInjectFaults() {
    static const bool works = [] {
        if (!commandWorks("command -v fiu-run") || !commandWorks("command -v fiu-ctrl")) return false;
        TempDir probe;
        return runShell(probe.path, "fiu-run -x " + program + " 2>/dev/null", "").output.find("Startjahr") !=
               std::string::npos;
    }();
    return works;
}

#define REQUIRE_FAULT_INJECTION() \
    if (!canInjectFaults()) GTEST_SKIP() << "needs fiu-run and fiu-ctrl (fiu-utils), and a build that runs under them"

// The report line for `text`, matched anywhere in `output`; the site in group 1 and 2.
bool findReport(const std::string& output, const std::string& text, std::smatch* match = nullptr) {
    std::regex line(text + " in Modul ZEBLORIN an Adresse ([0-9A-F]{4}):([0-9A-F]{4})");
    std::smatch found;
    bool ok = std::regex_search(output, found, line);
    if (match) *match = found;
    return ok;
}

// A redirected report ends the output: one empty line above it, nothing after it.
void expectTranscriptEndsWithReport(const std::string& output, const std::string& text) {
    std::regex ending("\n\n" + text + " in Modul ZEBLORIN an Adresse [0-9A-F]{4}:[0-9A-F]{4}\n$");
    EXPECT_TRUE(std::regex_search(output, ending))
        << "output ends: " << output.substr(output.size() > 300 ? output.size() - 300 : 0);
    EXPECT_EQ(output.find(keyPrompt), std::string::npos);
}

std::string offsetOf(const std::string& output, const std::string& text) {
    std::smatch match;
    if (!findReport(output, text, &match)) return "";
    return match[2];
}

// The file of a normal run over the widest range, to compare partial files with.
const std::string& completeWidestFile() {
    static const std::string bytes = [] {
        TempDir dir;
        RunResult run = runProgram(dir.path, widestRange);
        EXPECT_EQ(run.exitCode, 0);
        return readFile(dir.file("OSTERN.ADB"));
    }();
    return bytes;
}

void expectLeadingPart(const std::string& part) {
    const std::string& complete = completeWidestFile();
    ASSERT_EQ(complete.size(), 60672u);
    EXPECT_GT(part.size(), 0u);
    EXPECT_LT(part.size(), complete.size());
    EXPECT_TRUE(complete.compare(0, part.size(), part) == 0) << "the file is not a leading part of the complete file";
}

// Runs `inner` (sh code, with $Z the program) with the current directory on a
// 16 KiB tmpfs in a mount namespace of its own; afterwards the file that was
// written there is in dir/saved.
std::string onTinyFileSystem(const TempDir& dir, const std::string& inner) {
    std::filesystem::create_directory(dir.file("small"));
    std::string script = "mount -t tmpfs -o size=16k tmpfs small && cd small && Z=" + program + "; " + inner +
                         "; status=$?; if [ -e OSTERN.ADB ]; then cp -r OSTERN.ADB ../saved; fi; exit $status";
    return "unshare -m sh -c " + shellQuote(script);
}

// Waits until the program itself (not a launcher) sits in the wait for input.
bool waitUntilProgramWaits(pid_t pid) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::error_code ignored;
    const auto binary = std::filesystem::canonical(zeblorinBinary, ignored);
    const std::string proc = "/proc/" + std::to_string(pid);
    while (std::chrono::steady_clock::now() < deadline) {
        auto exe = std::filesystem::read_symlink(proc + "/exe", ignored);
        std::string call = readFile(proc + "/syscall");
        // read (0) or ppoll (271) is where the entry waits for its bytes.
        if (exe == binary && (call.rfind("0 ", 0) == 0 || call.rfind("271 ", 0) == 0)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The program with standard input on a pipe that the test feeds when it likes:
// so that a fault can be set up while the program waits in the dialog, after
// everything it does at start-up.
class PausedRun {
public:
    PausedRun(const std::string& dir, const std::string& launcher) : dir_(dir) {
        std::string fifo = io_.file("in");
        mkfifo(fifo.c_str(), 0600);
        feeder_ = open(fifo.c_str(), O_RDWR | O_CLOEXEC);  // never blocks, and keeps the pipe open
        pid_ = fork();
        if (pid_ == 0) {
            int in = open(fifo.c_str(), O_RDONLY);
            int out = open(io_.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int err = open(io_.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            if (chdir(dir_.c_str()) != 0) _exit(126);
            // Whatever the test runner ignores, the program starts as from a shell.
            for (int signalNumber : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) signal(signalNumber, SIG_DFL);
            std::string command = "exec " + launcher + " " + program;
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~PausedRun() {
        if (feeder_ >= 0) close(feeder_);
        if (status_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }

    bool waitUntilWaitingForInput() { return waitUntilProgramWaits(pid_); }
    // Gives the program the first lines and keeps the pipe open for more.
    void feedPart(const std::string& input) {
        ssize_t written = write(feeder_, input.data(), input.size());
        EXPECT_EQ(written, static_cast<ssize_t>(input.size()));
    }
    void feed(const std::string& input) {
        ssize_t written = write(feeder_, input.data(), input.size());
        EXPECT_EQ(written, static_cast<ssize_t>(input.size()));
        close(feeder_);
        feeder_ = -1;
    }
    int waitForExit() {
        int status = 0;
        for (int i = 0; i < 1000; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                killedBy_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return status_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }
    // The signal that killed the program, 0 if it ended by itself.
    int killedBy() const { return killedBy_; }
    std::string output() const { return readFile(io_.file("out")); }
    std::string errors() const { return readFile(io_.file("err")); }

private:
    std::string dir_;
    TempDir io_;
    int feeder_ = -1;
    pid_t pid_ = -1;
    int status_ = -1;
    int killedBy_ = 0;
};

// Injects the commands (failure points of the C library) once the program waits
// for the end year, with the dialog's output already written, then gives it the
// widest range. So the first write after the injection is one of the file's.
RunResult runWithInjectedFault(const std::string& dir, std::initializer_list<std::string> commands) {
    PausedRun run(dir, "fiu-run -x");
    RunResult result;
    if (!run.waitUntilWaitingForInput()) {
        ADD_FAILURE() << "the program did not reach the dialog";
        return result;
    }
    run.feedPart("1900\n");
    for (int i = 0; i < 500 && run.output().find("Endjahr") == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!run.waitUntilWaitingForInput()) {
        ADD_FAILURE() << "the program did not ask for the end year";
        return result;
    }
    for (const std::string& command : commands) {
        EXPECT_TRUE(commandWorks("fiu-ctrl -c " + shellQuote(command) + " " + std::to_string(run.pid())));
    }
    run.feed("2099\n");
    result.exitCode = run.waitForExit();
    result.output = run.output();
    return result;
}

int rowContaining(const std::vector<std::string>& rows, const std::string& text) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

// A command in tmux that notes its process id in dir/pid before it becomes the program.
std::string withPidFile(const TempDir& dir, const std::string& before = "") {
    return "sh -c " + shellQuote(before + "echo $$ > " + shellQuote(dir.file("pid")) + "; exec " + program);
}

pid_t pidFrom(const TempDir& dir) {
    // The file exists a moment before the number is in it.
    for (int i = 0; i < 250 && !readFile(dir.file("pid")).ends_with("\n"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return static_cast<pid_t>(std::atoi(readFile(dir.file("pid")).c_str()));
}

}  // namespace

// --- Full disk, size limit, read-only file system ---

TEST(FailureEndToEnd, FullDiskEndsWithReport61AndKeepsEveryStoredByte) {
    REQUIRE_PRIVATE_MOUNTS();
    TempDir dir;
    RunResult run = runShell(dir.path, onTinyFileSystem(dir, "$Z"), widestRange);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find(banner), std::string::npos);
    expectTranscriptEndsWithReport(run.output, diskFull);
    std::string saved = readFile(dir.file("saved"));
    expectLeadingPart(saved);
    // Every byte the file system could take is there: all of its 16 KiB.
    EXPECT_EQ(saved.size(), 16384u);
}

TEST(FailureEndToEnd, FullDiskOnATerminalShowsReportEmptyRowAndKeyPrompt) {
    REQUIRE_TOOL("tmux");
    REQUIRE_PRIVATE_MOUNTS();
    TempDir dir;
    TmuxSession terminal(dir.path, onTinyFileSystem(dir, "$Z"));
    ASSERT_TRUE(typeYears(terminal, "1900", "2099"));
    ASSERT_TRUE(terminal.waitForText(keyPrompt));
    terminal.waitUntilQuiet();
    std::vector<std::string> rows = terminal.rows();
    int report = rowContaining(rows, diskFull);
    ASSERT_GE(report, 1);
    EXPECT_TRUE(std::regex_match(rows[static_cast<size_t>(report)],
                                 std::regex(diskFull + " in Modul ZEBLORIN an Adresse [0-9A-F]{4}:[0-9A-F]{4}")))
        << rows[static_cast<size_t>(report)];
    EXPECT_EQ(rows[static_cast<size_t>(report) - 1], "");  // the report starts on a line of its own
    ASSERT_LT(static_cast<size_t>(report) + 2, rows.size());
    EXPECT_EQ(rows[static_cast<size_t>(report) + 1], "");
    EXPECT_EQ(rows[static_cast<size_t>(report) + 2], keyPrompt);
    EXPECT_EQ(terminal.cursor(), std::make_pair(report + 3, 39));  // behind the prompt
    EXPECT_EQ(terminal.waitForExit(std::chrono::milliseconds(500)), std::nullopt) << "did not wait for a key";
    terminal.press("x");
    EXPECT_EQ(terminal.waitForExit(), 1);
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
    expectLeadingPart(readFile(dir.file("saved")));
}

TEST(FailureEndToEnd, ReadOnlyFileSystemGives70AndLeavesTheOldFile) {
    REQUIRE_PRIVATE_MOUNTS();
    TempDir dir;
    RunResult run =
        runShell(dir.path, onTinyFileSystem(dir, "echo old > OSTERN.ADB && mount -o remount,ro . && $Z"), widestRange);
    EXPECT_EQ(run.exitCode, 1);
    expectTranscriptEndsWithReport(run.output, permissionDenied);
    EXPECT_EQ(run.output.find(banner), std::string::npos);
    EXPECT_EQ(readFile(dir.file("saved")), "old\n");
}

TEST(FailureEndToEnd, FileSizeLimitGives61WithTheLimitsBytesInTheFile) {
    TempDir dir;
    // The shell's unit of ulimit -f differs between shells; a probe shows what the
    // limit is in bytes.
    std::string limit = "ulimit -f 40";
    runShell(dir.path, "trap '' XFSZ; " + limit + "; head -c 100000 /dev/zero > probe 2>/dev/null", "");
    const size_t limitBytes = readFile(dir.file("probe")).size();
    ASSERT_GT(limitBytes, 0u);
    ASSERT_LT(limitBytes, 60672u);
    RunResult run = runShell(dir.path, limit + "; " + program, widestRange);
    EXPECT_EQ(run.exitCode, 1);
    expectTranscriptEndsWithReport(run.output, diskFull);
    std::string file = readFile(dir.file("OSTERN.ADB"));
    EXPECT_EQ(file.size(), limitBytes);
    expectLeadingPart(file);
}

// --- Refused and missing places ---

TEST(FailureEndToEnd, DirectoryOfTheFilesNameGives75BeforeTheBanner) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("OSTERN.ADB"));
    RunResult run = runProgram(dir.path, "2024\n2024\n");
    EXPECT_EQ(run.exitCode, 1);
    expectTranscriptEndsWithReport(run.output, pathFileAccess);
    EXPECT_EQ(run.output.find(banner), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("OSTERN.ADB")));
}

TEST(FailureEndToEnd, ReadOnlyFileOfAnUnprivilegedUserGives75AndStaysUnchanged) {
    if (geteuid() != 0 || !commandWorks("command -v setpriv") ||
        !commandWorks("setpriv --reuid=nobody --regid=nogroup --clear-groups true"))
        GTEST_SKIP() << "needs root and setpriv to run the program as nobody";
    TempDir dir;
    // A folder nobody may not write into, holding a file nobody may not write.
    std::string folder = dir.file("locked");
    std::filesystem::create_directory(folder);
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    writeFile(folder + "/OSTERN.ADB", "old content");
    std::filesystem::permissions(folder + "/OSTERN.ADB", std::filesystem::perms(0444));
    ASSERT_FALSE(commandWorks("cd " + shellQuote(folder) +
                              " && setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c ': >> OSTERN.ADB'"))
        << "nobody can write the file after all";
    RunResult run = runShell(folder, "setpriv --reuid=nobody --regid=nogroup --clear-groups " + program, widestRange);
    EXPECT_EQ(run.exitCode, 1);
    expectTranscriptEndsWithReport(run.output, pathFileAccess);
    EXPECT_EQ(run.output.find(banner), std::string::npos);
    EXPECT_EQ(readFile(folder + "/OSTERN.ADB"), "old content");
}

TEST(FailureEndToEnd, DeletedCurrentDirectoryGives76) {
    TempDir dir;
    RunResult run = runShell(dir.path, "mkdir gone && cd gone && rmdir ../gone && " + program, widestRange);
    EXPECT_EQ(run.exitCode, 1);
    expectTranscriptEndsWithReport(run.output, pathNotFound);
}

TEST(FailureEndToEnd, NoFreeFileHandleGives67) {
    REQUIRE_TOOL("prlimit");
    TempDir dir;
    // The program needs handles of its own while it loads and starts, so the limit
    // is lowered while it waits in the dialog: then 0, 1 and 2 are all it may have.
    PausedRun run(dir.path, "");
    ASSERT_TRUE(run.waitUntilWaitingForInput());
    ASSERT_TRUE(commandWorks("prlimit --pid " + std::to_string(run.pid()) + " --nofile=3:3"));
    run.feed(widestRange);
    EXPECT_EQ(run.waitForExit(), 1);
    expectTranscriptEndsWithReport(run.output(), tooManyFiles);
    EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
}

TEST(FailureEndToEnd, EachFailingPlaceHasItsOwnFixedOffset) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("OSTERN.ADB"));
    std::string openFailure1 = offsetOf(runProgram(dir.path, widestRange).output, pathFileAccess);
    std::string openFailure2 = offsetOf(runProgram(dir.path, widestRange).output, pathFileAccess);
    TempDir limited;
    std::string writeFailure =
        offsetOf(runShell(limited.path, "ulimit -f 40; " + program, widestRange).output, diskFull);
    ASSERT_FALSE(openFailure1.empty());
    ASSERT_FALSE(writeFailure.empty());
    EXPECT_EQ(openFailure1, openFailure2);
    EXPECT_NE(openFailure1, writeFailure);
}

// A refused write to the screen is reported at the call of the console operation
// under way: each of the dialog's two questions, and the ending's own last output,
// have their own offset, the same in every run. (Where in the listing a write
// fails depends on the clock, so the listing has no fixed place to fail.)
TEST(FailureEndToEnd, ARefusedScreenWriteIsReportedAtTheConsoleCall) {
    const std::string deviceFault = "Ger\xC3\xA4tefehler";
    const char* markers[] = {"Startjahr", "Endjahr", "Mischen"};
    std::vector<std::string> offsets;
    for (int run = 0; run < 2; ++run) {
        for (const char* marker : markers) {
            SCOPED_TRACE(marker);
            TempDir dir;
            TempDir errors;
            const RunResult result = runShell(dir.path,
                                              "LD_PRELOAD=" + shellQuote(ZEBLORIN_WRITE_SHIM) +
                                                  " ZEBLORIN_SHIM_FAIL_CONTAINING=" + shellQuote(marker) +
                                                  " ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 " + program +
                                                  " 2>" + shellQuote(errors.file("err")),
                                              widestRange);
            EXPECT_EQ(result.exitCode, 1);
            const std::string offset = offsetOf(readFile(errors.file("err")), deviceFault);
            ASSERT_FALSE(offset.empty());
            offsets.push_back(offset);
        }
    }
    EXPECT_NE(offsets[0], offsets[1]);
    EXPECT_NE(offsets[1], offsets[2]);
    EXPECT_NE(offsets[0], offsets[2]);
    EXPECT_EQ(std::vector(offsets.begin(), offsets.begin() + 3), std::vector(offsets.begin() + 3, offsets.end()));
}

// --- Errors no real set-up produces, injected into the C library ---

enum class FileLeft { none, empty, complete };

struct InjectedFault {
    const char* command;
    const std::string* report;
    FileLeft file;
};

TEST(FailureEndToEnd, InjectedHostErrorsAreReportedWithTheirNumbers) {
    REQUIRE_FAULT_INJECTION();
    const std::string outOfMemory = "Speicherkapazit\xC3\xA4t reicht nicht aus";
    const InjectedFault faults[] = {
        {"enable name=posix/io/oc/open,failinfo=5", &deviceIo, FileLeft::none},        // EIO
        {"enable name=posix/io/oc/open,failinfo=123", &diskNotReady, FileLeft::none},  // ENOMEDIUM
        {"enable name=posix/io/oc/open,failinfo=124", &mediumFault, FileLeft::none},   // EMEDIUMTYPE
        {"enable name=posix/io/oc/open,failinfo=28", &tooManyFiles, FileLeft::none},   // ENOSPC: no room for an entry
        // The refused first block is dropped, and nothing after it is written.
        {"enable name=posix/io/rw/write,failinfo=5,onetime", &deviceIo, FileLeft::empty},
        // Every byte was stored before the close failed.
        {"enable name=posix/io/oc/close,failinfo=5", &deviceIo, FileLeft::complete},
        // The entry cannot keep the typed text.
        {"enable name=libc/mm/malloc", &outOfMemory, FileLeft::none},
    };
    for (const InjectedFault& fault : faults) {
        SCOPED_TRACE(fault.command);
        TempDir dir;
        RunResult run = runWithInjectedFault(dir.path, {fault.command});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(findReport(run.output, *fault.report)) << run.output;
        EXPECT_TRUE(run.output.ends_with("\n")) << run.output;
        EXPECT_EQ(run.output.find(keyPrompt), std::string::npos);
        switch (fault.file) {
        case FileLeft::none:
            EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
            EXPECT_EQ(run.output.find(banner), std::string::npos);
            break;
        case FileLeft::empty: EXPECT_EQ(readFile(dir.file("OSTERN.ADB")), ""); break;
        case FileLeft::complete: EXPECT_EQ(readFile(dir.file("OSTERN.ADB")), completeWidestFile()); break;
        }
    }
}

TEST(FailureEndToEnd, FailingWriteAndFailingCloseHaveDifferentSites) {
    REQUIRE_FAULT_INJECTION();
    TempDir a, b;
    std::string write =
        offsetOf(runWithInjectedFault(a.path, {"enable name=posix/io/rw/write,failinfo=5,onetime"}).output, deviceIo);
    std::string close =
        offsetOf(runWithInjectedFault(b.path, {"enable name=posix/io/oc/close,failinfo=5"}).output, deviceIo);
    ASSERT_FALSE(write.empty());
    ASSERT_FALSE(close.empty());
    EXPECT_NE(write, close);
}

TEST(FailureEndToEnd, ACloseFailingAfterAFailureGivesASecondReportOfItsOwn) {
    REQUIRE_FAULT_INJECTION();
    TempDir dir;
    RunResult run = runWithInjectedFault(
        dir.path, {"enable name=posix/io/rw/write,failinfo=5,onetime", "enable name=posix/io/oc/close,failinfo=5"});
    EXPECT_EQ(run.exitCode, 1);
    const std::string line = deviceIo + " in Modul ZEBLORIN an Adresse ([0-9A-F]{4}):([0-9A-F]{4})";
    std::smatch match;
    ASSERT_TRUE(std::regex_search(run.output, match, std::regex("\n\n" + line + "\n\n" + line + "\n$")))
        << run.output.substr(run.output.size() - 200);
    EXPECT_EQ(match[1], match[3]);  // one load segment for the run
    EXPECT_NE(match[2], match[4]);  // the write and the close are different places
}

TEST(FailureEndToEnd, TooLittleMemoryAtStartUpGivesTheStartUpReport) {
    // Under an address-space limit just large enough to load and start the
    // program, its working memory cannot be had. The smallest such limit is
    // found by bisection: below it nothing runs at all, well above it the
    // dialog appears.
    TempDir dir;
    auto runWithLimit = [&](long kibibytes) {
        return runShell(dir.path, "ulimit -v " + std::to_string(kibibytes) + "; " + program + " 2>/dev/null", "");
    };
    long low = 1024, high = 4L * 1024 * 1024;
    if (runWithLimit(high).output.empty())
        GTEST_SKIP() << "the program does not start under ulimit -v (a sanitizer build?)";
    if (!runWithLimit(low).output.empty()) GTEST_SKIP() << "the program starts even in 1 MiB of address space";
    while (high - low > 1) {
        long middle = (low + high) / 2;
        (runWithLimit(middle).output.empty() ? low : high) = middle;
    }
    RunResult run = runWithLimit(high);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "\nSpeicherkapazit\xC3\xA4t reicht nicht aus\n");
    EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
}

TEST(FailureEndToEnd, OldSystemVersionGivesTheStartUpReportAfterNo87) {
    // setarch's --uname-2.6 makes the system call its release 2.6.x.
    if (!commandWorks("setarch --uname-2.6 true")) GTEST_SKIP() << "needs setarch with --uname-2.6";
    TempDir dir;
    RunResult run = runShell(dir.path, "NO87=x setarch --uname-2.6 " + program, widestRange);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, "x\n\nDOS 2.10 oder h\xC3\xB6here Version erforderlich\n");
    EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
}

// --- Redirections ---

TEST(FailureEndToEnd, TheEndOfInputDuringAnEntryIsError62) {
    struct Case {
        std::string input;
        int reportLine;  // the line of the report in the transcript
    };
    const Case cases[] = {
        {"", 5}, {"2024\n", 6}, {"2024\n2024", -1},  // a last line without LF is still an entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input));
        TempDir dir;
        RunResult run = runProgram(dir.path, c.input);
        if (c.reportLine < 0) {
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_TRUE(fileExists(dir.file("OSTERN.ADB")));
            continue;
        }
        EXPECT_EQ(run.exitCode, 1);
        std::vector<std::string> lines = linesOf(run.output);
        ASSERT_GT(lines.size(), static_cast<size_t>(c.reportLine)) << run.output;
        EXPECT_EQ(lines[static_cast<size_t>(c.reportLine)].rfind(inputPastEnd + " in Modul ZEBLORIN", 0), 0u)
            << run.output;
        EXPECT_TRUE(findReport(run.output, inputPastEnd)) << run.output;
        EXPECT_TRUE(run.output.ends_with("\n")) << run.output;
        EXPECT_EQ(run.output.find(keyPrompt), std::string::npos);
        EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
    }
}

TEST(FailureEndToEnd, OutputRedirectedFromATerminalGetsTheReportAndNoWait) {
    REQUIRE_TOOL("tmux");
    TempDir dir;
    std::filesystem::create_directory(dir.file("OSTERN.ADB"));
    TmuxSession terminal(dir.path, program + " > transcript");
    // The dialog goes to the file too; the keyboard is still the terminal's.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    terminal.type("2024");
    terminal.press("Enter");
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    terminal.type("2024");
    terminal.press("Enter");
    EXPECT_EQ(terminal.waitForExit(std::chrono::seconds(5)), 1);
    std::string transcript = readFile(dir.file("transcript"));
    expectTranscriptEndsWithReport(transcript, pathFileAccess);
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
}

TEST(FailureEndToEnd, InputRedirectedToATerminalShowsTheReportWithoutPrompt) {
    REQUIRE_TOOL("tmux");
    TempDir dir;
    std::filesystem::create_directory(dir.file("OSTERN.ADB"));
    writeFile(dir.file("years"), "2024\n2024\n");
    TmuxSession terminal(dir.path, program + " < years");
    EXPECT_EQ(terminal.waitForExit(std::chrono::seconds(5)), 1);
    std::vector<std::string> rows = terminal.rows();
    EXPECT_GE(rowContaining(rows, pathFileAccess + " in Modul ZEBLORIN an Adresse "), 0);
    EXPECT_EQ(rowContaining(rows, keyPrompt), -1);
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
}

// Byte 3 is Ctrl-C; what follows it on the line is not typed.
TEST(FailureEndToEnd, CtrlCInRedirectedInputInterruptsWithoutPrompt) {
    TempDir dir;
    RunResult run = runProgram(dir.path,
                               "19\x03"
                               "99\n2024\n");
    EXPECT_EQ(run.exitCode, 130);
    // The interruption ends the transcript, in the entry's row (the fifth line).
    EXPECT_TRUE(run.output.ends_with("    Startjahr (zwischen 1900 und 2099) 19*Unterbrochen*\n")) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 5) << run.output;
    EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
}

TEST(FailureEndToEnd, StandardOutputThatRefusesWritesReportsOnStandardError) {
    TempDir dir;
    RunResult run = runShell(dir.path, program + " > /dev/full 2> errors", widestRange);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(findReport(readFile(dir.file("errors")), "Ger\xC3\xA4tefehler"));
}

// --- Interruption and signals ---

TEST(FailureEndToEnd, CtrlCDuringTheStartYearInterruptsBehindTheTypedText) {
    REQUIRE_TOOL("tmux");
    // Any key ends the wait that follows: Ctrl-C again, or a key sent as an escape sequence.
    for (const char* anyKey : {"C-c", "Left"}) {
        SCOPED_TRACE(anyKey);
        TempDir dir;
        TmuxSession terminal(dir.path, program);
        ASSERT_TRUE(terminal.waitForText("Startjahr"));
        terminal.type("19");
        ASSERT_TRUE(terminal.waitForText("2099) 19"));
        // The interruption stands behind the typed text, wherever the edit position is.
        terminal.press("Home");
        terminal.waitUntilQuiet();
        terminal.press("C-c");
        ASSERT_TRUE(terminal.waitForText(keyPrompt));
        terminal.waitUntilQuiet();
        std::vector<std::string> rows = terminal.rows();
        ASSERT_GE(rows.size(), 6u);
        EXPECT_EQ(rows[4], "    Startjahr (zwischen 1900 und 2099) 19*Unterbrochen*");
        EXPECT_EQ(rows[5], keyPrompt);
        EXPECT_EQ(terminal.waitForExit(std::chrono::milliseconds(500)), std::nullopt) << "did not wait for a key";
        terminal.press(anyKey);
        EXPECT_EQ(terminal.waitForExit(), 130);
        EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
        EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
    }
}

TEST(FailureEndToEnd, SigtermDuringTheDialogRestoresTheTerminalAndEnds143) {
    REQUIRE_TOOL("tmux");
    TempDir dir;
    TmuxSession terminal(dir.path, withPidFile(dir));
    ASSERT_TRUE(terminal.waitForText("Startjahr"));
    terminal.type("19");
    ASSERT_TRUE(terminal.waitForText("2099) 19"));
    ASSERT_EQ(kill(pidFrom(dir), SIGTERM), 0);
    // The signal ends the wait for the next key at once.
    EXPECT_EQ(terminal.waitForExit(std::chrono::seconds(5)), 143);
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
    EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
}

TEST(FailureEndToEnd, SigtermWhileTheKeyPromptWaitsEnds143) {
    REQUIRE_TOOL("tmux");
    TempDir dir;
    std::filesystem::create_directory(dir.file("OSTERN.ADB"));
    TmuxSession terminal(dir.path, withPidFile(dir));
    ASSERT_TRUE(typeYears(terminal, "2024", "2024"));
    ASSERT_TRUE(terminal.waitForText(keyPrompt));
    terminal.waitUntilQuiet();
    ASSERT_EQ(kill(pidFrom(dir), SIGTERM), 0);
    EXPECT_EQ(terminal.waitForExit(), 143);
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
}

TEST(FailureEndToEnd, CtrlCAtTheTerminalShowingTheOutputOfARedirectedRunEnds130) {
    REQUIRE_TOOL("tmux");
    // Input from a pipe leaves the terminal's own Ctrl-C handling on: the key
    // sends SIGINT, which the waiting entry takes as its Ctrl-C, and the program
    // gives the terminal back as it found it.
    TempDir dir;
    // The trap keeps the wrapping shell alive to record the status; the program
    // starts with the default action, as traps do not pass on. The feeder runs in
    // the background, where the key does not reach it, so that its end cannot
    // race the signal as an end of input.
    TmuxSession terminal(dir.path, "trap : INT; mkfifo feed; sleep 30 > feed & " + withPidFile(dir) + " < feed");
    ASSERT_TRUE(waitUntilProgramWaits(pidFrom(dir)));
    terminal.press("C-c");
    EXPECT_EQ(terminal.waitForExit(), 130);
    EXPECT_TRUE(terminal.waitForText("*Unterbrochen*"));
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
    EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
}

// The run cleans up, then ends by the signal itself, so that a shell or a script
// loop sees the signal; SIGQUIT, whose default would write a core, exits instead.
TEST(FailureEndToEnd, EndingSignalsOnRedirectedRunsEndByTheSignalAfterCleaningUp) {
    for (int signalNumber : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGUSR1}) {
        SCOPED_TRACE(signalNumber);
        TempDir dir;
        PausedRun run(dir.path, "");
        ASSERT_TRUE(run.waitUntilWaitingForInput());
        kill(run.pid(), signalNumber);
        EXPECT_EQ(run.waitForExit(), 128 + signalNumber);
        EXPECT_EQ(run.killedBy(), signalNumber == SIGQUIT ? 0 : signalNumber);
        EXPECT_FALSE(fileExists(dir.file("OSTERN.ADB")));
    }
}

// A pipe in place of "OSTERN.ADB" (or of another file), read by nobody and with
// the smallest room there is, holds the program in its write. Returns the reading
// end, or -1.
int fileAsBlockingPipe(const TempDir& dir, const std::string& name = "OSTERN.ADB") {
    if (mkfifo(dir.file(name).c_str(), 0600) != 0) return -1;
    int reader = open(dir.file(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader >= 0 && fcntl(reader, F_SETPIPE_SZ, 4096) < 4096) {
        close(reader);
        return -1;
    }
    return reader;
}

// The descriptor a process waits for in ppoll (271), read from its memory; -1
// when it is not in ppoll.
int polledDescriptor(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    unsigned long long pollfds = 0;
    if (std::sscanf(readFile(proc + "/syscall").c_str(), "271 %llx", &pollfds) != 1) return -1;
    const int memory = open((proc + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    int descriptor = -1;
    if (memory >= 0 && pread(memory, &descriptor, sizeof descriptor, static_cast<off_t>(pollfds)) != sizeof descriptor)
        descriptor = -1;
    if (memory >= 0) close(memory);
    return descriptor;
}

// Waits until the program sits in a write: in write (1) itself, or in ppoll
// waiting for a reader to take more (not for input, fd 0).
bool waitUntilWriting(pid_t pid) {
    const std::string proc = "/proc/" + std::to_string(pid) + "/syscall";
    for (int i = 0; i < 500; ++i) {
        if (readFile(proc).rfind("1 ", 0) == 0 || polledDescriptor(pid) > 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Everything the pipe holds now; *writerGone tells whether the program closed it.
std::string drain(int reader, bool* writerGone = nullptr) {
    std::string received;
    char block[4096];
    ssize_t count;
    while ((count = read(reader, block, sizeof block)) > 0) received.append(block, static_cast<size_t>(count));
    if (writerGone) *writerGone = count == 0;
    return received;
}

// A run of the widest range held in a write of its file: a pipe in place of
// "OSTERN.ADB", full, and read by nobody until the test drains it.
class BlockedFileWrite : public ::testing::Test {
protected:
    void SetUp() override {
        reader = fileAsBlockingPipe(dir);
        ASSERT_GE(reader, 0);
        held.emplace(dir.path, "");
        ASSERT_TRUE(held->waitUntilWaitingForInput());
        held->feed(widestRange);
        ASSERT_TRUE(waitUntilWriting(held->pid())) << "the program never blocked in a write";
    }
    void TearDown() override {
        if (reader >= 0) close(reader);
    }
    void closeReader() {
        close(reader);
        reader = -1;
    }

    TempDir dir;
    int reader = -1;
    std::optional<PausedRun> held;
};

// The interrupt key counts only where a key is read: arriving while the file is
// being written, it is not looked at, and the run completes normally.
TEST_F(BlockedFileWrite, InterruptDuringTheListingIsNotLookedAt) {
    PausedRun& run = *held;
    kill(run.pid(), SIGINT);
    std::string received;
    int exitCode = -1;
    for (int i = 0; i < 1000 && exitCode < 0; ++i) {
        received += drain(reader);
        int status = 0;
        if (waitpid(run.pid(), &status, WNOHANG) == run.pid()) exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    received += drain(reader);
    closeReader();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(received.size(), 60672u);
    EXPECT_EQ(run.output().find("Unterbrochen"), std::string::npos);
}

TEST_F(BlockedFileWrite, SigtermDuringABlockedFileWriteClosesTheFileAndEnds143) {
    PausedRun& run = *held;
    kill(run.pid(), SIGTERM);
    EXPECT_EQ(run.waitForExit(), 143);
    EXPECT_EQ(run.killedBy(), SIGTERM);
    bool writerGone = false;
    const std::string received = drain(reader, &writerGone);
    EXPECT_TRUE(writerGone) << "the pipe still has a writer";
    closeReader();
    // The pipe's one page polls full once a block is in it: at least that block.
    EXPECT_GE(received.size(), 512u);
    expectLeadingPart(received);
    EXPECT_NE(run.output().find(banner), std::string::npos);
}

// The end of appointment record k (0-based) in the file of the widest range: the
// 66-byte header block, then six records a year of 46, 42, 47, 44, 45 and 49 bytes.
size_t recordEnd(size_t k) {
    const size_t lengths[] = {46, 42, 47, 44, 45, 49};
    size_t end = 66 + 273 * (k / 6);
    for (size_t i = 0; i <= k % 6; ++i) end += lengths[i];
    return end;
}

// The block whose write the signal broke into is still the channel's: the ending
// stores it with the close once the reader takes it, so the file holds the record
// of every holiday listed before the signal but the last, whose record was being
// handed over.
TEST_F(BlockedFileWrite, SigtermDuringABlockedFileWriteKeepsTheInterruptedBlock) {
    PausedRun& run = *held;
    kill(run.pid(), SIGTERM);
    // The pipe is read only once the signal has been taken: the ending then waits
    // for the reader (in poll) to store the block, or, had it dropped it, ends.
    const std::string syscall = "/proc/" + std::to_string(run.pid()) + "/syscall";
    for (int i = 0; i < 400 && readFile(syscall).rfind("271 ", 0) != 0 && readFile(syscall) != ""; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::string received;
    bool writerGone = false;
    for (int i = 0; i < 1000 && !writerGone; ++i) {
        received += drain(reader, &writerGone);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    closeReader();
    EXPECT_EQ(run.waitForExit(), 143);
    const std::string output = run.output();
    const std::regex holidayLine(" ?[0-9]{1,2}\\. ?[0-9]\\. [0-9]{4} [A-Za-z]+\n");
    const auto listed = static_cast<size_t>(
        std::distance(std::sregex_iterator(output.begin(), output.end(), holidayLine), std::sregex_iterator()));
    ASSERT_GE(listed, 2u);
    EXPECT_GE(received.size(), recordEnd(listed - 2)) << listed << " holidays listed";
    expectLeadingPart(received);
}

// A screen whose reader has stopped reading holds the last write of the run; an
// ending signal must still end it within seconds, the file complete and closed.
TEST(FailureEndToEnd, SigtermWhileTheScreensReaderHasStoppedEndsWithinSeconds) {
    TempDir dir;
    TempDir screen;
    int reader = fileAsBlockingPipe(screen, "screen");
    ASSERT_GE(reader, 0);
    PausedRun run(dir.path, ">" + shellQuote(screen.file("screen")));
    ASSERT_TRUE(run.waitUntilWaitingForInput());
    run.feed(widestRange);
    ASSERT_TRUE(waitUntilWriting(run.pid())) << "the program never blocked in a write";
    const auto start = std::chrono::steady_clock::now();
    kill(run.pid(), SIGTERM);
    EXPECT_EQ(run.waitForExit(), 143);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(run.killedBy(), SIGTERM);
    close(reader);
    EXPECT_EQ(readFile(dir.file("OSTERN.ADB")).size(), 60672u);
}

// A terminal that refused one write (EIO) during the listing: the report goes to
// standard error, and the terminal still gets its restore once more at the end,
// cursor shown and the full scroll region, though the renderer no longer knows
// what it shows. The file keeps a leading part.
TEST(FailureEndToEnd, ATerminalThatRefusedAWriteIsStillRestored) {
    REQUIRE_TOOL("tmux");
    TempDir dir;
    // The file is slowed so that the listing reaches the terminal in several writes;
    // the one that holds the year 2050 fails. A sanitizer build accepts the preload.
    const std::string faults = "LD_PRELOAD=" + shellQuote(ZEBLORIN_WRITE_SHIM) +
                               " ZEBLORIN_SHIM_SLOW_FILES_MS=15 ZEBLORIN_SHIM_FAIL_CONTAINING=' 2050 '"
                               " ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0 ";
    TmuxSession terminal(dir.path, faults + program);
    ASSERT_TRUE(typeYears(terminal, "1900", "2099"));
    EXPECT_EQ(terminal.waitForExit(), 1);
    EXPECT_TRUE(terminal.waitForText("Ger\xC3\xA4tefehler"));
    EXPECT_EQ(terminal.display("#{cursor_flag} #{scroll_region_upper} #{scroll_region_lower}"), "1 0 24");
    EXPECT_EQ(terminal.settingsAfter(), terminal.settingsBefore());
    const std::string file = readFile(dir.file("OSTERN.ADB"));
    EXPECT_LT(file.size(), 60672u);
    expectLeadingPart(file);
}

// --- NO87 ---

TEST(FailureEndToEnd, No87IsEchoedFirstUnlessBlank) {
    struct Case {
        const char* value;
        const char* firstLine;  // nothing for no echo
    };
    const Case cases[] = {{"x", "x"}, {"  \tx y", "x y"}, {"", nullptr}, {"   ", nullptr}, {" \t ", nullptr}};
    TempDir plain;
    const std::string dialogStart = runShell(plain.path, "env -u NO87 " + program, "").output.substr(0, 40);
    ASSERT_EQ(dialogStart.rfind("\n    Osternabh", 0), 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        TempDir dir;
        RunResult run = runShell(dir.path, "NO87=" + shellQuote(c.value) + " " + program, "2024\n2024\n");
        EXPECT_EQ(run.exitCode, 0);
        std::string expected = c.firstLine ? std::string(c.firstLine) + "\n" + dialogStart : dialogStart;
        EXPECT_EQ(run.output.substr(0, expected.size()), expected);
    }
}
