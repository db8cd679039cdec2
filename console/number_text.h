#pragma once

#include <string>

// The texts of writeNumber and writeFormatted, code page 437 bytes.

// A blank ("-" if negative), the value with at most 7 significant digits, a blank.
std::string numberText(float value);
// Format "##.": the whole number right-aligned in two positions, then "."; a wider
// number keeps all its digits behind a "%".
std::string formattedText(float value);
