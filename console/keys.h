#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Keys of the line entry, and the decoder that makes them from the bytes a terminal
// sends (or from the bytes of a line of redirected input).

enum class KeyKind : uint8_t {
    character,  // `character` holds the code page 437 byte
    enter,
    backspace,
    deleteKey,
    left,
    right,
    home,
    end,
    insert,
    escape,
    interrupt,  // Ctrl-C
    unusable,   // anything the entry has no use for: it rings the bell
};

struct Key {
    KeyKind kind = KeyKind::unusable;
    uint8_t character = 0;
    bool operator==(const Key&) const = default;
};

inline constexpr Key characterKey(uint8_t byte) { return {KeyKind::character, byte}; }
inline constexpr Key plainKey(KeyKind kind) { return {kind, 0}; }

// What has been read of a key that is not complete yet.
struct KeyDecoder {
    enum class State : uint8_t { idle, escape, csi, ss3, linuxFunction, mouse, character };
    State state = State::idle;
    // CSI parameters, the bytes of a mouse report so far, or the bytes of a
    // multi-byte character
    std::string pending;
};

// A bare Esc is Esc when nothing follows within this time.
inline constexpr int escapeWaitMilliseconds = 50;
// The rest of a sequence or character that has begun comes at once; this is generous.
inline constexpr int sequenceWaitMilliseconds = 300;

// Feeds one byte from the keyboard; gives the keys it completes (none, one or two).
std::vector<Key> feedKeyByte(KeyDecoder& decoder, uint8_t byte);
// Feeds one byte of a line of redirected input: every byte is text, except 3 (Ctrl-C).
std::vector<Key> feedTextByte(KeyDecoder& decoder, uint8_t byte);
// Nothing came within keyWaitMilliseconds (or the line ended): completes what is pending.
std::vector<Key> feedTimeout(KeyDecoder& decoder);
// How long to wait for the next byte before feedTimeout; -1 when nothing is pending.
int keyWaitMilliseconds(const KeyDecoder& decoder);
