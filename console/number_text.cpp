#include "console/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

// Both texts are built in one array: a leading position for the sign, the blank or
// the "%", the digits behind it, and the closing byte behind them.

NumberText numberText(float value) {
    NumberText text;
    char* const start = text.bytes.data();
    char* const limit = start + text.bytes.size() - 1;  // the closing blank's room
    start[0] = value < 0 ? '-' : ' ';
    double magnitude = std::fabs(static_cast<double>(value));
    char* end = start + 1;
    if (magnitude < 1e7 && magnitude == std::floor(magnitude)) {
        // The years of the listing: plain digits, without the cost of printf's
        // floating-point formatting for every line.
        end = std::to_chars(end, limit, static_cast<long>(magnitude)).ptr;
    } else {
        (void)std::snprintf(end, static_cast<size_t>(limit - end), "%.7G", magnitude);
        end += std::strlen(end);
    }
    *end++ = ' ';
    text.end = static_cast<size_t>(end - start);
    return text;
}

NumberText formattedText(float value) {
    // To the nearest whole number, halves away from zero; exact for every float,
    // whose few bits leave the sum with 0.5 unrounded.
    const double magnitude = std::fabs(static_cast<double>(value)) + 0.5;
    const auto whole = static_cast<long>(value < 0 ? -std::floor(magnitude) : std::floor(magnitude));
    NumberText text;
    char* const start = text.bytes.data();
    char* end = std::to_chars(start + 1, start + text.bytes.size() - 1, whole).ptr;
    const auto width = end - (start + 1);
    *end++ = '.';
    // One digit stands behind a blank, two fill the field, more stand behind a "%".
    start[0] = width > 2 ? '%' : ' ';
    text.first = width == 2 ? 1 : 0;
    text.end = static_cast<size_t>(end - start);
    return text;
}
