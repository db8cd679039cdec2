#pragma once

#include <array>
#include <cstddef>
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
// Where a code page 437 byte is its own locale form, so that a run of such bytes
// is copied whole; noted with the forms, once, at the start.
extern const std::array<bool, 256>& formIsItself;
// Appends the locale's forms of the bytes of `text`, one by one.
void appendEachForm(std::string_view text, std::string& out);
// Appends the locale's bytes for each code page 437 byte of `text`. Text is
// nearly always bytes that are their own forms: those go on in one piece, up to
// the first that is not, and the rest form by form.
inline void appendLocaleForms(std::string_view text, std::string& out) {
    size_t same = 0;
    while (same < text.size() && formIsItself[static_cast<uint8_t>(text[same])]) ++same;
    out.append(text.data(), same);
    if (same < text.size()) appendEachForm(text.substr(same), out);
}
// The code page 437 byte whose locale form is exactly `bytes`, or -1. Sets
// *isPrefix when `bytes` begins a longer locale form (read more bytes).
int cp437FromLocale(std::string_view bytes, bool* isPrefix);
// A text from the world outside (a file name the user gave) in code page 437, for
// the screen: each character of the locale's set that the code page has as its
// byte, each that it lacks as one "?", and so every control byte and every byte
// that begins no character.
std::string cp437FormOfLocaleText(std::string_view text);
