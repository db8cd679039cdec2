/*
 * Runs no87Echo over entries that match, nearly match or hold only blanks.
 */
#include "failure/no87_echo.h"

#include <gtest/gtest.h>

TEST(No87Echo, No87EchoesTheValueWithoutLeadingBlanks) {
    struct Case {
        const char* entry;
        const char* echo;
    };
    // In "NO87==" only the first equals sign belongs to the prefix, so the second one is echoed.
    const Case cases[] = {
        {"NO87=x", "x"},    {"NO87=  \t Co-Prozessor aus ", "Co-Prozessor aus "},  // trailing blanks stay
        {"NO87=", ""},      {"NO87=   ", ""},
        {"NO87=\t \t", ""}, {"NO87==", "="},
        {"no87=x", ""},  // the name is upper case
        {"NO87X=x", ""},    {"XNO87=x", ""},
        {"NO87", ""},       {"PATH=/bin", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(no87Echo(c.entry), c.echo) << c.entry;
}
