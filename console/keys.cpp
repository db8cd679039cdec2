#include "console/keys.h"

#include "console/charset.h"
#include "console/charset_host.h"

// Terminals send most editing keys as escape sequences: CSI (ESC [, parameters
// 0x30-0x3F, intermediates 0x20-0x2F, one final byte 0x40-0x7E) or SS3 (ESC O and
// one byte). A sequence is always read to its end, so that the tail of a key this
// entry does not know (F5, Ctrl-Left, ...) never turns into typed text; such keys
// are unusable. A bare Esc is told from the start of a sequence only by time: the
// caller waits escapeWaitMilliseconds for a following byte and then calls feedTimeout.
//
// Only ESC [ and ESC O begin a sequence. ESC followed by anything else is a bare Esc
// and then that byte as a key of its own: Esc typed and a digit typed at once (or
// arriving in one read over a slow line) clear the entry and type the digit. Alt
// plus a character, which some terminals send the same way, thus types the
// character after an Esc.

namespace {

using State = KeyDecoder::State;

constexpr size_t mouseReportBytes = 3;

constexpr size_t longestParameters = 16;

// The cursor keys, sent as ESC [ letter or ESC O letter.
Key keyOfFinalLetter(uint8_t final) {
    switch (final) {
    case 'C': return plainKey(KeyKind::right);
    case 'D': return plainKey(KeyKind::left);
    case 'H': return plainKey(KeyKind::home);
    case 'F': return plainKey(KeyKind::end);
    default: return plainKey(KeyKind::unusable);
    }
}

Key keyOfCsi(const std::string& parameters, uint8_t final) {
    if (parameters.empty()) return keyOfFinalLetter(final);
    if (final == '~') {
        if (parameters == "1" || parameters == "7") return plainKey(KeyKind::home);
        if (parameters == "4" || parameters == "8") return plainKey(KeyKind::end);
        if (parameters == "2") return plainKey(KeyKind::insert);
        if (parameters == "3") return plainKey(KeyKind::deleteKey);
    }
    return plainKey(KeyKind::unusable);
}

void reset(KeyDecoder& decoder) {
    decoder.state = State::idle;
    decoder.pending.clear();
}

// Whether the pending bytes begin a UTF-8 character that is not complete yet. A
// character the code page lacks ("ő", an emoji) is read to its end, so that it is
// one unusable key, one bell, however many bytes it has; a form that no character
// has (an overlong one, a surrogate) is unusable at its first wrong byte.
bool incompleteUtf8(const std::string& pending) {
    return localeIsUtf8() && !pending.empty() && decodeUtf8(pending).status == Utf8Status::incomplete;
}

// A byte of the locale's character set outside ASCII: one code page 437 character,
// the start of one, or unusable.
void startCharacter(KeyDecoder& decoder, uint8_t byte, std::vector<Key>& keys) {
    decoder.pending.assign(1, static_cast<char>(byte));
    bool isPrefix = false;
    int converted = cp437FromLocale(decoder.pending, &isPrefix);
    if (converted >= 0) {
        keys.push_back(characterKey(static_cast<uint8_t>(converted)));
        reset(decoder);
    } else if (isPrefix || incompleteUtf8(decoder.pending)) {
        decoder.state = State::character;
    } else {
        keys.push_back(plainKey(KeyKind::unusable));
        reset(decoder);
    }
}

void feedIdle(KeyDecoder& decoder, uint8_t byte, std::vector<Key>& keys);

// The next byte of a multi-byte character. If it spoils the character and could
// start a key of its own (an ASCII byte), the spoilt character is unusable and the
// byte is read again; a non-ASCII byte is taken as part of the one unusable character.
void continueCharacter(KeyDecoder& decoder, uint8_t byte, std::vector<Key>& keys, bool fromText) {
    decoder.pending += static_cast<char>(byte);
    bool isPrefix = false;
    int converted = cp437FromLocale(decoder.pending, &isPrefix);
    if (converted >= 0) {
        keys.push_back(characterKey(static_cast<uint8_t>(converted)));
        reset(decoder);
    } else if (!isPrefix && !incompleteUtf8(decoder.pending)) {
        keys.push_back(plainKey(KeyKind::unusable));
        reset(decoder);
        if (byte < 0x80) {
            if (fromText) {
                std::vector<Key> more = feedTextByte(decoder, byte);
                keys.insert(keys.end(), more.begin(), more.end());
            } else {
                feedIdle(decoder, byte, keys);
            }
        }
    }
}

void feedIdle(KeyDecoder& decoder, uint8_t byte, std::vector<Key>& keys) {
    if (byte >= 0x20 && byte < 0x7F) {
        keys.push_back(characterKey(byte));
        return;
    }
    switch (byte) {
    case 27: decoder.state = State::escape; return;
    case 13:
    case 10: keys.push_back(plainKey(KeyKind::enter)); return;
    case 3: keys.push_back(plainKey(KeyKind::interrupt)); return;
    case 127:
    case 8: keys.push_back(plainKey(KeyKind::backspace)); return;
    case 9: keys.push_back(characterKey(9)); return;  // the number rules skip tabs
    default: break;
    }
    if (byte < 0x80)
        keys.push_back(plainKey(KeyKind::unusable));
    else
        startCharacter(decoder, byte, keys);
}

// A sequence cut short by a byte that cannot belong to it: the sequence gives
// `key` (Esc, or unusable for a broken one), and the byte is a key of its own.
void endSequence(KeyDecoder& decoder, Key key, uint8_t byte, std::vector<Key>& keys) {
    keys.push_back(key);
    reset(decoder);
    feedIdle(decoder, byte, keys);
}

}  // namespace

std::vector<Key> feedKeyByte(KeyDecoder& decoder, uint8_t byte) {
    std::vector<Key> keys;
    switch (decoder.state) {
    case State::idle: feedIdle(decoder, byte, keys); break;
    case State::escape:
        if (byte == '[') {
            decoder.state = State::csi;
        } else if (byte == 'O') {
            decoder.state = State::ss3;
        } else {
            endSequence(decoder, plainKey(KeyKind::escape), byte, keys);
        }
        break;
    case State::csi:
        if (byte >= 0x40 && byte <= 0x7E) {
            // The console of the Linux kernel sends F1 to F5 as ESC [ [ and a letter.
            if (byte == '[' && decoder.pending.empty()) {
                decoder.state = State::linuxFunction;
                break;
            }
            // A mouse report of the old kind: ESC [ M and three bytes of any value
            // (button, column, row), which are no text.
            if (byte == 'M' && decoder.pending.empty()) {
                decoder.state = State::mouse;
                break;
            }
            bool overlong = decoder.pending.size() > longestParameters;
            keys.push_back(overlong ? plainKey(KeyKind::unusable) : keyOfCsi(decoder.pending, byte));
            reset(decoder);
        } else if (byte >= 0x20 && byte <= 0x3F) {
            if (decoder.pending.size() <= longestParameters) decoder.pending += static_cast<char>(byte);
        } else {
            endSequence(decoder, plainKey(KeyKind::unusable), byte, keys);
        }
        break;
    case State::ss3:
    case State::linuxFunction:
        if (byte >= 0x20 && byte <= 0x7E) {
            keys.push_back(decoder.state == State::ss3 ? keyOfFinalLetter(byte) : plainKey(KeyKind::unusable));
            reset(decoder);
        } else {
            endSequence(decoder, plainKey(KeyKind::unusable), byte, keys);
        }
        break;
    case State::mouse:
        decoder.pending += static_cast<char>(byte);
        if (decoder.pending.size() == mouseReportBytes) {
            keys.push_back(plainKey(KeyKind::unusable));
            reset(decoder);
        }
        break;
    case State::character: continueCharacter(decoder, byte, keys, false); break;
    }
    return keys;
}

std::vector<Key> feedTextByte(KeyDecoder& decoder, uint8_t byte) {
    std::vector<Key> keys;
    if (decoder.state == State::character) {
        continueCharacter(decoder, byte, keys, true);
    } else if (byte == 3) {
        keys.push_back(plainKey(KeyKind::interrupt));
    } else if (byte == 9 || (byte >= 0x20 && byte < 0x7F)) {
        keys.push_back(characterKey(byte));
    } else if (byte < 0x80) {
        keys.push_back(plainKey(KeyKind::unusable));
    } else {
        startCharacter(decoder, byte, keys);
    }
    return keys;
}

std::vector<Key> feedTimeout(KeyDecoder& decoder) {
    std::vector<Key> keys;
    if (decoder.state == State::escape)
        keys.push_back(plainKey(KeyKind::escape));
    else if (decoder.state != State::idle)
        keys.push_back(plainKey(KeyKind::unusable));
    reset(decoder);
    return keys;
}

int keyWaitMilliseconds(const KeyDecoder& decoder) {
    switch (decoder.state) {
    case State::idle: return -1;
    case State::escape: return escapeWaitMilliseconds;
    default: return sequenceWaitMilliseconds;
    }
}
