#pragma once

// The real binary (or any command) in a real terminal: a detached tmux server of
// its own. Only the terminal tests link it.

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    // Types `text` or presses `key` as above, then waits until the program has
    // read all of it and waits for the next key (or has ended), and the pane shows
    // what it wrote by then: a key never runs together with the next one, and what
    // the pane shows then is the program's whole answer to it.
    void typeAndWait(const std::string& text);
    void pressAndWait(const std::string& key);
    // Waits until the program sits in its wait for a key with none unread, or has
    // ended, and the pane shows what it wrote by then.
    void waitUntilProgramWaits();
    // Waits for the command to end and gives its exit status, or nothing after the
    // timeout; with a timeout of zero, whether it has ended by now.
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
    // Sends `signal` to that program; false, and nothing sent, where there is none
    // (kill of 0 would stop or end the test's own process group).
    bool signalProgram(int signal);
    // The terminal settings (stty -g) of the pane before the command started.
    std::string settingsBefore();
    // The terminal settings after the command ended (read by the wrapper).
    std::string settingsAfter();

private:
    std::string tmux(const std::string& arguments);
    // The newest process of the program below the pane (started directly, from
    // a shell or through script(1)), 0 while there is none.
    int programProcess();
    // Waits until process `pid` has read more than `charactersBefore` bytes and
    // waits for a key with none unread, or has ended; then until the pane is still.
    void waitUntilRead(int pid, long charactersBefore);
    std::string socket_;
    std::string stateDir_;
};

// The years typed on the terminal, each after its question has appeared; false
// when a question did not come.
bool typeYears(TmuxSession& terminal, const std::string& start, const std::string& end);
