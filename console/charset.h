#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "failure/report.h"

// The rules of the two character sets the program knows by heart: code page 437,
// the set of all its texts, and UTF-8, the set of nearly every terminal and file
// outside. Plain functions of their arguments, without state and without the
// system; console/charset_host.h asks the locale which set the world outside
// speaks and builds the table the screen writes with.

// The Unicode code point of a code page 437 byte. The lower half is ASCII (the
// control bytes as themselves); the upper half the letters, lines and signs of
// the code page, the same as iconv's IBM437.
char32_t codePointOfCp437(uint8_t byte);

// The bytes of one character in UTF-8, at most four, without the heap.
struct Utf8Form {
    std::array<char, 4> bytes{};
    uint8_t length = 0;
    std::string_view view() const { return {bytes.data(), length}; }
};
inline constexpr char32_t replacementCharacter = 0xFFFD;
// The UTF-8 form of a code point; a surrogate or a number beyond U+10FFFF, which
// no character has, gives the replacement character U+FFFD.
Utf8Form encodeUtf8(char32_t codePoint);

enum class Utf8Status : uint8_t {
    complete,    // a whole character: codePoint and length tell it
    incomplete,  // every byte so far can begin a character; more must follow
    invalid,     // no character begins so
};
struct Utf8Character {
    Utf8Status status = Utf8Status::invalid;
    char32_t codePoint = 0;  // when complete
    size_t length = 0;       // its bytes, when complete
};
// The UTF-8 character at the front of `bytes` (what follows it does not count).
// Strict: an overlong form, a surrogate (U+D800 to U+DFFF) and anything beyond
// U+10FFFF are invalid, and so is a prefix that can only become one of them, so
// that a broken character is found at its first wrong byte. No bytes at all are
// incomplete.
Utf8Character decodeUtf8(std::string_view bytes);

// The character set a locale's name settles without loading the locale: UTF-8 for
// a name such as "de_CH.UTF-8", "C.utf8" or "en_US.UTF-8@euro", and for the plain
// C or POSIX locale (or "", none named), which are the ones the program already
// runs in; "" when only the loaded locale can tell.
std::string_view codesetOfLocaleName(std::string_view name);
// Whether the world outside is written in UTF-8 for a locale whose character set
// is `codeset` (as nl_langinfo names it). Plain ASCII counts as UTF-8: the
// terminals this runs on show UTF-8, and the umlauts of the texts would otherwise
// all become "?".
bool codesetMeansUtf8(std::string_view codeset);

// A code page 437 text in UTF-8, for the reports that are written before the
// console has started or past it, whatever the locale: every byte below 0x80,
// CR and LF included, as itself.
ReportText utf8FormOf(std::string_view cp437);

// A value from outside (the NO87 entry) as text only: printable characters of the
// locale stay (printable ASCII; in a UTF-8 locale every complete printable
// character, in any other every byte from 0xA0 up); every other byte (a control
// byte such as ESC, a broken or unprintable character, a C1 control) is "?", so
// that no byte of the value can act on the terminal.
std::string visibleForm(std::string_view value, bool utf8Locale);
