#pragma once

// Helpers for the end-to-end tests: a scratch folder, the real binary run on pipes
// and files, and the real binary in a real 80 x 25 terminal (tmux).

#include <chrono>
#include <optional>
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
// captured (standard error goes to the test's own). Environment as the test's,
// plus TERM=dumb-free defaults of the caller.
RunResult runShell(const std::string& dir, const std::string& command, const std::string& input);

// Runs the program itself in `dir` with `input` on standard input.
RunResult runProgram(const std::string& dir, const std::string& input);

// The program (or any command) in a detached tmux server of its own, on an 80 x 25
// pane with the status line off. The command runs through /bin/sh in `dir`; its
// exit status is recorded when it ends.
class TmuxSession {
public:
    TmuxSession(const std::string& dir, const std::string& command, int columns = 80, int rows = 25);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    void type(const std::string& text);  // literal UTF-8 text
    void press(const std::string& key);  // a tmux key name: Enter, BSpace, Left, C-c, ...
    std::vector<std::string> rows();     // the pane's rows, trailing blanks removed
    std::vector<std::string> history();  // the scrollback and the rows, oldest first
    std::pair<int, int> cursor();        // 1-based row and column
    // A tmux format about the pane, e.g. "#{cursor_flag}" (1 while the cursor shows)
    // or "#{scroll_region_upper} #{scroll_region_lower}" (0-based rows).
    std::string display(const std::string& format);
    // Waits until `text` appears on the pane; false after the timeout.
    bool waitForText(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Waits until the pane's contents stop changing for a moment.
    void waitUntilQuiet(std::chrono::milliseconds quiet = std::chrono::milliseconds(300));
    // Waits for the command to end and gives its exit status, or nothing after the timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Gives the window a new size, as a user dragging its frame would.
    void resize(int columns, int rows);
    // Closes the window, as a user closing the terminal would: its terminal hangs up.
    void closeWindow();
    // The pane's rows with their colours and attributes as escape sequences.
    std::string rowsWithAttributes();
    // The process id of the newest child of the pane's shell (the program started
    // from an interactive shell in the pane), or 0 while there is none.
    int programPid();
    // The terminal settings (stty -g) of the pane before the command started.
    std::string settingsBefore();
    // The terminal settings after the command ended (read by the wrapper).
    std::string settingsAfter();

private:
    std::string tmux(const std::string& arguments);
    std::string socket_;
    std::string stateDir_;
};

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

// The years typed on the terminal, each after its question has appeared; false
// when a question did not come.
bool typeYears(TmuxSession& terminal, const std::string& start, const std::string& end);
