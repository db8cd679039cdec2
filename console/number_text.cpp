#include "console/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

std::string numberText(float value) {
    std::string text = value < 0 ? "-" : " ";
    double magnitude = std::fabs(static_cast<double>(value));
    char digits[32];
    if (magnitude < 1e7 && magnitude == std::floor(magnitude)) {
        // The years of the listing: plain digits, without the cost of printf's
        // floating-point formatting for every line.
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long>(magnitude)).ptr;
        text.append(digits, end);
    } else {
        (void)std::snprintf(digits, sizeof digits, "%.7G", magnitude);
        text += digits;
    }
    return text + " ";
}

std::string formattedText(float value) {
    // To the nearest whole number, halves away from zero; exact for every float,
    // whose few bits leave the sum with 0.5 unrounded.
    const double magnitude = std::fabs(static_cast<double>(value)) + 0.5;
    const auto whole = static_cast<long>(value < 0 ? -std::floor(magnitude) : std::floor(magnitude));
    // Built in place: the listing formats two of these for every line.
    char text[32];
    char* digits = text + 1;
    char* end = std::to_chars(digits, text + sizeof text - 1, whole).ptr;
    const auto width = end - digits;
    *end++ = '.';
    if (width > 2) {
        text[0] = '%';  // wider than the field: all the digits, behind a "%"
        return std::string(text, end);
    }
    if (width == 1) text[0] = ' ';
    return std::string(width == 1 ? text : digits, end);
}
