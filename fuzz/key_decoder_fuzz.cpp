// Arbitrary bytes through the key decoder, as a terminal keyboard sends them or as
// lines of redirected input, with pauses wherever the input says.
//
// The first byte chooses the path: even for the keyboard, odd for text lines. The
// rest is bytes, except for a few that stand for events:
//   0xFF          a pause: the wait ran out (keyboard) / the line ends (text; LF too)
//   0xFE n p.. f  (keyboard) a complete CSI sequence ESC [ with n % 8 parameter bytes and a final
//   0xFD c        the locale's form of the code page 437 character c, byte by byte
//
// Besides the decoder's own contract (at most two keys a byte, a waiting time exactly
// when something is pending, idle after a pause, bounded pending bytes), a small model
// of escape sequences that knows nothing of the decoder's states checks that the bytes
// of a sequence never come out as typed characters and that a sequence means the same
// key whatever came before it.
//
// Only the first 24 bytes of an input are read (see longestInput), so that a run tries
// many short inputs rather than few long ones.

#include <algorithm>
#include <array>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/charset_host.h"
#include "console/keys.h"
#include "fuzz/fuzz_check.h"

namespace {

using State = KeyDecoder::State;

constexpr uint8_t pauseByte = 0xFF;
constexpr uint8_t sequenceByte = 0xFE;
constexpr uint8_t characterByte = 0xFD;

// The bytes of an input that are read. What the decoder does with a byte depends only on
// what it holds, its state and pending bytes, and so does the model below. From the start
// it reaches anything it can hold within 19 bytes (ESC [ and 17 parameter bytes, the most
// it keeps), so the path byte, 19 bytes and one more, 21 in all, try any byte on anything
// it can hold. The events are such bytes too: a sequence (0xFE) begins with Esc, after
// which the checks leave the decoder holding just the Esc wherever it stood, so that the
// rest goes as from the start; a character (0xFD) is checked as a whole only from the
// start. Longer inputs only repeat such steps, each non-ASCII byte at the cost of a
// search through the 256 locale forms.
constexpr size_t longestInput = 24;

// The decoder gives its keys in a new vector for each byte, a block of two or four bytes.
// AddressSanitizer keeps freed blocks back for a while, to catch a use after free, up to
// 256 MB as it counts them; a block this small counts for about 10 bytes there but takes
// some 44, so the memory of a run only levels off at over a gigabyte, after many minutes.
// 32 MB still keep back the blocks of the last hundred thousand inputs or so.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32"; }

bool isControl(uint8_t byte) { return byte < 0x20 || byte == 0x7F; }
bool isPrintableAscii(uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

void checkKeys(const std::vector<Key>& keys) {
    FUZZ_CHECK(keys.size() <= 2);
    for (const Key& key : keys) {
        if (key.kind == KeyKind::character)
            FUZZ_CHECK(!isControl(key.character) || key.character == '\t');
        else
            FUZZ_CHECK(key.character == 0);
    }
}

bool hasCharacter(const std::vector<Key>& keys) {
    for (const Key& key : keys)
        if (key.kind == KeyKind::character) return true;
    return false;
}

void checkDecoder(const KeyDecoder& decoder) {
    int wait = keyWaitMilliseconds(decoder);
    FUZZ_CHECK((wait == -1) == (decoder.state == State::idle));
    FUZZ_CHECK(wait == -1 || wait == escapeWaitMilliseconds || wait == sequenceWaitMilliseconds);
    FUZZ_CHECK((wait == escapeWaitMilliseconds) == (decoder.state == State::escape));
    switch (decoder.state) {
    case State::idle:
    case State::escape:
    case State::ss3:
    case State::linuxFunction: FUZZ_CHECK(decoder.pending.empty()); break;
    case State::csi: FUZZ_CHECK(decoder.pending.size() <= 17); break;  // longer parameters are dropped
    case State::mouse: FUZZ_CHECK(decoder.pending.size() < 3); break;  // the report's bytes so far
    case State::character:
        // A started character of the locale: never more bytes than its longest form.
        FUZZ_CHECK(!decoder.pending.empty() && decoder.pending.size() < 4);
        break;
    }
}

std::vector<Key> pause(KeyDecoder& decoder) {
    bool wasIdle = decoder.state == State::idle;
    std::vector<Key> keys = feedTimeout(decoder);
    checkKeys(keys);
    FUZZ_CHECK(keys.size() <= 1);
    FUZZ_CHECK(!hasCharacter(keys));
    FUZZ_CHECK(keys.empty() == wasIdle);
    FUZZ_CHECK(decoder.state == State::idle && decoder.pending.empty());
    FUZZ_CHECK(keyWaitMilliseconds(decoder) == -1);
    return keys;
}

// What the bytes since the last Esc mean, followed without the decoder's help.
enum class Sequence { none, afterEscape, csiFirst, csi, ss3, linuxFunction, mouseFirst, mouseSecond, mouseLast };

// The keys a byte gives on a decoder that has nothing pending, and what that decoder
// holds then, for every byte; filled at the start: they depend on nothing but the byte
// and the locale's forms, which do not change during a run.
struct Alone {
    std::vector<Key> keys;
    KeyDecoder after;
};
std::array<Alone, 256> alone;

// One keyboard byte, checked against the model of sequences.
std::vector<Key> keyboardByte(KeyDecoder& decoder, Sequence& sequence, uint8_t byte) {
    bool wasIdle = decoder.state == State::idle;
    const bool inCharacter = decoder.state == State::character;
    std::vector<Key> keys = feedKeyByte(decoder, byte);
    checkKeys(keys);
    checkDecoder(decoder);
    // The byte that breaks a sequence is a key of its own, read as if nothing came before.
    auto brokenBy = [&](KeyKind first) {
        const Alone& expected = alone[byte];
        FUZZ_CHECK(!keys.empty() && keys[0] == plainKey(first));
        FUZZ_CHECK(std::equal(keys.begin() + 1, keys.end(), expected.keys.begin(), expected.keys.end()));
        FUZZ_CHECK(decoder.state == expected.after.state && decoder.pending == expected.after.pending);
    };
    switch (sequence) {
    case Sequence::mouseFirst:
    case Sequence::mouseSecond:
        // The three bytes of a mouse report are taken whatever they are, Esc too.
        FUZZ_CHECK(keys.empty() && decoder.state == State::mouse);
        sequence = sequence == Sequence::mouseFirst ? Sequence::mouseSecond : Sequence::mouseLast;
        return keys;
    case Sequence::mouseLast:
        FUZZ_CHECK(keys.size() == 1 && keys[0] == plainKey(KeyKind::unusable));
        FUZZ_CHECK(decoder.state == State::idle);
        sequence = Sequence::none;
        return keys;
    case Sequence::none:
        if (wasIdle && isPrintableAscii(byte)) {
            FUZZ_CHECK(keys.size() == 1 && keys[0] == characterKey(byte));
            FUZZ_CHECK(decoder.state == State::idle);
        }
        // No form of a character goes on with an ASCII byte: it spoils the character.
        if (inCharacter && byte < 0x80) brokenBy(KeyKind::unusable);
        break;
    case Sequence::afterEscape:
        if (byte == '[' || byte == 'O') {
            FUZZ_CHECK(keys.empty());
            sequence = byte == '[' ? Sequence::csiFirst : Sequence::ss3;
            return keys;
        }
        // Anything but [ and O after ESC: Esc, and the byte a key of its own.
        brokenBy(KeyKind::escape);
        break;
    case Sequence::csiFirst:
    case Sequence::csi:
        if (byte >= 0x20 && byte <= 0x3F) {
            FUZZ_CHECK(keys.empty());
            sequence = Sequence::csi;
            return keys;
        }
        if (byte == '[' && sequence == Sequence::csiFirst) {
            FUZZ_CHECK(keys.empty());
            sequence = Sequence::linuxFunction;
            return keys;
        }
        if (byte == 'M' && sequence == Sequence::csiFirst) {
            FUZZ_CHECK(keys.empty());
            sequence = Sequence::mouseFirst;
            return keys;
        }
        if (byte >= 0x40 && byte <= 0x7E) {
            FUZZ_CHECK(keys.size() == 1 && keys[0].kind != KeyKind::character);
            FUZZ_CHECK(decoder.state == State::idle);
        } else {
            brokenBy(KeyKind::unusable);
        }
        break;
    case Sequence::ss3:
    case Sequence::linuxFunction:
        if (isPrintableAscii(byte)) {
            FUZZ_CHECK(keys.size() == 1 && keys[0].kind != KeyKind::character);
            FUZZ_CHECK(decoder.state == State::idle);
            if (sequence == Sequence::linuxFunction) FUZZ_CHECK(keys[0] == plainKey(KeyKind::unusable));
        } else {
            brokenBy(KeyKind::unusable);
        }
        break;
    }
    sequence = Sequence::none;
    if (byte == 27) {
        // Esc starts a sequence whatever was pending; what was pending is no character.
        FUZZ_CHECK(decoder.state == State::escape);
        FUZZ_CHECK(!hasCharacter(keys));
        sequence = Sequence::afterEscape;
    }
    return keys;
}

std::vector<Key> textByte(KeyDecoder& decoder, uint8_t byte) {
    bool inCharacter = decoder.state == State::character;
    std::vector<Key> keys = feedTextByte(decoder, byte);
    checkKeys(keys);
    checkDecoder(decoder);
    FUZZ_CHECK(decoder.state == State::idle || decoder.state == State::character);
    for (const Key& key : keys)
        FUZZ_CHECK(key.kind == KeyKind::character || key.kind == KeyKind::interrupt || key.kind == KeyKind::unusable);
    if (!inCharacter) {
        if (byte == 3) FUZZ_CHECK(keys.size() == 1 && keys[0] == plainKey(KeyKind::interrupt));
        if (byte == '\t' || isPrintableAscii(byte)) FUZZ_CHECK(keys.size() == 1 && keys[0] == characterKey(byte));
    }
    return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("LC_ALL", "C.UTF-8", 1);
    std::setlocale(LC_CTYPE, "C.UTF-8");
    startCharacterSet();
    for (size_t byte = 0; byte < alone.size(); ++byte)
        alone[byte].keys = feedKeyByte(alone[byte].after, static_cast<uint8_t>(byte));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    size = std::min(size, longestInput);
    const bool text = (data[0] & 1) != 0;
    KeyDecoder decoder;
    Sequence sequence = Sequence::none;
    size_t i = 1;
    auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    auto feed = [&](uint8_t byte) -> std::vector<Key> {
        return text ? textByte(decoder, byte) : keyboardByte(decoder, sequence, byte);
    };

    while (i < size) {
        uint8_t byte = data[i++];
        if (byte == pauseByte || (text && byte == '\n')) {
            pause(decoder);
            sequence = Sequence::none;
        } else if (byte == sequenceByte && !text) {
            // ESC [ parameters final: nothing until the final byte, then the key that a
            // decoder with nothing pending makes of the same bytes.
            // A mouse report under way would take the sequence's first bytes as its own.
            if (decoder.state == State::mouse) {
                pause(decoder);
                sequence = Sequence::none;
            }
            uint8_t bytes[10] = {27, '['};
            size_t count = 2;
            for (unsigned n = next() % 8u; n > 0; --n) bytes[count++] = static_cast<uint8_t>(0x20 + next() % 0x20);
            uint8_t final = static_cast<uint8_t>(0x40 + next() % 0x3F);
            // ESC [ [ waits for one more byte, and ESC [ M for the three of a mouse report.
            if ((final == '[' || final == 'M') && count == 2) final = '~';
            bytes[count++] = final;
            KeyDecoder fresh;
            std::vector<Key> expected;
            for (size_t k = 0; k < count; ++k) expected = feedKeyByte(fresh, bytes[k]);
            FUZZ_CHECK(expected.size() == 1 && fresh.state == State::idle);
            std::vector<Key> keys;
            for (size_t k = 0; k < count; ++k) {
                keys = feed(bytes[k]);
                if (k > 0 && k + 1 < count) FUZZ_CHECK(keys.empty());
            }
            FUZZ_CHECK(keys == expected);
        } else if (byte == characterByte) {
            // A character in the locale's form: nothing until its last byte, then the
            // character, when nothing was pending before it.
            const uint8_t character = next();
            const std::string_view form = localeFormOf(character);
            const bool wasIdle = decoder.state == State::idle;
            std::vector<Key> keys;
            for (size_t k = 0; k < form.size(); ++k) {
                keys = feed(static_cast<uint8_t>(form[k]));
                if (wasIdle && k + 1 < form.size()) FUZZ_CHECK(keys.empty());
            }
            if (wasIdle) {
                FUZZ_CHECK(keys.size() == 1 && keys[0].kind == KeyKind::character);
                FUZZ_CHECK(localeFormOf(keys[0].character) == form);
                FUZZ_CHECK(decoder.state == State::idle);
            }
        } else {
            feed(byte);
        }
    }
    pause(decoder);
    return 0;
}
