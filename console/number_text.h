#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

// The texts of writeNumber and writeFormatted, code page 437 bytes, built in
// place: the listing formats three numbers for every line.
struct NumberText {
    std::array<char, 32> bytes{};
    size_t length = 0;
    // The parts of a number's text are a sign, at most 17 digits and a blank.
    void append(std::string_view part) {
        std::copy(part.begin(), part.end(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        length += part.size();
    }
    std::string_view view() const { return {bytes.data(), length}; }
};

// A blank ("-" if negative), the value with at most 7 significant digits, a blank.
NumberText numberText(float value);
// Format "##.": the whole number right-aligned in two positions, then "."; a wider
// number keeps all its digits behind a "%".
NumberText formattedText(float value);
