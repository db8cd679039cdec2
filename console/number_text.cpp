#include "console/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The decimal digits of `whole`, written back to front so that they end right
// before `end`; gives where they begin. The listing's numbers have one to four
// digits, and written this way their length needs no measuring first.
char* digitsEndingAt(char* end, unsigned long whole) {
    do {
        *--end = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    return end;
}

}  // namespace

// Both texts are built in one array. A whole number is built back to front from
// the closing byte at the array's end, its digits and then the sign, the blank or
// the "%" before them; printf's form of any other value front to back.

NumberText numberText(float value) {
    NumberText text;
    char* const start = text.bytes.data();
    const char sign = value < 0 ? '-' : ' ';
    const double magnitude = std::fabs(static_cast<double>(value));
    // The conversion cuts a fraction off: a number below 10^7 that comes back from
    // it unchanged is whole.
    const auto whole = magnitude < 1e7 ? static_cast<unsigned long>(magnitude) : 0;
    if (magnitude < 1e7 && static_cast<double>(whole) == magnitude) {
        // The years of the listing: plain digits, without the cost of printf's
        // floating-point formatting for every line.
        char* const close = start + text.bytes.size() - 1;
        *close = ' ';
        char* const first = digitsEndingAt(close, whole) - 1;
        *first = sign;
        text.first = static_cast<size_t>(first - start);
        text.end = text.bytes.size();
        return text;
    }
    start[0] = sign;
    char* end = start + 1;
    (void)std::snprintf(end, text.bytes.size() - 2, "%.7G", magnitude);  // room for the closing blank
    end += std::strlen(end);
    *end++ = ' ';
    text.end = static_cast<size_t>(end - start);
    return text;
}

NumberText formattedText(float value) {
    // To the nearest whole number, halves away from zero; exact for every float,
    // whose few bits leave the sum with 0.5 unrounded. The sum is positive, so the
    // conversion, which cuts the fraction off, takes its floor.
    const double magnitude = std::fabs(static_cast<double>(value)) + 0.5;
    const auto whole = static_cast<unsigned long>(magnitude);
    NumberText text;
    char* const start = text.bytes.data();
    char* const point = start + text.bytes.size() - 1;
    *point = '.';
    char* first = digitsEndingAt(point, whole);
    if (value < 0 && whole != 0) *--first = '-';
    // One digit stands behind a blank, two fill the field, more stand behind a "%".
    const auto width = point - first;
    if (width != 2) *--first = width > 2 ? '%' : ' ';
    text.first = static_cast<size_t>(first - start);
    text.end = text.bytes.size();
    return text;
}
