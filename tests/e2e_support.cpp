/*
 * Runs shell commands in a chosen folder for the end-to-end tests and works out the holidays they
 * expect. A run keeps its input and output in a scratch folder of its own, and hands back the
 * decoded status with the captured bytes. The holidays are fixed day offsets from a computed
 * Easter Sunday, so they owe nothing to the program under test.
 */
#include "tests/e2e_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

// The shell itself turns a command's death by signal n into exit status 128 + n, so either branch
// gives 143 for SIGTERM. The -1 of a failed std::system matches neither test and stays -1.
int decodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

TempDir::TempDir() {
    char pattern[] = "/tmp/zeblorin-e2e-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    path = pattern;
    // mkdtemp grants access to the owner alone; a test that runs the program as another user needs
    // to get through this folder.
    std::filesystem::permissions(path, std::filesystem::perms::all);
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may leave the folder read-only or mounted over; make it removable first.
    // Whatever that finds to do or not, the removal below is tried all the same.
    [[maybe_unused]] int status = std::system(
        ("umount -l " + shellQuote(path) + "/* 2>/dev/null; chmod -R u+rwx " + shellQuote(path) + " 2>/dev/null")
            .c_str());
    // With the error_code overload, a failed removal does not throw out of the destructor.
    std::filesystem::remove_all(path, ignored);
}

// A file that cannot be opened reads as "", which polling callers take as "not there yet".
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// symlink_status does not follow links, so a dangling link counts as existing.
bool fileExists(const std::string& path) {
    return std::filesystem::symlink_status(path).type() != std::filesystem::file_type::not_found;
}

std::string shellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        // A quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

RunResult runShell(const std::string& dir, const std::string& command, const std::string& input) {
    TempDir io;
    writeFile(io.file("in"), input);
    // The parentheses put a whole list such as "ulimit -f 40; program" under the redirections. The
    // files lie outside `dir`, so a test can still check that `dir` stayed empty.
    std::string full = "cd " + shellQuote(dir) + " && (" + command + ") <" + shellQuote(io.file("in")) + " >" +
                       shellQuote(io.file("out"));
    RunResult result;
    result.exitCode = decodeStatus(std::system(full.c_str()));
    result.output = readFile(io.file("out"));
    return result;
}

RunResult runProgram(const std::string& dir, const std::string& input) {
    return runShell(dir, shellQuote(zeblorinBinary), input);
}

bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// For 2024, h = 4, l = 5 and m = 0, so 123 / 31 = 3 and 123 % 31 + 1 = 31: 31 March.
std::pair<int, int> gregorianEaster(int year) {
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
    return {(h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1};
}

std::pair<int, int> addDays(std::pair<int, int> date, int offset) {
    // Indexed by month, with lengths for March to June only. Easter falls between 22 March and 25
    // April, so offsets -2 to 50 stay inside. 31 March + 39 is day 70, less 31 and 30: 9 May.
    const int monthLength[] = {0, 0, 0, 31, 30, 31, 30};
    auto [month, day] = date;
    day += offset;
    while (day > monthLength[month]) day -= monthLength[month++];
    while (day < 1) day += monthLength[--month];
    return {month, day};
}

std::vector<Holiday> holidaysOf(int from, int to) {
    const char* names[] = {"Karfreitag", "Ostern", "Ostermontag", "Auffahrt", "Pfingsten", "Pfingstmontag"};
    const int offsets[] = {-2, 0, 1, 39, 49, 50};
    std::vector<Holiday> holidays;
    for (int year = from; year <= to; ++year) {
        for (int k = 0; k < 6; ++k) {
            const auto [month, day] = addDays(gregorianEaster(year), offsets[k]);
            holidays.push_back({year, month, day, names[k]});
        }
    }
    return holidays;
}
