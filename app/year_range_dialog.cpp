#include "app/year_range_dialog.h"

#include <cmath>

#include "console/console_input.h"
#include "console/console_output.h"

namespace {

constexpr float firstYear = 1900.0f;
constexpr float lastYear = 2099.0f;
constexpr int16_t firstYearInteger = 1900;
constexpr int16_t lastYearInteger = 2099;

// Code page 437: 0x84 is "ä".
constexpr std::string_view title = "Osternabh\x84ngige Feiertage";
constexpr std::string_view underline = "-------------------------";
constexpr std::string_view startPrompt = "Startjahr (zwischen 1900 und 2099) ";
constexpr std::string_view endPrompt = "Endjahr   (zwischen 1900 und 2099) ";

}  // namespace

// A number out of range sounds the bell and starts the whole dialog again from
// a cleared screen, start year included; with the bell of the new pass that
// makes two. An entry that is no number at all is the number entry's business:
// it asks the same question again itself.
YearRange askYearRange() {
    for (;;) {
        clearScreen();
        ringBell();
        setCursor(2, 5);
        writeText(title, true);
        setCursor(3, 5);
        writeText(underline, true);

        setCursor(5, 5);
        const float start = std::floor(readSingle(startPrompt));
        if (start < firstYear || start > lastYear) {
            ringBell();
            continue;
        }

        setCursor(6, 5);
        const int16_t end = readInteger(endPrompt);
        if (end < firstYearInteger || end > lastYearInteger || static_cast<float>(end) < start) {
            ringBell();
            continue;
        }
        return {start, end};
    }
}
