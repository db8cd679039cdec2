/*
 * Runs tables of floats through both formatters and compares each finished text, blanks included,
 * with a literal.
 */
#include "console/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Whole values below 10^7 take the digit loop; 1.5 and 12345678 go through "%.7G", which rounds
// the latter to 1.234568E+07.
TEST(NumberText, NumberTextHasABlankOrSignAndATrailingBlank) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {2024.0f, " 2024 "},
        {0.0f, " 0 "},
        {-3.0f, "-3 "},
        {1.5f, " 1.5 "},
        {-0.25f, "-0.25 "},
        {1234567.0f, " 1234567 "},
        {12345678.0f, " 1.234568E+07 "},
        {1.0f / 3.0f, " 0.3333333 "},
    };
    for (const auto& c : cases) EXPECT_EQ(numberText(c.value).view(), c.text) << c.value;
}

// The sign counts towards the width: -5 fills both positions, -15 needs three and gets the "%".
// -0.4 rounds to 0 and loses its sign.
TEST(NumberText, FormattedTextIsTwoPositionsAndAPoint) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {3.0f, " 3."},     {29.0f, "29."},    {0.0f, " 0."},  {-5.0f, "-5."}, {4.6f, " 5."},
        {100.0f, "%100."}, {-15.0f, "%-15."}, {-0.4f, " 0."}, {31.5f, "32."}, {1900.0f, "%1900."},
    };
    for (const auto& c : cases) EXPECT_EQ(formattedText(c.value).view(), c.text) << c.value;
}

}  // namespace
