#pragma once

#include <cstdio>
#include <cstdlib>

// An invariant of a fuzz target: reports what broke and aborts, which libFuzzer
// records as a crash with the input that caused it.
#define FUZZ_CHECK(condition)                                                                       \
    do {                                                                                            \
        if (!(condition)) {                                                                         \
            std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                           \
        }                                                                                           \
    } while (0)

// For the checking code of a target: its comparisons are not the program's, and
// tracing them for coverage would only slow the run down.
#define FUZZ_UNTRACED __attribute__((no_sanitize("coverage")))

// A state the checking code must never reach.
#define FUZZ_FAIL(what)                                                                   \
    do {                                                                                  \
        std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", what, __FILE__, __LINE__); \
        std::abort();                                                                     \
    } while (0)
