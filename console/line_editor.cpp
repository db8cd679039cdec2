#include "console/line_editor.h"

// A key that cannot do what it says (Backspace or Left at the start, Delete or Right
// at the end, a character beyond the 255th) is refused with the bell, like a key
// the entry has no use for; Home and End at their end are harmless and silent.

namespace {

EditResult typeCharacter(LineEditor& editor, uint8_t character) {
    char byte = static_cast<char>(character);
    if (!editor.insertMode && editor.position < editor.text.size()) {
        editor.text[editor.position++] = byte;
        return EditResult::continued;
    }
    if (editor.text.size() >= longestEntry) return EditResult::bell;
    editor.text.insert(editor.position++, 1, byte);
    return EditResult::continued;
}

}  // namespace

EditResult feedKey(LineEditor& editor, Key key) {
    switch (key.kind) {
    case KeyKind::character: return typeCharacter(editor, key.character);
    case KeyKind::backspace:
        if (editor.position == 0) return EditResult::bell;
        editor.text.erase(--editor.position, 1);
        return EditResult::continued;
    case KeyKind::deleteKey:
        if (editor.position == editor.text.size()) return EditResult::bell;
        editor.text.erase(editor.position, 1);
        return EditResult::continued;
    case KeyKind::left:
        if (editor.position == 0) return EditResult::bell;
        --editor.position;
        return EditResult::continued;
    case KeyKind::right:
        if (editor.position == editor.text.size()) return EditResult::bell;
        ++editor.position;
        return EditResult::continued;
    case KeyKind::home: editor.position = 0; return EditResult::continued;
    case KeyKind::end: editor.position = editor.text.size(); return EditResult::continued;
    case KeyKind::insert: editor.insertMode = !editor.insertMode; return EditResult::continued;
    case KeyKind::escape:
        editor.text.clear();
        editor.position = 0;
        return EditResult::continued;
    case KeyKind::enter: return EditResult::entered;
    case KeyKind::interrupt: return EditResult::interrupted;
    case KeyKind::unusable: break;
    }
    return EditResult::bell;
}
