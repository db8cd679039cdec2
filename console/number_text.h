#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The texts of writeNumber and writeFormatted, code page 437 bytes, built in
// place: the listing formats three numbers for every line.
struct NumberText {
    std::array<char, 32> bytes{};  // a sign, a blank or a "%"; at most 20 digits or "%.7G"; a blank or a "."
    size_t first = 0;              // the text is bytes[first] up to bytes[end]
    size_t end = 0;
    std::string_view view() const { return {bytes.data() + first, end - first}; }
};

// A blank ("-" if negative), the value with at most 7 significant digits, a blank.
NumberText numberText(float value);
// Format "##.": the whole number right-aligned in two positions, then "."; a wider
// number keeps all its digits behind a "%".
NumberText formattedText(float value);
