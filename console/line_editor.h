#pragma once

#include <cstddef>
#include <string>

#include "console/keys.h"

// The entry being typed, as a state machine fed one key at a time. Drawing is
// elsewhere (entry.h); this only keeps the text, the edit position and the mode.

inline constexpr size_t longestEntry = 255;

struct LineEditor {
    std::string text;         // code page 437 bytes, at most longestEntry
    size_t position = 0;      // the edit position, 0 to text.size()
    bool insertMode = false;  // overwrite at first; Insert toggles
};

enum class EditResult {
    continued,    // the key was taken (or changed nothing); go on
    bell,         // the key was refused: ring the bell
    entered,      // Enter: the entry is complete
    interrupted,  // Ctrl-C: the program ends
};

EditResult feedKey(LineEditor& editor, Key key);
