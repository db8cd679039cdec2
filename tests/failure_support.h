#pragma once

// Helpers for the end-to-end tests of the program's endings on faults: the
// report texts, finding a report and its site, the complete file to compare
// partial ones with, and a run whose input the test feeds when it likes.

#include <sys/types.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e_support.h"

inline const std::string widestRange = "1900\n2099\n";
inline const std::string program = shellQuote(zeblorinBinary);

// The report texts as they leave the program, in UTF-8.
inline const std::string diskFull = "Diskette/Festplatte voll";
inline const std::string deviceIo = "Ger\xC3\xA4te-E/A-Fehler";
inline const std::string pathFileAccess = "Pfad-/Datei-Zugriffsfehler";
inline const std::string permissionDenied = "Zugriff nicht gestattet";
inline const std::string inputPastEnd = "Eingabe nach Dateiende";
inline const std::string keyPrompt =
    "Beliebige Taste zum Fortsetzen dr\xC3\xBC"
    "cken";
inline const std::string banner = "Ich erstelle OSTERN.ADB...";

inline bool commandWorks(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

#define REQUIRE_TOOL(name) \
    if (!commandWorks("command -v " name)) GTEST_SKIP() << "needs " name " on the machine"

// The report line for `text`, matched anywhere in `output`; the site in group 1 and 2.
bool findReport(const std::string& output, const std::string& text, std::smatch* match = nullptr);
// A redirected report ends the output: one empty line above it, nothing after it.
void expectTranscriptEndsWithReport(const std::string& output, const std::string& text);
// The offset of the report's site, empty where there is no such report.
std::string offsetOf(const std::string& output, const std::string& text);

// Whether this machine lets a test mount a small file system of its own: root,
// and unshare -m with tmpfs mounts.
bool canMountPrivately();

#define REQUIRE_PRIVATE_MOUNTS()                                                         \
    if (!canMountPrivately())                                                            \
    GTEST_SKIP() << "needs root and unshare -m with tmpfs mounts to build a small file " \
                    "system"

// Runs `inner` (sh code, with $Z the program) with the current directory on a
// 16 KiB tmpfs in a mount namespace of its own; afterwards the file that was
// written there is in dir/saved.
std::string onTinyFileSystem(const TempDir& dir, const std::string& inner);

// The file a normal run of `range` makes.
std::string completeFileOf(const std::string& range);
// The file of a normal run over the widest range, to compare partial files with.
const std::string& completeWidestFile();
// `part` is a proper, non-empty leading part of the widest range's file.
void expectLeadingPart(const std::string& part);

// The index of the first row that contains `text`, -1 where none does.
int rowContaining(const std::vector<std::string>& rows, const std::string& text);

// Waits until the program itself (not a launcher) sits in the wait for input.
bool waitUntilProgramWaits(pid_t pid);

// The program with standard input on a pipe that the test feeds when it likes:
// so that a fault can be set up while the program waits in the dialog, after
// everything it does at start-up.
class PausedRun {
public:
    PausedRun(const std::string& dir, const std::string& launcher);
    ~PausedRun();
    PausedRun(const PausedRun&) = delete;
    PausedRun& operator=(const PausedRun&) = delete;
    pid_t pid() const { return pid_; }

    bool waitUntilWaitingForInput() { return waitUntilProgramWaits(pid_); }
    // Gives the program the first lines and keeps the pipe open for more.
    void feedPart(const std::string& input);
    void feed(const std::string& input);
    int waitForExit();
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
