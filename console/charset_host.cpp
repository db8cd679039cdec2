// The character set of the terminal and of the transcript. The program's texts are
// code page 437 bytes; the world outside speaks the locale's character set. One table
// of 256 locale forms is built at start (for UTF-8 from the code page's own table in
// console/charset.h, for any other set with iconv), so output never converts twice.
#include "console/charset_host.h"

#include <iconv.h>
#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/charset.h"

namespace {

// The locale's forms of the code page 437 bytes, set up once at the start.
struct LocaleForms {
    std::string forms[256];
    bool hasForm[256];  // false where the locale's set has no form ("?" shown)
    bool utf8 = true;
    std::array<bool, 256> asItself;  // where the form is the byte itself (formIsItself)
};
LocaleForms locale;

bool isControlByte(int byte) { return byte < 0x20 || byte == 0x7F; }

void noteFormsAsThemselves() {
    for (size_t byte = 0; byte < locale.asItself.size(); ++byte)
        locale.asItself[byte] = locale.forms[byte].size() == 1 && locale.forms[byte][0] == static_cast<char>(byte);
}

// Until the locale is known: ASCII as itself, the rest as "?".
void fillPlainForms() {
    for (int byte = 0; byte < 256; ++byte) {
        locale.hasForm[byte] = !isControlByte(byte) && byte < 0x80;
        if (isControlByte(byte))
            locale.forms[byte].assign(1, ' ');
        else if (byte < 0x80)
            locale.forms[byte] = std::string(1, static_cast<char>(byte));
        else
            locale.forms[byte].assign(1, '?');
    }
}

[[maybe_unused]] const bool plainFormsReady = [] {
    fillPlainForms();
    noteFormsAsThemselves();
    return true;
}();

// The UTF-8 forms of the upper half, encoded from the code page's own table,
// which spares a UTF-8 locale the converter and its loading.
void fillUtf8Forms() {
    for (int byte = 0x80; byte < 256; ++byte) {
        locale.forms[byte] = encodeUtf8(codePointOfCp437(static_cast<uint8_t>(byte))).view();
        locale.hasForm[byte] = true;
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

}  // namespace

const std::array<bool, 256>& formIsItself = locale.asItself;

// Apart from appendLocaleForms, whose common path it would only make longer.
void appendEachForm(std::string_view text, std::string& out) {
    for (char c : text) out.append(locale.forms[static_cast<uint8_t>(c)]);
}

void startCharacterSet() {
    // Without a usable locale the program stays in the C locale, which means UTF-8
    // below. Only a locale whose name does not settle its character set is loaded:
    // a locale named for UTF-8 means UTF-8 whether it is installed or not (a
    // missing one leaves the C locale, which means UTF-8 here too).
    std::string codeset(codesetOfLocaleName(namedLocale()));
    if (codeset.empty()) {
        (void)std::setlocale(LC_CTYPE, "");
        codeset = nl_langinfo(CODESET);
    }
    locale.utf8 = codesetMeansUtf8(codeset);
    fillPlainForms();
    if (locale.utf8) {
        fillUtf8Forms();
        noteFormsAsThemselves();
        return;
    }
    noteFormsAsThemselves();
    iconv_t converter = iconv_open(codeset.c_str(), "IBM437");
    // iconv names its failure with the pointer value -1.
    const auto failed = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
    if (converter == failed) return;
    for (int byte = 0x20; byte < 256; ++byte) {
        if (isControlByte(byte)) continue;
        locale.forms[byte].assign(1, '?');
        locale.hasForm[byte] = false;
        char in[1] = {static_cast<char>(byte)};
        char out[16];
        char* inPointer = in;
        char* outPointer = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<size_t>(-1) && inLeft == 0 &&
            outPointer != out) {
            locale.forms[byte].assign(out, static_cast<size_t>(outPointer - out));
            locale.hasForm[byte] = true;
        }
    }
    iconv_close(converter);
    noteFormsAsThemselves();
}

std::string_view localeFormOf(uint8_t cp437) { return locale.forms[cp437]; }

bool localeIsUtf8() { return locale.utf8; }

int cp437FromLocale(std::string_view bytes, bool* isPrefix) {
    int found = -1;
    bool prefix = false;
    for (int byte = 0; byte < 256; ++byte) {
        if (!locale.hasForm[byte]) continue;
        const std::string& form = locale.forms[byte];
        if (form == bytes) {
            if (found < 0) found = byte;
        } else if (form.size() > bytes.size() && form.compare(0, bytes.size(), bytes) == 0) {
            prefix = true;
        }
    }
    if (isPrefix) *isPrefix = prefix;
    return found;
}

std::string cp437FormOfLocaleText(std::string_view text) {
    std::string shown;
    for (size_t start = 0; start < text.size();) {
        size_t length = 1;
        bool isPrefix = false;
        int converted = cp437FromLocale(text.substr(start, length), &isPrefix);
        while (converted < 0 && isPrefix && start + length < text.size())
            converted = cp437FromLocale(text.substr(start, ++length), &isPrefix);
        if (converted >= 0) {
            shown += static_cast<char>(converted);
            start += length;
            continue;
        }
        // A whole character the code page lacks is one "?", as a key of it is one bell.
        const Utf8Character character = decodeUtf8(text.substr(start));
        shown += '?';
        start += locale.utf8 && character.status == Utf8Status::complete ? character.length : 1;
    }
    return shown;
}
