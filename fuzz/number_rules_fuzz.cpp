// Any entry text: the result is either a value of the target's type or exactly
// one rejection, never both; the two targets agree on what is no number; and the
// answer does not change under what the rules say makes no difference (blanks and
// tabs anywhere, the case of letters), nor disagree with a plain reading of the
// simplest entries (a run of digits).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/number_rules.h"
#include "fuzz/fuzz_check.h"

namespace {

// The bytes of an input that are read: eight that place blanks and tabs, then the entry,
// which holds at most 255 characters.
constexpr size_t longestInput = 8 + 255;

bool same(const NumberResult& a, const NumberResult& b) {
    // Compared as values: -0 and 0 are the same answer.
    return a.rejection == b.rejection && a.single == b.single && a.integer == b.integer;
}

void checkShape(const NumberResult& single, const NumberResult& integer) {
    if (single.rejection == NumberRejection::none)
        FUZZ_CHECK(std::isfinite(single.single) && single.integer == 0);
    else
        FUZZ_CHECK(single.single == 0 && single.integer == 0);
    if (integer.rejection == NumberRejection::none)
        FUZZ_CHECK(integer.single == 0);
    else
        FUZZ_CHECK(integer.single == 0 && integer.integer == 0);

    // Trailing characters and mismatched suffixes do not depend on the target.
    const auto targetFree = [](NumberRejection r) {
        return r == NumberRejection::redo || r == NumberRejection::typeMismatch;
    };
    FUZZ_CHECK(targetFree(single.rejection) == targetFree(integer.rejection));
    // Every 16-bit value is a single-precision value too.
    if (integer.rejection == NumberRejection::none) FUZZ_CHECK(single.rejection == NumberRejection::none);
    // A whole value that fits the integer has the same value in single precision, and a
    // single value safely inside the integer's range is an integer value, the nearest one.
    if (integer.rejection == NumberRejection::none)
        FUZZ_CHECK(std::fabs(single.single - static_cast<float>(integer.integer)) <= 0.51f);
    if (single.rejection == NumberRejection::none && single.single > -32768.49f && single.single < 32767.49f)
        FUZZ_CHECK(integer.rejection == NumberRejection::none);
}

std::string upperCased(std::string_view entry) {
    std::string text(entry);
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The entry with a blank or a tab put in before every byte whose bit in `mask` is set.
std::string spaced(std::string_view entry, uint64_t mask, bool tabs) {
    std::string text;
    for (size_t i = 0; i < entry.size(); ++i) {
        if (i < 64 && (mask >> i & 1) != 0) text += tabs ? '\t' : ' ';
        text += entry[i];
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size = std::min(size, longestInput);
    uint64_t mask = 0;
    for (size_t i = 0; i < 8 && i < size; ++i) mask = mask << 8 | data[i];
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    // The first bytes also serve as the entry, so that short inputs still give entries.
    std::string_view entry = size > 8 ? raw.substr(8) : raw;

    const NumberResult single = parseNumberEntry(entry, NumberTarget::single);
    const NumberResult integer = parseNumberEntry(entry, NumberTarget::integer);
    checkShape(single, integer);

    // Blanks and tabs count nowhere; letters count in either case.
    for (const std::string& variant : {spaced(entry, mask, false), spaced(entry, ~mask, true), upperCased(entry)}) {
        FUZZ_CHECK(same(parseNumberEntry(variant, NumberTarget::single), single));
        FUZZ_CHECK(same(parseNumberEntry(variant, NumberTarget::integer), integer));
    }

    // A comma is never part of a number.
    const std::string withComma = std::string(entry) + ",";
    FUZZ_CHECK(parseNumberEntry(withComma, NumberTarget::single).rejection == NumberRejection::redo);
    FUZZ_CHECK(parseNumberEntry(withComma, NumberTarget::integer).rejection == NumberRejection::redo);

    // "!" and "#" change no value: after an entry without a suffix they give the same
    // answer; after one with a suffix, the second suffix is left over.
    for (const char* suffix : {"!", "#"}) {
        const std::string withSuffix = std::string(entry) + suffix;
        const NumberResult s = parseNumberEntry(withSuffix, NumberTarget::single);
        const NumberResult n = parseNumberEntry(withSuffix, NumberTarget::integer);
        FUZZ_CHECK(same(s, single) || s.rejection == NumberRejection::redo);
        FUZZ_CHECK(same(n, integer) || n.rejection == NumberRejection::redo);
        FUZZ_CHECK((s.rejection == NumberRejection::redo) == (n.rejection == NumberRejection::redo));
    }

    // A minus before a decimal number that is a value negates the value exactly.
    std::string blankFree;
    for (char c : entry)
        if (c != ' ' && c != '\t') blankFree += c;
    if (!blankFree.empty() && ((blankFree[0] >= '0' && blankFree[0] <= '9') || blankFree[0] == '.')) {
        const std::string negated = "-" + std::string(entry);
        if (single.rejection == NumberRejection::none) {
            const NumberResult s = parseNumberEntry(negated, NumberTarget::single);
            FUZZ_CHECK(s.rejection == NumberRejection::none && s.single == -single.single);
        }
        if (integer.rejection == NumberRejection::none) {
            const NumberResult n = parseNumberEntry(negated, NumberTarget::integer);
            FUZZ_CHECK(n.rejection == NumberRejection::none && n.integer == -integer.integer);
        }
    }

    // A short run of digits is the number it reads as.
    if (!blankFree.empty() && blankFree.size() <= 9 && blankFree.find_first_not_of("0123456789") == std::string::npos) {
        const long value = std::strtol(blankFree.c_str(), nullptr, 10);
        FUZZ_CHECK(single.rejection == NumberRejection::none);
        FUZZ_CHECK(single.single == std::strtof(blankFree.c_str(), nullptr));
        if (value <= 32767)
            FUZZ_CHECK(integer.rejection == NumberRejection::none && integer.integer == value);
        else
            FUZZ_CHECK(integer.rejection == NumberRejection::overflow);
    }
    return 0;
}
