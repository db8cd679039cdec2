/*
 * Runs tables of inputs through the two steps of the NO87 echo: no87Echo picks the value out of an
 * environment entry, and visibleForm puts question marks in place of bytes a terminal might act
 * on.
 */
#include "failure/startup.h"

#include <gtest/gtest.h>

TEST(StartUp, No87EchoesTheValueWithoutLeadingBlanks) {
    struct Case {
        const char* entry;
        const char* echo;
    };
    const Case cases[] = {
        {"NO87=x", "x"},    {"NO87=  \t Co-Prozessor aus ", "Co-Prozessor aus "},  // trailing blanks stay
        {"NO87=", ""},      {"NO87=   ", ""},
        {"NO87=\t \t", ""}, {"NO87==", "="},
        {"no87=x", ""},  // the name is upper case
        {"NO87X=x", ""},    {"XNO87=x", ""},
        {"NO87", ""},       {"PATH=/bin", ""},
    };
    // The left side is a string_view, so the text is compared, not the pointers.
    for (const Case& c : cases) EXPECT_EQ(no87Echo(c.entry), c.echo) << c.entry;
}

TEST(StartUp, No87IsShownAsTextOnly) {
    struct Case {
        const char* value;
        bool utf8;
        // Each rejected byte gives one '?' and reading resumes at the next byte: C2 9B gives two,
        // C3 28 gives '?' and then '('.
        const char* shown;
    };
    const Case cases[] = {
        {"Co-Prozessor aus", true, "Co-Prozessor aus"},
        {"\x1b]0;Titel\x07x", true, "?]0;Titel?x"},    // a window title
        {"\x1b[?1049h\x1b[8m", true, "?[?1049h?[8m"},  // alternate screen, concealed
        {"\xc2\x9b"
         "2J\x7f\t",
         true, "??2J??"},  // a C1 CSI, DEL, tab
        {"M\xc3\xbcller \xe2\x82\xac", true, "M\xc3\xbcller \xe2\x82\xac"},
        {"\xc3\x28\xe2\x82\xc0\x80\xed\xa0\x80", true, "?(???????"},  // broken, overlong, surrogate
        {"M\xfcller\x9b", false, "M\xfcller?"},
    };
    for (const Case& c : cases) EXPECT_EQ(visibleForm(c.value, c.utf8), c.shown) << c.value;
}
