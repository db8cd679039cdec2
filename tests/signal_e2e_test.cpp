// Interruption and ending signals on the real program: Ctrl-C in redirected
// input, SIGTERM in a write the file or the screen holds up, and the other ending
// signals. On a terminal (Ctrl-C at an entry, SIGTERM in the dialog and at the key
// prompt, a window closed) they are tests/terminal/signal_e2e_test.cpp.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "tests/failure_support.h"

// --- Ctrl-C ---

// Byte 3 is Ctrl-C; what follows it on the line is not typed.
TEST(SignalEndToEnd, CtrlCInRedirectedInputInterruptsWithoutPrompt) {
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

// --- Ending signals ---

// The run cleans up, then ends by the signal itself, so that a shell or a script
// loop sees the signal; SIGQUIT, whose default would write a core, exits instead.
TEST(SignalEndToEnd, EndingSignalsOnRedirectedRunsEndByTheSignalAfterCleaningUp) {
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

// --- A write held up ---

// Waiting at a question, the program sleeps: no wake-ups while nothing happens,
// and an ending signal is answered at once.
TEST(SignalEndToEnd, AProgramWaitingAtAQuestionSleepsAndAnswersAtOnce) {
    TempDir dir;
    PausedRun run(dir.path, "");
    ASSERT_TRUE(run.waitUntilWaitingForInput());
    const std::string procStatus = "/proc/" + std::to_string(run.pid()) + "/status";
    const auto switches = [&] {
        const std::string text = readFile(procStatus);
        const size_t at = text.find("voluntary_ctxt_switches:");
        return at == std::string::npos ? -1L : std::atol(text.c_str() + at + 24);
    };
    const long before = switches();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_LE(switches() - before, 1) << "wake-ups while waiting for a key";
    const auto start = std::chrono::steady_clock::now();
    kill(run.pid(), SIGTERM);
    int status = 0;
    while (waitpid(run.pid(), &status, WNOHANG) == 0 &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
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
    const std::string call = readFile(proc + "/syscall");
    unsigned long long pollfds = 0;
    if (std::sscanf(call.c_str(), "271 %llx", &pollfds) != 1) return -1;
    const int memory = open((proc + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
    int descriptor = -1;
    if (memory >= 0 && pread(memory, &descriptor, sizeof descriptor, static_cast<off_t>(pollfds)) != sizeof descriptor)
        descriptor = -1;
    if (memory >= 0) close(memory);
    // Read while the process still sits in that very wait: had it gone on, the
    // memory could hold anything by now.
    return readFile(proc + "/syscall") == call ? descriptor : -1;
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
    // for the reader (in ppoll) to store the block, or, had it dropped it, ends.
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
TEST(SignalEndToEnd, SigtermWhileTheScreensReaderHasStoppedEndsWithinSeconds) {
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
