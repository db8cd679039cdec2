#include "tests/terminal/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/e2e_support.h"

namespace {

std::string captureCommand(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) throw std::runtime_error("popen failed: " + command);
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
    pclose(pipe);
    return output;
}

// A field of /proc/PID/stat after the command's name: 0 is the state, 1 the parent.
// "" once the process is gone.
std::string statField(int pid, int field) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t name = stat.rfind(") ");
    if (name == std::string::npos) return "";
    std::istringstream rest(stat.substr(name + 2));
    std::string value;
    for (int i = 0; i <= field; ++i) rest >> value;
    return value;
}

bool hasEnded(int pid) {
    const std::string state = statField(pid, 0);
    return state.empty() || state == "Z" || state == "X";
}

// The bytes the process has read so far, by every read it made.
long charactersRead(int pid) {
    const std::string io = readFile("/proc/" + std::to_string(pid) + "/io");
    const size_t at = io.find("rchar: ");
    return at == std::string::npos ? -1 : std::atol(io.c_str() + at + 7);
}

// In read (0), or in ppoll (271) without a time limit (the third argument): a
// limited wait is the key decoder's for the rest of an escape sequence, after
// which the key is still to be answered. And nothing left unread on its standard
// input.
bool waitsForAKey(int pid) {
    const std::string proc = "/proc/" + std::to_string(pid);
    std::istringstream call(readFile(proc + "/syscall"));
    std::string number, fds, count, limit;
    call >> number >> fds >> count >> limit;
    if (number != "0" && !(number == "271" && limit == "0x0")) return false;
    const int keyboard = open((proc + "/fd/0").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (keyboard < 0) return false;
    int unread = -1;
    const bool asked = ioctl(keyboard, FIONREAD, &unread) == 0;
    close(keyboard);
    return asked && unread == 0;
}

}  // namespace

TmuxSession::TmuxSession(const std::string& dir, const std::string& command, int columns, int rows) {
    static std::atomic<int> counter{0};
    socket_ = "zeblorin-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    char pattern[] = "/tmp/zeblorin-tmux-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    stateDir_ = pattern;
    // The wrapper records the terminal's settings before and after the command and
    // the command's exit status, so a test can see what the run left behind.
    // It outlives the command's own endings: an interrupt key sent to the whole job
    // and a hang-up are the command's to answer. Its last sleep is the pane's
    // process itself, so that the end of the server ends it.
    std::string script = "trap : INT HUP; cd " + shellQuote(dir) + "; stty -g > " + shellQuote(stateDir_ + "/before") +
                         "; " + command + "; echo $? > " + shellQuote(stateDir_ + "/status.tmp") + "; stty -g > " +
                         shellQuote(stateDir_ + "/after") + "; mv " + shellQuote(stateDir_ + "/status.tmp") + " " +
                         shellQuote(stateDir_ + "/status") + "; exec sleep 600";
    writeFile(stateDir_ + "/run.sh", script);
    // The status line is off from the start, so the pane has all the rows at once.
    writeFile(stateDir_ + "/tmux.conf", "set -g status off\nset -g escape-time 0\nset -g history-limit 20000\n");
    tmux("-f " + shellQuote(stateDir_ + "/tmux.conf") + " new-session -d -x " + std::to_string(columns) + " -y " +
         std::to_string(rows) + " -e TERM=xterm-256color -e LANG=C.UTF-8 -e LC_ALL=C.UTF-8 " +
         shellQuote("sh " + stateDir_ + "/run.sh"));
}

TmuxSession::~TmuxSession() {
    tmux("kill-server");
    std::error_code ignored;
    std::filesystem::remove_all(stateDir_, ignored);
}

std::string TmuxSession::tmux(const std::string& arguments) {
    return captureCommand("tmux -L " + socket_ + " " + arguments + " 2>/dev/null");
}

void TmuxSession::type(const std::string& text) { tmux("send-keys -t 0 -l " + shellQuote(text)); }

void TmuxSession::press(const std::string& key) { tmux("send-keys -t 0 " + key); }

std::vector<std::string> TmuxSession::history() {
    std::vector<std::string> lines;
    std::istringstream in(tmux("capture-pane -p -S - -t 0"));
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> TmuxSession::rows() {
    std::string text = tmux("capture-pane -p -t 0");
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::pair<int, int> TmuxSession::cursor() {
    std::istringstream in(tmux("display -p -t 0 '#{cursor_y} #{cursor_x}'"));
    int y = -1, x = -1;
    in >> y >> x;
    return {y + 1, x + 1};
}

std::string TmuxSession::display(const std::string& format) {
    std::string text = tmux("display -p -t 0 " + shellQuote(format));
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

bool TmuxSession::waitForText(const std::string& text, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (tmux("capture-pane -p -t 0").find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void TmuxSession::waitUntilQuiet(std::chrono::milliseconds quiet) {
    // The rows and the cursor in one look.
    const auto look = [&] { return tmux("capture-pane -p -t 0 \\; display -p -t 0 '#{cursor_y} #{cursor_x}'"); };
    const auto pause = std::min(quiet / 2, std::chrono::milliseconds(30));
    std::string last = look();
    auto stableSince = std::chrono::steady_clock::now();
    auto deadline = stableSince + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(pause);
        std::string now = look();
        if (now != last) {
            last = now;
            stableSince = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - stableSince >= quiet) {
            return;
        }
    }
}

std::optional<int> TmuxSession::waitForExit(std::chrono::milliseconds timeout) {
    if (!waitFor([&] { return fileExists(stateDir_ + "/status"); }, timeout)) return std::nullopt;
    return std::atoi(readFile(stateDir_ + "/status").c_str());
}

int TmuxSession::programProcess() {
    const int pane = std::atoi(display("#{pane_pid}").c_str());
    std::error_code ignored;
    const auto binary = std::filesystem::canonical(zeblorinBinary, ignored);
    int newest = 0;
    // Processes come and go while the list is read; one that is gone is no match.
    std::error_code listing;
    for (std::filesystem::directory_iterator entry("/proc", listing), end; !listing && entry != end;
         entry.increment(listing)) {
        const int pid = std::atoi(entry->path().filename().c_str());
        if (pid <= newest || std::filesystem::read_symlink(entry->path() / "exe", ignored) != binary) continue;
        for (int parent = pid; parent > 1; parent = std::atoi(statField(parent, 1).c_str())) {
            if (parent == pane) {
                newest = pid;
                break;
            }
        }
    }
    return newest;
}

void TmuxSession::waitUntilRead(int pid, long charactersBefore) {
    if (pid != 0) {
        waitFor([&] { return hasEnded(pid) || (charactersRead(pid) > charactersBefore && waitsForAKey(pid)); });
    }
    // What the program wrote before its wait is in the terminal; the pane shows it
    // as soon as tmux has read it, which the next few looks see.
    waitUntilQuiet(std::chrono::milliseconds(30));
}

void TmuxSession::typeAndWait(const std::string& text) {
    const int pid = programProcess();
    const long before = charactersRead(pid);
    type(text);
    waitUntilRead(pid, before);
}

void TmuxSession::pressAndWait(const std::string& key) {
    const int pid = programProcess();
    const long before = charactersRead(pid);
    press(key);
    waitUntilRead(pid, before);
}

void TmuxSession::waitUntilProgramWaits() { waitUntilRead(programProcess(), -1); }

std::string TmuxSession::settingsBefore() { return readFile(stateDir_ + "/before"); }

std::string TmuxSession::settingsAfter() { return readFile(stateDir_ + "/after"); }

void TmuxSession::resize(int columns, int rows) {
    tmux("resize-window -t 0 -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

void TmuxSession::closeWindow() { tmux("kill-pane -t 0"); }

std::string TmuxSession::rowsWithAttributes() { return tmux("capture-pane -e -p -t 0"); }

int TmuxSession::programPid() {
    // The pane runs sh with the wrapper script; the command's shell is its child.
    const std::string wrapper = display("#{pane_pid}");
    return std::atoi(captureCommand("pgrep -n -P \"$(pgrep -n -P " + wrapper + ")\" 2>/dev/null").c_str());
}

bool TmuxSession::signalProgram(int signal) {
    const int pid = programPid();
    return pid > 0 && kill(pid, signal) == 0;
}

bool typeYears(TmuxSession& terminal, const std::string& start, const std::string& end) {
    if (!terminal.waitForText("Startjahr")) return false;
    terminal.type(start);
    terminal.press("Enter");
    if (!terminal.waitForText("Endjahr")) return false;
    terminal.type(end);
    terminal.press("Enter");
    return true;
}
