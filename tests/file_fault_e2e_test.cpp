// The endings of the real program on faults of its file: full and read-only
// file systems, size and handle limits, refused and vanished folders, and errors
// injected into the C library where no real set-up can produce them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <regex>
#include <string>
#include <thread>

#include "tests/failure_support.h"

namespace {

const std::string pathNotFound = "Pfad nicht gefunden";
const std::string tooManyFiles = "Zu viele Dateien";
const std::string diskNotReady = "Diskette nicht bereit";
const std::string mediumFault = "Datentr\xC3\xA4gerfehler";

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

}  // namespace

// --- Full disk, size limit, read-only file system ---

TEST(FileFaultEndToEnd, FullDiskEndsWithReport61AndKeepsEveryStoredByte) {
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

// The calendar file over an old one on a full disk: the old file stays byte for
// byte, and nothing else is left in its folder.
TEST(FileFaultEndToEnd, FullDiskLeavesTheOldCalendarFileAndNoOtherName) {
    REQUIRE_PRIVATE_MOUNTS();
    TempDir dir;
    const std::string inner =
        "printf 'BEGIN:VCALENDAR\\r\\nold\\r\\n' > ostern.ics && $Z --ics ostern.ics; status=$?; ls -A > ../names; "
        "cp ostern.ics ../old.ics; exit $status";
    RunResult run = runShell(dir.path, onTinyFileSystem(dir, inner), widestRange);
    EXPECT_EQ(run.exitCode, 1);
    expectTranscriptEndsWithReport(run.output, diskFull);
    EXPECT_EQ(readFile(dir.file("old.ics")), "BEGIN:VCALENDAR\r\nold\r\n");
    EXPECT_EQ(readFile(dir.file("names")), "ostern.ics\n");
}

TEST(FileFaultEndToEnd, ReadOnlyFileSystemGives70AndLeavesTheOldFile) {
    REQUIRE_PRIVATE_MOUNTS();
    TempDir dir;
    RunResult run =
        runShell(dir.path, onTinyFileSystem(dir, "echo old > OSTERN.ADB && mount -o remount,ro . && $Z"), widestRange);
    EXPECT_EQ(run.exitCode, 1);
    expectTranscriptEndsWithReport(run.output, permissionDenied);
    EXPECT_EQ(run.output.find(banner), std::string::npos);
    EXPECT_EQ(readFile(dir.file("saved")), "old\n");
}

TEST(FileFaultEndToEnd, FileSizeLimitGives61WithTheLimitsBytesInTheFile) {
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

TEST(FileFaultEndToEnd, DirectoryOfTheFilesNameGives75BeforeTheBanner) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("OSTERN.ADB"));
    RunResult run = runProgram(dir.path, "2024\n2024\n");
    EXPECT_EQ(run.exitCode, 1);
    expectTranscriptEndsWithReport(run.output, pathFileAccess);
    EXPECT_EQ(run.output.find(banner), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("OSTERN.ADB")));
}

TEST(FileFaultEndToEnd, ReadOnlyFileOfAnUnprivilegedUserGives75AndStaysUnchanged) {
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

TEST(FileFaultEndToEnd, DeletedCurrentDirectoryGives76) {
    TempDir dir;
    RunResult run = runShell(dir.path, "mkdir gone && cd gone && rmdir ../gone && " + program, widestRange);
    EXPECT_EQ(run.exitCode, 1);
    expectTranscriptEndsWithReport(run.output, pathNotFound);
}

TEST(FileFaultEndToEnd, NoFreeFileHandleGives67) {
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

TEST(FileFaultEndToEnd, EachFailingPlaceHasItsOwnFixedOffset) {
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

// --- Errors no real set-up produces, injected into the C library ---

enum class FileLeft { none, empty, complete };

struct InjectedFault {
    const char* command;
    const std::string* report;
    FileLeft file;
};

TEST(FileFaultEndToEnd, InjectedHostErrorsAreReportedWithTheirNumbers) {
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

TEST(FileFaultEndToEnd, FailingWriteAndFailingCloseHaveDifferentSites) {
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

TEST(FileFaultEndToEnd, ACloseFailingAfterAFailureGivesASecondReportOfItsOwn) {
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
