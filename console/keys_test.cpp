#include "console/keys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "console/charset_host.h"

namespace {

// The decoder reads non-ASCII characters through the character set, which the tests
// run as UTF-8.
class KeyDecoderTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("LC_ALL", "C.UTF-8", 1);
        startCharacterSet();
    }
};

// Feeds `bytes` as a terminal sends them; a 0xFF byte stands for a pause long
// enough for the decoder to give up waiting. A pause is also made at the end.
std::vector<Key> decodeKeys(const std::string& bytes) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    auto add = [&](const std::vector<Key>& more) { keys.insert(keys.end(), more.begin(), more.end()); };
    for (char byte : bytes) {
        if (static_cast<uint8_t>(byte) == 0xFF)
            add(feedTimeout(decoder));
        else
            add(feedKeyByte(decoder, static_cast<uint8_t>(byte)));
    }
    add(feedTimeout(decoder));
    return keys;
}

std::vector<Key> decodeText(const std::string& bytes) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    for (char byte : bytes) {
        std::vector<Key> more = feedTextByte(decoder, static_cast<uint8_t>(byte));
        keys.insert(keys.end(), more.begin(), more.end());
    }
    std::vector<Key> rest = feedTimeout(decoder);
    keys.insert(keys.end(), rest.begin(), rest.end());
    return keys;
}

constexpr Key ch(char c) { return characterKey(static_cast<uint8_t>(c)); }
constexpr Key enter = plainKey(KeyKind::enter);
constexpr Key backspace = plainKey(KeyKind::backspace);
constexpr Key del = plainKey(KeyKind::deleteKey);
constexpr Key left = plainKey(KeyKind::left);
constexpr Key right = plainKey(KeyKind::right);
constexpr Key home = plainKey(KeyKind::home);
constexpr Key end = plainKey(KeyKind::end);
constexpr Key insert = plainKey(KeyKind::insert);
constexpr Key escape = plainKey(KeyKind::escape);
constexpr Key interrupt = plainKey(KeyKind::interrupt);
constexpr Key unusable = plainKey(KeyKind::unusable);

struct Case {
    std::string bytes;
    std::vector<Key> keys;
};

TEST_F(KeyDecoderTest, TurnsTerminalBytesIntoKeys) {
    // clang-format off
    const Case cases[] = {
        {"19a Z~", {ch('1'), ch('9'), ch('a'), ch(' '), ch('Z'), ch('~')}},
        {"\t", {ch('\t')}},  // a character: the number rules skip tabs
        {"\r", {enter}},
        {"\n", {enter}},
        {"\x7f", {backspace}},
        {"\b", {backspace}},
        {"\x03", {interrupt}},
        {"\x1b[3~", {del}},
        {"\x1b[D\x1bOD", {left, left}},
        {"\x1b[C\x1bOC", {right, right}},
        {"\x1b[H\x1bOH\x1b[1~\x1b[7~", {home, home, home, home}},
        {"\x1b[F\x1bOF\x1b[4~\x1b[8~", {end, end, end, end}},
        {"\x1b[2~", {insert}},
        // Bare Esc: only a pause tells it from the start of a sequence.
        {"\x1b", {escape}},
        {"\x1b\xff[D", {escape, ch('['), ch('D')}},
        {"\x1b\x1b[D", {escape, left}},
        {"\x1b\x03", {escape, interrupt}},
        {"\x1b\r", {escape, enter}},
        // Only ESC [ and ESC O begin a sequence: Esc and a key at once are both keys.
        {"\x1b" "1999", {escape, ch('1'), ch('9'), ch('9'), ch('9')}},
        {"\x1b" "a1", {escape, ch('a'), ch('1')}},
        // Unknown sequences are read to their final byte and are one unusable key.
        {"\x1b[A\x1b[B", {unusable, unusable}},
        {"\x1b[15~1", {unusable, ch('1')}},
        {"\x1b[1;5D2", {unusable, ch('2')}},
        {"\x1b[?25h", {unusable}},
        {"\x1b[200~", {unusable}},
        {"\x1bOP\x1bOA3", {unusable, unusable, ch('3')}},
        {"\x1b[[A4", {unusable, ch('4')}},  // F1 of the Linux console
        // Mouse reports are one unusable key each, never text: the old kind with its
        // three bytes of any value, and the kind with parameters.
        {"\x1b[M !!5", {unusable, ch('5')}},
        {"\x1b[M\x03\xfe\x80" "6", {unusable, ch('6')}},  // 0xFF would stand for a pause
        {"\x1b[<0;12;5M\x1b[<0;12;5m7", {unusable, unusable, ch('7')}},
        {"\x1b[" + std::string(40, '1') + "~5", {unusable, ch('5')}},
        // A sequence cut short: unusable when it stops, or when a control byte breaks it.
        {"\x1b[1", {unusable}},
        {"\x1b[1\x03", {unusable, interrupt}},
        {"\x1bO", {unusable}},
        // Other control bytes are unusable.
        {std::string("\x00\x01\x1c\x1f", 4), {unusable, unusable, unusable, unusable}},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(decodeKeys(c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

TEST_F(KeyDecoderTest, ConvertsLocaleCharactersToCodePage437) {
    // clang-format off
    const Case cases[] = {
        {"\xc3\xa4", {characterKey(0x84)}},                    // ä
        {"\xc3\x9c\xc3\xb6", {characterKey(0x9A), characterKey(0x94)}},  // Üö
        {"\xe2\x96\x91", {characterKey(0xB0)}},               // ░, three bytes
        {"\xe2\x82\xac" "1", {unusable, ch('1')}},           // € has no code page 437 form: one key
        {"\xc5\x91" "1", {unusable, ch('1')}},               // ő: two bytes, one key, one bell
        {"\xf0\x9f\x98\x80" "1", {unusable, ch('1')}},      // an emoji: four bytes, one key
        {"\xc3" "1", {unusable, ch('1')}},                   // a broken character
        {"\xed\xa0\x80" "1", {unusable, unusable, ch('1')}},  // a surrogate: broken at its second byte
        {"\xc3\x03", {unusable, interrupt}},
        {"\xc3", {unusable}},                                // cut short
        {"\xff", {unusable}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // 0xFF is the pause marker of decodeKeys; feed it through the text path alone.
        std::vector<Key> got = c.bytes == "\xff" ? decodeText(c.bytes) : decodeKeys(c.bytes);
        EXPECT_EQ(got, c.keys) << testing::PrintToString(c.bytes);
    }
}

TEST_F(KeyDecoderTest, TextOfRedirectedInputHasNoKeySequences) {
    // clang-format off
    const Case cases[] = {
        {"2024", {ch('2'), ch('0'), ch('2'), ch('4')}},
        {"\xc3\xa4\t", {characterKey(0x84), ch('\t')}},
        {"1\x03", {ch('1'), interrupt}},
        {"\x1b[D", {unusable, ch('['), ch('D')}},
        {"\x7f\b\r", {unusable, unusable, unusable}},
        {"\xe2\x82\xac", {unusable}},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(decodeText(c.bytes), c.keys) << testing::PrintToString(c.bytes);
}

// Whatever a terminal sends, the decoder holds only a few bytes and is ready for the
// next key after a pause; a printable ASCII byte after a pause is always typed.
TEST_F(KeyDecoderTest, RecoversFromAnyBytes) {
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> byteOf(0, 255);
    for (int round = 0; round < 2000; ++round) {
        KeyDecoder decoder;
        int length = 1 + round % 12;
        for (int i = 0; i < length; ++i) {
            // Half of them the bytes that make sequences, so that long ones occur.
            const std::string_view sequenceBytes = "\x1b[O;1~\xc3\xa4";
            int pick = byteOf(random);
            uint8_t byte = static_cast<uint8_t>(
                pick < 128 ? sequenceBytes[static_cast<size_t>(pick) % sequenceBytes.size()] : byteOf(random));
            feedKeyByte(decoder, byte);
            ASSERT_LE(decoder.pending.size(), 17u);
        }
        feedTimeout(decoder);
        EXPECT_EQ(keyWaitMilliseconds(decoder), -1);
        EXPECT_EQ(feedKeyByte(decoder, '7'), std::vector<Key>{ch('7')});
    }
}

TEST_F(KeyDecoderTest, WaitsLongerInsideASequenceThanAfterABareEsc) {
    KeyDecoder decoder;
    EXPECT_EQ(keyWaitMilliseconds(decoder), -1);
    feedKeyByte(decoder, 0x1b);
    EXPECT_EQ(keyWaitMilliseconds(decoder), escapeWaitMilliseconds);
    feedKeyByte(decoder, '[');
    EXPECT_EQ(keyWaitMilliseconds(decoder), sequenceWaitMilliseconds);
    EXPECT_EQ(feedKeyByte(decoder, 'D'), std::vector<Key>{left});
    EXPECT_EQ(keyWaitMilliseconds(decoder), -1);
    feedKeyByte(decoder, 0xc3);
    EXPECT_EQ(keyWaitMilliseconds(decoder), sequenceWaitMilliseconds);
}

}  // namespace
