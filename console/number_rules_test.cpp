#include "console/number_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// What one target makes of an entry: a value, or one rejection.
struct Outcome {
    NumberRejection rejection;
    double value;  // exact for every float and 16-bit value
};

constexpr Outcome gives(double value) { return {NumberRejection::none, value}; }
constexpr Outcome redo{NumberRejection::redo, 0};
constexpr Outcome overflow{NumberRejection::overflow, 0};
constexpr Outcome mismatch{NumberRejection::typeMismatch, 0};

struct Case {
    std::string_view entry;
    Outcome asSingle;
    Outcome asInteger;
};

// Halfway points between neighbouring floats, both exact in a double:
// 1 + 2^-24 between 1 and 1 + 2^-23, and 1 + 3 * 2^-24 between 1 + 2^-23 and 1 + 2^-22.
// A decimal a hair away from one of them rounds onto it in a double, and then to the even
// float, which is the wrong one when the hair points to the odd float.
constexpr std::string_view justAboveHalfway = "1.000000059604644775390625001";
constexpr std::string_view justBelowHalfway = "1.000000178813934326171874999";

// clang-format off
const Case cases[] = {
    // Blanks and tabs are ignored anywhere; no digits at all is 0.
    {"", gives(0), gives(0)},
    {"   ", gives(0), gives(0)},
    {"-", gives(0), gives(0)},
    {".", gives(0), gives(0)},
    {"1 9 9 9", gives(1999), gives(1999)},
    {"\t 12 \t", gives(12), gives(12)},
    {"2000 2001", gives(20002001.0f), overflow},
    {"- 2 000", gives(-2000), gives(-2000)},
    {"+7", gives(7), gives(7)},
    {"000000000012", gives(12), gives(12)},

    // Fractions and exponents.
    {"1.9E3", gives(1900), gives(1900)},
    {"1.900", gives(1.9f), gives(2)},
    {"1D3", gives(1000), gives(1000)},
    {"1d-3", gives(0.001f), gives(0)},
    {"1e+3", gives(1000), gives(1000)},
    {"1E", gives(1), gives(1)},
    {"1E-", gives(1), gives(1)},
    {"E5", gives(0), gives(0)},
    {"2099.9", gives(2099.9f), gives(2100)},
    {"1899.99", gives(1899.99f), gives(1900)},
    {"-2000", gives(-2000), gives(-2000)},

    // Characters after the number.
    {"abc", redo, redo},
    {"1900,5", redo, redo},
    {"1.2.3", redo, redo},
    {"--5", redo, redo},
    {"1E5E", redo, redo},
    {"12a", redo, redo},
    {"\x84", redo, redo},

    // The integer rounds to nearest, halves to even, on the exact decimal value.
    {"2000.5", gives(2000.5f), gives(2000)},
    {"2001.5", gives(2001.5f), gives(2002)},
    {"1899.5", gives(1899.5f), gives(1900)},
    {"2099.5", gives(2099.5f), gives(2100)},
    {"-2.5", gives(-2.5f), gives(-2)},
    {"0.5", gives(0.5f), gives(0)},
    {"0.05", gives(0.05f), gives(0)},
    {"2000.5000000000000000001", gives(2000.5f), gives(2001)},
    {"32767.4999999999999999999", gives(32767.5f), gives(32767)},
    {"32767.5", gives(32767.5f), overflow},
    {"-32768.5", gives(-32768.5f), gives(-32768)},
    {"-32769", gives(-32769), overflow},
    {"40000", gives(40000), overflow},
    {"3.2767E4", gives(32767), gives(32767)},

    // Single precision: correctly rounded, overflow only where the nearest float would be infinite.
    {"1e39", overflow, overflow},
    {"-1e39", overflow, overflow},
    {"3.4028235e38", gives(0x1.fffffep+127f), overflow},
    {"340282356779733661637539395458142568447", gives(0x1.fffffep+127f), overflow},
    {"340282356779733661637539395458142568448", overflow, overflow},
    {"1.4E-45", gives(0x1p-149f), gives(0)},
    {"1E-46", gives(0), gives(0)},
    {justAboveHalfway, gives(0x1.000002p+0f), gives(1)},
    {justBelowHalfway, gives(0x1.000002p+0f), gives(1)},

    // Exponents of any length saturate.
    {"1E99999999999", overflow, overflow},
    {"1E-99999999999", gives(0), gives(0)},
    {"0E99999999999", gives(0), gives(0)},
    {"1E999999999999999999999999999999", overflow, overflow},

    // Hexadecimal and octal: 16 bits, taken as signed.
    {"&H7FFF", gives(32767), gives(32767)},
    {"&HFFFF", gives(-1), gives(-1)},
    {"&H8000", gives(-32768), gives(-32768)},
    {"&h1f", gives(31), gives(31)},
    {"& H 1 0", gives(16), gives(16)},
    {"&H0000FFFF", gives(-1), gives(-1)},
    {"&H10000", overflow, overflow},
    {"&HFFFFFFFFFFFFFFFFFFFF", overflow, overflow},
    {"&H", gives(0), gives(0)},
    {"&HG", redo, redo},
    {"&O177777", gives(-1), gives(-1)},
    {"&o17", gives(15), gives(15)},
    {"&17", gives(15), gives(15)},
    {"&", gives(0), gives(0)},
    {"&8", redo, redo},
    {"&O200000", overflow, overflow},
    {"-&H10", redo, redo},

    // Suffixes: "!" and "#" after any number, "%" and "&" only after plain whole numbers.
    {"12%", gives(12), gives(12)},
    {"-32768%", gives(-32768), gives(-32768)},
    {"32768%", mismatch, mismatch},
    {"40000%", mismatch, mismatch},
    {"1.5%", mismatch, mismatch},
    {"1.%", mismatch, mismatch},
    {"1E2%", mismatch, mismatch},
    {"1e39%", mismatch, mismatch},
    {"5&", gives(5), gives(5)},
    {"2147483647&", gives(0x1p31f), overflow},
    {"-2147483648&", gives(-0x1p31f), overflow},
    {"2147483648&", mismatch, mismatch},
    {"1.5&", mismatch, mismatch},
    {"1.5!", gives(1.5f), gives(2)},
    {"1.5#", gives(1.5f), gives(2)},
    {"1 %", gives(1), gives(1)},
    {"%", gives(0), gives(0)},
    {"&H1F%", gives(31), gives(31)},
    {"&HFFFF&", gives(-1), gives(-1)},
    {"&H10!", gives(16), gives(16)},
    {"1!!", redo, redo},
    {"1%!", redo, redo},
    {"1.5%x", redo, redo},
};
// clang-format on

void expectOutcome(std::string_view entry, NumberTarget target, const Outcome& expected) {
    const NumberResult result = parseNumberEntry(entry, target);
    EXPECT_EQ(result.rejection, expected.rejection);
    const bool asSingle = target == NumberTarget::single;
    EXPECT_EQ(result.single, asSingle ? static_cast<float>(expected.value) : 0.0f);
    EXPECT_EQ(result.integer, asSingle ? 0 : static_cast<int16_t>(expected.value));
}

TEST(NumberRules, Table) {
    for (const Case& c : cases) {
        SCOPED_TRACE("entry \"" + std::string(c.entry) + "\"");
        {
            SCOPED_TRACE("as single");
            expectOutcome(c.entry, NumberTarget::single, c.asSingle);
        }
        {
            SCOPED_TRACE("as integer");
            expectOutcome(c.entry, NumberTarget::integer, c.asInteger);
        }
    }
}

// The halfway examples above are only worth their place if rounding through a double really
// lands elsewhere.
TEST(NumberRules, HalfwayExamplesDefeatRoundingThroughADouble) {
    for (std::string_view entry : {justAboveHalfway, justBelowHalfway}) {
        SCOPED_TRACE(std::string(entry));
        const double nearestDouble = std::strtod(std::string(entry).c_str(), nullptr);
        const float viaDouble = static_cast<float>(nearestDouble);
        EXPECT_NE(viaDouble, parseNumberEntry(entry, NumberTarget::single).single);
    }
}

// Entries as long as the entry line allows: the digit count alone must not decide the size.
TEST(NumberRules, FullLengthEntries) {
    expectOutcome(std::string(254, '0') + "7", NumberTarget::integer, gives(7));
    expectOutcome(std::string(254, ' ') + "7", NumberTarget::integer, gives(7));
    expectOutcome("1" + std::string(254, '0'), NumberTarget::single, overflow);
    expectOutcome("0." + std::string(252, '0') + "1", NumberTarget::single, gives(0));
    expectOutcome("1" + std::string(250, '0') + "E-250", NumberTarget::integer, gives(1));
}

}  // namespace
