// The character set of the terminal and of the transcript. The program's texts are
// code page 437 bytes; the world outside speaks the locale's character set. One table
// of 256 locale forms is built at start (for UTF-8 from the code points below, for
// any other set with iconv), so output never converts twice.
#include "console/charset_host.h"

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string localeForms[256];
bool hasLocaleForm[256];  // false where the locale's set has no form ("?" shown)

bool isControlByte(int byte) { return byte < 0x20 || byte == 0x7F; }
bool utf8Locale = true;
// Whether every printable ASCII byte is its own form, so that such text is copied whole.
bool asciiAsItself = true;

void noteAsciiAsItself() {
    asciiAsItself = true;
    for (int byte = 0x20; byte < 0x7F; ++byte)
        if (localeForms[byte].size() != 1 || localeForms[byte][0] != static_cast<char>(byte)) asciiAsItself = false;
}

// Until the locale is known: ASCII as itself, the rest as "?".
void fillPlainForms() {
    for (int byte = 0; byte < 256; ++byte) {
        hasLocaleForm[byte] = !isControlByte(byte) && byte < 0x80;
        if (isControlByte(byte))
            localeForms[byte].assign(1, ' ');
        else if (byte < 0x80)
            localeForms[byte] = std::string(1, static_cast<char>(byte));
        else
            localeForms[byte].assign(1, '?');
    }
}

[[maybe_unused]] const bool plainFormsReady = [] {
    fillPlainForms();
    return true;
}();

// Code page 437 above 0x7F in Unicode, the same as iconv's IBM437. For a UTF-8 locale
// the forms are encoded from here, which spares the converter and its loading.
constexpr uint16_t upperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The UTF-8 forms of the upper half (all of them below U+10000: two or three bytes).
void fillUtf8Forms() {
    for (int byte = 0x80; byte < 256; ++byte) {
        const unsigned code = upperHalf[byte - 0x80];
        std::string& form = localeForms[byte];
        if (code < 0x800) {
            form = {static_cast<char>(0xC0 | code >> 6), static_cast<char>(0x80 | (code & 0x3F))};
        } else {
            form = {static_cast<char>(0xE0 | code >> 12), static_cast<char>(0x80 | (code >> 6 & 0x3F)),
                    static_cast<char>(0x80 | (code & 0x3F))};
        }
        hasLocaleForm[byte] = true;
    }
}

// The locale the environment names for the character type, as setlocale reads it.
std::string_view namedLocale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return "";
}

// Whether a locale name such as "de_CH.UTF-8", "C.utf8" or "en_US.UTF-8@euro"
// names UTF-8 as its character set.
bool namesUtf8(std::string_view name) {
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return false;
    std::string_view codeset = name.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    std::string folded;
    for (char c : codeset) {
        if (c != '-') folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return folded == "utf8";
}

}  // namespace

void startCharacterSet() {
    // Without a usable locale the program stays in the C locale, which means UTF-8 below.
    // The plain C or POSIX locale (also where none is named) is the one the program
    // already runs in: there is nothing to load. A locale named for UTF-8 means UTF-8
    // whether it is installed or not (a missing one leaves the C locale, which means
    // UTF-8 here too), so it needs no loading either.
    const std::string_view named = namedLocale();
    const bool plainLocale = named.empty() || named == "C" || named == "POSIX";
    if (!plainLocale && !namesUtf8(named)) (void)std::setlocale(LC_CTYPE, "");
    std::string codeset = plainLocale ? "ANSI_X3.4-1968" : namesUtf8(named) ? "UTF-8" : nl_langinfo(CODESET);
    // A plain C or POSIX locale says ASCII, but the terminals this runs on show UTF-8;
    // the umlauts of the texts would otherwise all become "?".
    if (codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII") codeset = "UTF-8";
    utf8Locale = codeset == "UTF-8" || codeset == "utf8";
    fillPlainForms();
    if (utf8Locale) {
        fillUtf8Forms();
        noteAsciiAsItself();
        return;
    }
    noteAsciiAsItself();
    iconv_t converter = iconv_open(codeset.c_str(), "IBM437");
    // iconv names its failure with the pointer value -1.
    const auto failed = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
    if (converter == failed) return;
    for (int byte = 0x20; byte < 256; ++byte) {
        if (isControlByte(byte)) continue;
        localeForms[byte].assign(1, '?');
        hasLocaleForm[byte] = false;
        char in[1] = {static_cast<char>(byte)};
        char out[16];
        char* inPointer = in;
        char* outPointer = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<size_t>(-1) && inLeft == 0 &&
            outPointer != out) {
            localeForms[byte].assign(out, static_cast<size_t>(outPointer - out));
            hasLocaleForm[byte] = true;
        }
    }
    iconv_close(converter);
    noteAsciiAsItself();
}

std::string_view localeFormOf(uint8_t cp437) { return localeForms[cp437]; }

void appendLocaleForms(std::string_view text, std::string& out) {
    if (asciiAsItself) {
        bool plain = true;
        for (char c : text) plain = plain && c >= 0x20 && c < 0x7F;
        if (plain) {
            out.append(text);
            return;
        }
    }
    for (char c : text) {
        const std::string& form = localeForms[static_cast<uint8_t>(c)];
        if (form.size() == 1)
            out.push_back(form[0]);
        else
            out.append(form);
    }
}

bool localeIsUtf8() { return utf8Locale; }

int cp437FromLocale(std::string_view bytes, bool* isPrefix) {
    int found = -1;
    bool prefix = false;
    for (int byte = 0; byte < 256; ++byte) {
        if (!hasLocaleForm[byte]) continue;
        const std::string& form = localeForms[byte];
        if (form == bytes) {
            if (found < 0) found = byte;
        } else if (form.size() > bytes.size() && form.compare(0, bytes.size(), bytes) == 0) {
            prefix = true;
        }
    }
    if (isPrefix) *isPrefix = prefix;
    return found;
}
