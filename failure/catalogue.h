#pragma once

#include <cstdint>
#include <string_view>

// The text of an error number, code page 437 bytes without a line break. A number
// without a text of its own gets the text of number 255.
std::string_view catalogueText(uint8_t errorNumber);
