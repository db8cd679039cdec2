#pragma once

#include <string>

// The bytes on their way to standard output, collected and written in large pieces.

// The buffer that the renderer and the transcript append to.
std::string& consoleOutputBuffer();
// Whether the buffer should go out now: it has grown to its size (64 KiB), or a
// listing has held it (or, with `screenWaiting`, a screen not yet drawn into it)
// for a quarter of a second.
bool flushIsDue(bool screenWaiting);
// Writes everything pending. A failing write marks the output broken and raises
// the device fault; a broken output swallows what it is given.
void flushOutput();
// Writes what is pending even after standard output has refused a write, and
// ignores the outcome: for the terminal's restore at the end, which a terminal
// that failed once may still take.
void writePendingDespiteRefusal();
// Where the console operation under way was called from, so that a failure
// inside it is reported at that call: each call of a console operation has a
// failure site of its own. The outermost operation counts (readSingle writes its
// prompt through writeText); outside every operation it is null.
const void* consoleCallSite();

// Notes the call of a console operation for as long as the operation runs.
class ConsoleCall {
public:
    explicit ConsoleCall(const void* returnAddress);
    ~ConsoleCall();
    ConsoleCall(const ConsoleCall&) = delete;
    ConsoleCall& operator=(const ConsoleCall&) = delete;

private:
    bool outermost;
};

// Whether standard output has refused a write; nothing more is sent to it then.
bool consoleOutputBroken();
