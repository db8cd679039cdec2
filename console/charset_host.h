#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The character set. Inside the program text is code page 437; outside it is the
// locale's character set (UTF-8 for a UTF-8 or plain C/POSIX locale).

// Reads the locale and builds the table of locale forms.
void startCharacterSet();
// Whether the locale's character set is UTF-8.
bool localeIsUtf8();
// The locale's bytes for one code page 437 byte.
std::string_view localeFormOf(uint8_t cp437);
// Appends the locale's bytes for each code page 437 byte of `text`.
void appendLocaleForms(std::string_view text, std::string& out);
// The code page 437 byte whose locale form is exactly `bytes`, or -1. Sets
// *isPrefix when `bytes` begins a longer locale form (read more bytes).
int cp437FromLocale(std::string_view bytes, bool* isPrefix);
// A text from the world outside (a file name the user gave) in code page 437, for
// the screen: each character of the locale's set that the code page has as its
// byte, each that it lacks as one "?", and so every control byte and every byte
// that begins no character.
std::string cp437FormOfLocaleText(std::string_view text);
