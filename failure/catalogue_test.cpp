/*
 * Pins the lookup from error number to text: exact code page 437 bytes, the fallback, and texts
 * that differ between known numbers.
 */
#include "failure/catalogue.h"

#include <gtest/gtest.h>

TEST(Catalogue, GivesTheTextsInCodePage437) {
    EXPECT_EQ(catalogueText(7), "Speicherkapazit\x84t reicht nicht aus");
    EXPECT_EQ(catalogueText(14), "Platz f\x81r Zeichenkette nicht ausreichend");
    EXPECT_EQ(catalogueText(57), "Ger\x84te-E/A-Fehler");
    EXPECT_EQ(catalogueText(61), "Diskette/Festplatte voll");
    EXPECT_EQ(catalogueText(68), "Ger\x84t nicht verf\x81gbar");
    EXPECT_EQ(catalogueText(75), "Pfad-/Datei-Zugriffsfehler");
    EXPECT_EQ(catalogueText(76), "Pfad nicht gefunden");
}

TEST(Catalogue, NumbersWithoutATextGetTheTextOf255) {
    // Takes in 0 and the direct neighbours of numbers that have a text, such as 6 and 8 around 7.
    for (int number : {0, 1, 6, 8, 60, 63, 77, 254}) {
        EXPECT_EQ(catalogueText(static_cast<uint8_t>(number)), "Fehler kann nicht ausgegeben werden") << number;
    }
    EXPECT_EQ(catalogueText(255), "Fehler kann nicht ausgegeben werden");
}

TEST(Catalogue, EveryKnownNumberHasItsOwnText) {
    // Kept by hand, so a new catalogue entry is covered only once added here; 255 stays out
    // because the first check compares against its text.
    const int known[] = {7, 14, 25, 57, 61, 62, 67, 68, 70, 71, 72, 75, 76};
    for (int a : known) {
        EXPECT_NE(catalogueText(static_cast<uint8_t>(a)), catalogueText(255)) << a;
        for (int b : known) {
            if (a != b) {
                EXPECT_NE(catalogueText(static_cast<uint8_t>(a)), catalogueText(static_cast<uint8_t>(b)));
            }
        }
    }
}
