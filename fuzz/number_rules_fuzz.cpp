// Any entry text: the result is either a value of the target's type or exactly
// one rejection, never both; and the two targets agree on what is no number.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/number_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 255) size = 255;  // an entry holds at most 255 characters
    const std::string_view entry(reinterpret_cast<const char*>(data), size);
    const NumberResult single = parseNumberEntry(entry, NumberTarget::single);
    const NumberResult integer = parseNumberEntry(entry, NumberTarget::integer);

    if (single.rejection == NumberRejection::none) {
        if (!std::isfinite(single.single) || single.integer != 0) std::abort();
    } else if (single.single != 0 || single.integer != 0) {
        std::abort();
    }
    if (integer.rejection == NumberRejection::none) {
        if (integer.single != 0) std::abort();
    } else if (integer.single != 0 || integer.integer != 0) {
        std::abort();
    }
    // Trailing characters and mismatched suffixes do not depend on the target.
    const auto targetFree = [](NumberRejection r) {
        return r == NumberRejection::redo || r == NumberRejection::typeMismatch;
    };
    if (targetFree(single.rejection) != targetFree(integer.rejection)) std::abort();
    // A whole value that fits the integer has the same value in single precision.
    if (integer.rejection == NumberRejection::none && single.rejection == NumberRejection::none &&
        std::fabs(single.single - static_cast<float>(integer.integer)) > 0.51f)
        std::abort();
    return 0;
}
