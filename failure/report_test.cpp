/*
 * Tests the report line as a whole, the cut at the buffer's end, and the arithmetic that turns
 * addresses into a segment and offset.
 */
#include "failure/report.h"

#include <gtest/gtest.h>

#include <string>

TEST(Report, LineHasTextModuleAndSiteInUpperCaseHex) {
    EXPECT_EQ(failureReportLine(61, {0x1A2F, 0x03C1}).view(),
              "Diskette/Festplatte voll in Modul ZEBLORIN an Adresse 1A2F:03C1");
    EXPECT_EQ(failureReportLine(76, {0x0000, 0xBEEF}).view(),
              "Pfad nicht gefunden in Modul ZEBLORIN an Adresse 0000:BEEF");
    // 200 is not among the listed error numbers, so this row covers the catalogue's fallback text.
    EXPECT_EQ(failureReportLine(200, {0x00AB, 0x0007}).view(),
              "Fehler kann nicht ausgegeben werden in Modul ZEBLORIN an Adresse 00AB:0007");
}

TEST(Report, TheLongestLineFitsOneScreenRow) {
    EXPECT_EQ(failureReportLine(14, {0xFFFF, 0xFFFF}).view(),
              "Platz f\x81r Zeichenkette nicht ausreichend in Modul ZEBLORIN an Adresse FFFF:FFFF");
    // The line takes 79 bytes: 40 of text, 30 of fixed words and 9 of site. Code page 437 uses one
    // byte per character, so bytes equal columns.
    EXPECT_LT(failureReportLine(14, {0xFFFF, 0xFFFF}).length, 80u);
}

TEST(Report, TextIsCutAtItsRoomInsteadOfOverflowing) {
    ReportText text;
    const std::string longText(500, 'x');
    text.append(longText);
    EXPECT_EQ(text.length, text.bytes.size());
}

TEST(FailureSite, SegmentIsTheLoadBaseInParagraphsAndOffsetTheDistance) {
    FailureSite site = failureSiteFrom(0x55d47f5a1a2f0, 0x55d47f5a1a6b1);
    EXPECT_EQ(site.segment, 0x1A2F);  // low 16 bits of 0x55d47f5a1a2f0 >> 4
    // 0x55d47f5a1a6b1 - 0x55d47f5a1a2f0 = 0x3C1.
    EXPECT_EQ(site.offset, 0x03C1);
    // Offsets beyond 64 KiB keep their low 16 bits.
    EXPECT_EQ(failureSiteFrom(0x400000, 0x4123AB).offset, 0x23AB);
}

TEST(FailureSite, SameReturnAddressSameSiteDifferentAddressDifferentOffset) {
    // Stack addresses serve here because only their distance matters: two neighbouring ints lie
    // far less than 64 KiB apart, so their low 16 bits differ.
    int here = 0, there = 0;
    FailureSite a = failureSiteOf(&here);
    FailureSite b = failureSiteOf(&here);
    FailureSite c = failureSiteOf(&there);
    EXPECT_EQ(a.segment, b.segment);
    EXPECT_EQ(a.offset, b.offset);
    EXPECT_EQ(a.segment, c.segment);
    EXPECT_NE(a.offset, c.offset);
}
