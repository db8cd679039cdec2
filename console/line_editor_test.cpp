#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keys written as a short script: a plain character types itself; the letters after
// a backslash are keys: \b Backspace, \d Delete, \l Left, \r Right, \h Home, \e End,
// \i Insert, \x Esc, \u an unusable key.
std::vector<Key> script(const std::string& text) {
    std::vector<Key> keys;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            keys.push_back(characterKey(static_cast<uint8_t>(text[i])));
            continue;
        }
        switch (text[++i]) {
        case 'b': keys.push_back(plainKey(KeyKind::backspace)); break;
        case 'd': keys.push_back(plainKey(KeyKind::deleteKey)); break;
        case 'l': keys.push_back(plainKey(KeyKind::left)); break;
        case 'r': keys.push_back(plainKey(KeyKind::right)); break;
        case 'h': keys.push_back(plainKey(KeyKind::home)); break;
        case 'e': keys.push_back(plainKey(KeyKind::end)); break;
        case 'i': keys.push_back(plainKey(KeyKind::insert)); break;
        case 'x': keys.push_back(plainKey(KeyKind::escape)); break;
        case 'u': keys.push_back(plainKey(KeyKind::unusable)); break;
        default: ADD_FAILURE() << "unknown key in script: " << text[i];
        }
    }
    return keys;
}

struct Outcome {
    LineEditor editor;
    int bells = 0;
};

Outcome run(const std::vector<Key>& keys) {
    Outcome outcome;
    for (Key key : keys) {
        EditResult result = feedKey(outcome.editor, key);
        EXPECT_TRUE(result == EditResult::continued || result == EditResult::bell);
        if (result == EditResult::bell) ++outcome.bells;
    }
    return outcome;
}

struct Case {
    std::string keys;
    std::string text;
    size_t position;
    bool insertMode;
    int bells;
};

TEST(LineEditor, EditsTheEntryKeyByKey) {
    // clang-format off
    const Case cases[] = {
        {"", "", 0, false, 0},
        {"2024", "2024", 4, false, 0},
        // Overwrite at first: typing over the middle replaces.
        {"2024\\l\\l3", "2034", 3, false, 0},
        {"2024\\h19", "1924", 2, false, 0},
        // Insert toggles insert mode, and back.
        {"2024\\h\\i1", "12024", 1, true, 0},
        {"2024\\h\\i\\i1", "1024", 1, false, 0},
        // Backspace deletes left of the cursor, Delete at it.
        {"2x\\b024", "2024", 4, false, 0},
        {"20x24\\l\\l\\b", "2024", 2, false, 0},
        {"20x24\\l\\l\\l\\d", "2024", 2, false, 0},
        // At the ends they have nothing to delete: the bell.
        {"\\b", "", 0, false, 1},
        {"12\\h\\b", "12", 0, false, 1},
        {"12\\d", "12", 2, false, 1},
        {"12\\h\\d\\d\\d", "", 0, false, 1},
        // Moves beyond the ends ring the bell; Home and End do not.
        {"\\l", "", 0, false, 1},
        {"12\\r", "12", 2, false, 1},
        {"12\\h\\l\\r\\r\\r", "12", 2, false, 2},
        {"12\\h\\h\\e\\e", "12", 2, false, 0},
        // Esc clears the entry and keeps the mode.
        {"1234\\l\\x", "", 0, false, 0},
        {"\\i1234\\x5", "5", 1, true, 0},
        // An unusable key changes nothing.
        {"1\\u2", "12", 2, false, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        Outcome outcome = run(script(c.keys));
        EXPECT_EQ(outcome.editor.text, c.text) << c.keys;
        EXPECT_EQ(outcome.editor.position, c.position) << c.keys;
        EXPECT_EQ(outcome.editor.insertMode, c.insertMode) << c.keys;
        EXPECT_EQ(outcome.bells, c.bells) << c.keys;
    }
}

TEST(LineEditor, HoldsAtMost255Characters) {
    const std::string full(255, '7');
    struct LimitCase {
        std::string keys;
        std::string text;
        size_t position;
        int bells;
    };
    // clang-format off
    const LimitCase cases[] = {
        {full, full, 255, 0},
        // The 256th character rings the bell and is dropped.
        {full + "8", full, 255, 1},
        {full + "89", full, 255, 2},
        // Overwriting inside a full entry is still allowed.
        {full + "\\h8", std::string(1, '8').append(full, 1), 1, 0},
        // In insert mode a full entry takes nothing more.
        {full + "\\h\\i8", full, 0, 1},
        // Room again after a deletion.
        {full + "\\b8", full.substr(1) + "8", 255, 0},
    };
    // clang-format on
    for (const LimitCase& c : cases) {
        Outcome outcome = run(script(c.keys));
        EXPECT_EQ(outcome.editor.text, c.text);
        EXPECT_EQ(outcome.editor.position, c.position);
        EXPECT_EQ(outcome.bells, c.bells);
    }
}

TEST(LineEditor, EnterAndCtrlCEndTheEntry) {
    LineEditor editor;
    feedKey(editor, characterKey('1'));
    EXPECT_EQ(feedKey(editor, plainKey(KeyKind::enter)), EditResult::entered);
    EXPECT_EQ(feedKey(editor, plainKey(KeyKind::interrupt)), EditResult::interrupted);
    EXPECT_EQ(editor.text, "1");
}

}  // namespace
