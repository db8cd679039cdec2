#include "console/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

NumberText numberText(float value) {
    NumberText text;
    text.append(value < 0 ? "-" : " ");
    double magnitude = std::fabs(static_cast<double>(value));
    char digits[24];
    if (magnitude < 1e7 && magnitude == std::floor(magnitude)) {
        // The years of the listing: plain digits, without the cost of printf's
        // floating-point formatting for every line.
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long>(magnitude)).ptr;
        text.append(std::string_view(digits, static_cast<size_t>(end - digits)));
    } else {
        (void)std::snprintf(digits, sizeof digits, "%.7G", magnitude);
        text.append(digits);
    }
    text.append(" ");
    return text;
}

NumberText formattedText(float value) {
    // To the nearest whole number, halves away from zero; exact for every float,
    // whose few bits leave the sum with 0.5 unrounded.
    const double magnitude = std::fabs(static_cast<double>(value)) + 0.5;
    const auto whole = static_cast<long>(value < 0 ? -std::floor(magnitude) : std::floor(magnitude));
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, whole).ptr;
    const std::string_view shown(digits, static_cast<size_t>(end - digits));
    NumberText text;
    if (shown.size() == 1) text.append(" ");
    if (shown.size() > 2) text.append("%");  // wider than the field: all the digits, behind a "%"
    text.append(shown);
    text.append(".");
    return text;
}
