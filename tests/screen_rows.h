#pragma once

// The rows a run writes, as the screen shows them and the redirected transcript
// writes them: the dialog, the years, the closing instructions. In a namespace of
// their own, so that their names cannot meet the other tests' in one binary.

#include <string>
#include <vector>

namespace screenRows {

using Rows = std::vector<std::string>;

inline const Rows dialog = {
    "",
    "    Osternabh\u00e4ngige Feiertage",
    "    -------------------------",
    "",
};
inline const Rows closing = {
    "",
    "",
    "     W\u00e4hlen Sie in der Agenda <Men\u00fc><Datei><Mischen> und geben Sie",
    "     Ostern.adb als Datei an.",
    "",
    "     Sie k\u00f6nnen Ostern.adb nicht \u00f6ffnen, nur mischen!",
    "",
};
inline const Rows year2024 = {
    "    29. 3. 2024 Karfreitag",
    "    31. 3. 2024 Ostern",
    "     1. 4. 2024 Ostermontag",
    "     9. 5. 2024 Auffahrt",
    "    19. 5. 2024 Pfingsten",
    "    20. 5. 2024 Pfingstmontag",
    "",
};
inline const Rows year2025 = {
    "    18. 4. 2025 Karfreitag",
    "    20. 4. 2025 Ostern",
    "    21. 4. 2025 Ostermontag",
    "    29. 5. 2025 Auffahrt",
    "     8. 6. 2025 Pfingsten",
    "     9. 6. 2025 Pfingstmontag",
    "",
};
// A question's row with the year typed behind it.
inline std::string entryRow(const std::string& prompt, const std::string& year) { return "    " + prompt + year; }
// The questions as they stand behind the indent of their row.
inline const std::string startPrompt = "Startjahr (zwischen 1900 und 2099) ";
inline const std::string endPrompt = "Endjahr   (zwischen 1900 und 2099) ";
inline const std::string banner = "    Ich erstelle OSTERN.ADB...";

// Everything the run writes, row after row, as if the screen never scrolled.
inline Rows allRows(const std::string& from, const std::string& to, const std::vector<Rows>& years) {
    Rows rows = dialog;
    rows.push_back(entryRow(startPrompt, from));
    rows.push_back(entryRow(endPrompt, to));
    for (const std::string& row : {std::string(), banner, std::string()}) rows.push_back(row);
    for (const Rows& year : years) rows.insert(rows.end(), year.begin(), year.end());
    rows.insert(rows.end(), closing.begin(), closing.end());
    return rows;
}

}  // namespace screenRows
