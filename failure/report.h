#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "failure/failure_site.h"

// The fixed texts of the endings, code page 437.
inline constexpr std::string_view keyPromptText =
    "Beliebige Taste zum Fortsetzen dr\x81"
    "cken";
inline constexpr std::string_view interruptionText = "*Unterbrochen*";
inline constexpr std::string_view versionTooOldText = "DOS 2.10 oder h\x94here Version erforderlich";
inline constexpr std::string_view memoryTooSmallText = "Speicherkapazit\x84t reicht nicht aus";

// A short text built in place, without the heap, so that a report can still be
// made when memory has run out. Text beyond its room is cut off.
struct ReportText {
    std::array<char, 160> bytes{};
    size_t length = 0;
    void append(std::string_view text);
    std::string_view view() const { return {bytes.data(), length}; }
};

// "<catalogue text> in Modul ZEBLORIN an Adresse SSSS:OOOO", no line ends.
ReportText failureReportLine(uint8_t errorNumber, FailureSite site);
