#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
// tracing them for coverage would only slow the run down. Kept out of line: inlined
// into a traced function, the code would be traced after all.
#define FUZZ_UNTRACED __attribute__((no_sanitize("coverage"), noinline))

// A state the checking code must never reach.
#define FUZZ_FAIL(what)                                                                   \
    do {                                                                                  \
        std::fprintf(stderr, "invariant broken: %s (%s:%d)\n", what, __FILE__, __LINE__); \
        std::abort();                                                                     \
    } while (0)

// Whether `count` bytes at `a` and at `b` are the same, compared eight at a time. The
// checks compare many short runs of bytes: a call to memcmp, which the sanitizers
// intercept, costs more than the comparing, and so do the sanitizers' checks of each
// load here. The loads lie within what the callers pass, whole rows of cells or the
// bytes of a string, so those checks are left out, and so is tracing.
#define FUZZ_UNCHECKED __attribute__((no_sanitize("coverage", "address", "undefined"), noinline))
FUZZ_UNCHECKED inline bool sameBytes(const void* a, const void* b, size_t count) {
    const auto* left = static_cast<const unsigned char*>(a);
    const auto* right = static_cast<const unsigned char*>(b);
    uint64_t differences = 0;
    size_t at = 0;
    for (; at + 8 <= count; at += 8) {
        uint64_t wordA = 0, wordB = 0;
        std::memcpy(&wordA, left + at, 8);
        std::memcpy(&wordB, right + at, 8);
        differences |= wordA ^ wordB;
    }
    for (; at < count; ++at) differences |= left[at] ^ right[at];
    return differences == 0;
}
