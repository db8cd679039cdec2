#pragma once

#include <cstdint>
#include <string_view>

// What the number entry makes of an entry's text (code page 437 bytes).

enum class NumberTarget { single, integer };

enum class NumberRejection {
    none,          // the value is valid
    redo,          // characters after the number: "Korrigieren Sie die Eingabe"
    overflow,      // beyond the target's range: "Überlauf" first
    typeMismatch,  // a suffix that does not fit the number: "Unverträgliche Datentypen" first
};

struct NumberResult {
    NumberRejection rejection = NumberRejection::none;
    float single = 0;     // the value when the target is single precision
    int16_t integer = 0;  // the value when the target is the 16-bit integer
};

// Reads entry as a number for target: either no rejection and the target's field holds the
// value, or exactly one rejection and both fields are 0.
NumberResult parseNumberEntry(std::string_view entry, NumberTarget target);
