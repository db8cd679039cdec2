/*
 * Drives the real program as a child process and checks what it leaves behind: its report lines,
 * its exit status and the bytes of OSTERN.ADB. Short runs go through shell commands, while
 * PausedRun forks the program onto a FIFO so a test can act between two inputs. Its calls go in
 * order: wait for input, feedPart as needed, feed once, then waitForExit before the exit results
 * are read.
 */
#include "tests/failure_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

bool findReport(const std::string& output, const std::string& text, std::smatch* match) {
    std::regex line(text + " in Modul ZEBLORIN an Adresse ([0-9A-F]{4}):([0-9A-F]{4})");
    std::smatch found;
    bool ok = std::regex_search(output, found, line);
    // The copied match holds iterators into `output`, so that string must outlive it. `text`
    // enters the pattern unescaped.
    if (match) *match = found;
    return ok;
}

void expectTranscriptEndsWithReport(const std::string& output, const std::string& text) {
    std::regex ending("\n\n" + text + " in Modul ZEBLORIN an Adresse [0-9A-F]{4}:[0-9A-F]{4}\n$");
    EXPECT_TRUE(std::regex_search(output, ending))
        << "output ends: " << output.substr(output.size() > 300 ? output.size() - 300 : 0);
    EXPECT_EQ(output.find(keyPrompt), std::string::npos);
}

std::string offsetOf(const std::string& output, const std::string& text) {
    std::smatch match;
    if (!findReport(output, text, &match)) return "";
    // Group 1 is the part before the colon, group 2 the offset; converting to a string here frees
    // the result from `output`.
    return match[2];
}

bool canMountPrivately() {
    // Probed once per process; the trial mount vanishes with its namespace when the inner sh ends.
    static const bool works = [] {
        if (geteuid() != 0) return false;
        TempDir probe;
        return commandWorks("unshare -m sh -c " +
                            shellQuote("mount -t tmpfs -o size=16k tmpfs " + shellQuote(probe.path)));
    }();
    return works;
}

std::string onTinyFileSystem(const TempDir& dir, const std::string& inner) {
    std::filesystem::create_directory(dir.file("small"));
    // `small` is relative, so the command must be started in dir's folder. The copy to ../saved
    // has to happen inside the script because the tmpfs is gone once the namespace ends, and
    // `status` keeps cp from replacing the exit code of `inner`.
    std::string script = "mount -t tmpfs -o size=16k tmpfs small && cd small && Z=" + program + "; " + inner +
                         "; status=$?; if [ -e OSTERN.ADB ]; then cp -r OSTERN.ADB ../saved; fi; exit $status";
    return "unshare -m sh -c " + shellQuote(script);
}

std::string completeFileOf(const std::string& range) {
    TempDir dir;
    RunResult run = runProgram(dir.path, range);
    EXPECT_EQ(run.exitCode, 0);
    return readFile(dir.file("OSTERN.ADB"));
}

const std::string& completeWidestFile() {
    static const std::string bytes = completeFileOf(widestRange);
    return bytes;
}

void expectLeadingPart(const std::string& part) {
    const std::string& complete = completeWidestFile();
    // Guards against a bad cached reference file; a failed ASSERT leaves only this function, and
    // the calling test goes on.
    ASSERT_EQ(complete.size(), 60672u);
    EXPECT_GT(part.size(), 0u);
    EXPECT_LT(part.size(), complete.size());
    EXPECT_TRUE(complete.compare(0, part.size(), part) == 0) << "the file is not a leading part of the complete file";
}

int rowContaining(const std::vector<std::string>& rows, const std::string& text) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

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

PausedRun::PausedRun(const std::string& dir, const std::string& launcher) : dir_(dir) {
    std::string fifo = io_.file("in");
    mkfifo(fifo.c_str(), 0600);
    // Close-on-exec drops the child's inherited copy, so closing feeder_ in the parent really ends
    // the program's input.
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
        // With `exec` the shell is replaced, so pid_ is not left naming a waiting sh.
        std::string command = "exec " + launcher + " " + program;
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
}

PausedRun::~PausedRun() {
    if (feeder_ >= 0) close(feeder_);
    // A negative status_ means the child has not been reaped; once it has been, its pid may belong
    // to another process.
    if (status_ < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void PausedRun::feedPart(const std::string& input) {
    ssize_t written = write(feeder_, input.data(), input.size());
    EXPECT_EQ(written, static_cast<ssize_t>(input.size()));
}

void PausedRun::feed(const std::string& input) {
    feedPart(input);
    close(feeder_);
    // Marks the descriptor as closed so the destructor doesn't close it again.
    feeder_ = -1;
}

int PausedRun::waitForExit() {
    int status = 0;
    // Polls for about 20 seconds (1000 times 20 ms). On a timeout status_ stays -1, which leaves
    // the kill to the destructor.
    for (int i = 0; i < 1000; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            killedBy_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            // Follows the shell's convention: death by signal 9 gives 137 with killedBy_ 9,
            // whereas a plain exit with 137 leaves killedBy_ at 0.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return status_;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}
