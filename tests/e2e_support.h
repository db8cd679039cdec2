#pragma once

// Helpers for the end-to-end tests: a scratch folder, the real binary run on pipes
// and files, waiting for a condition, and the holidays computed independently.
// The real terminal (tmux) is tests/terminal/tmux_session.h, for the terminal
// tests alone.

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

inline const std::string zeblorinBinary = ZEBLORIN_BINARY;

// A fresh folder under /tmp, removed with everything in it at the end of the scope.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return path + "/" + name; }
};

std::string readFile(const std::string& path);  // whole file, bytes
void writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
std::string shellQuote(const std::string& text);  // 'text' for /bin/sh
// The lines of a transcript without their LF; a last line without one counts too.
std::vector<std::string> linesOf(const std::string& text);

struct RunResult {
    int exitCode = -1;   // the exit status, or 128 + signal
    std::string output;  // everything the program wrote to standard output
};

// Runs `command` with /bin/sh in `dir`, `input` as standard input, standard output
// captured (standard error goes to the test's own), in the test's own environment.
RunResult runShell(const std::string& dir, const std::string& command, const std::string& input);

// Runs the program itself in `dir` with `input` on standard input.
RunResult runProgram(const std::string& dir, const std::string& input);

// Asks `condition` again and again, a few milliseconds apart, until it holds;
// false once `timeout` has passed without. The timeout is generous: on a busy
// machine a run takes many times what it takes alone, and a test that holds only
// gives the answer sooner.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The holidays of the years `from` to `to`, computed here independently of the
// program (Easter by the anonymous Gregorian algorithm), in the order listed.
struct Holiday {
    int year;
    int month;
    int day;
    std::string name;
};
std::vector<Holiday> holidaysOf(int from, int to);
// Easter Sunday of a year as (month, day), and a date of March to June moved by
// `offset` days within those months.
std::pair<int, int> gregorianEaster(int year);
std::pair<int, int> addDays(std::pair<int, int> date, int offset);
