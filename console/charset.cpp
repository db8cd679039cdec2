#include "console/charset.h"

namespace {

// Code page 437 above 0x7F in Unicode. All of them lie below U+10000, so their
// UTF-8 forms have two or three bytes.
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

constexpr bool isSurrogate(char32_t code) { return code >= 0xD800 && code <= 0xDFFF; }
constexpr char32_t lastCodePoint = 0x10FFFF;

// The lowercase letters and digits of a character set's name, without its dashes:
// "UTF-8", "utf8" and "Utf-8" are one name.
std::string foldedCodeset(std::string_view codeset) {
    std::string folded;
    for (char c : codeset) {
        if (c != '-') folded += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return folded;
}

}  // namespace

char32_t codePointOfCp437(uint8_t byte) { return byte < 0x80 ? byte : upperHalf[byte - 0x80]; }

Utf8Form encodeUtf8(char32_t codePoint) {
    if (isSurrogate(codePoint) || codePoint > lastCodePoint) codePoint = replacementCharacter;
    Utf8Form form;
    auto put = [&form](char32_t bits) { form.bytes[form.length++] = static_cast<char>(bits); };
    if (codePoint < 0x80) {
        put(codePoint);
    } else if (codePoint < 0x800) {
        put(0xC0 | codePoint >> 6);
        put(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        put(0xE0 | codePoint >> 12);
        put(0x80 | (codePoint >> 6 & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    } else {
        put(0xF0 | codePoint >> 18);
        put(0x80 | (codePoint >> 12 & 0x3F));
        put(0x80 | (codePoint >> 6 & 0x3F));
        put(0x80 | (codePoint & 0x3F));
    }
    return form;
}

Utf8Character decodeUtf8(std::string_view bytes) {
    if (bytes.empty()) return {Utf8Status::incomplete};
    const auto lead = static_cast<uint8_t>(bytes[0]);
    if (lead < 0x80) return {Utf8Status::complete, lead, 1};
    // The lead byte tells the length and the first bits. The strict rules all show
    // in the second byte, whose range the lead narrows: after E0 it must lift the
    // character to U+0800 (else a shorter form would do), after ED keep it below
    // the surrogates, after F0 lift it to U+10000, after F4 keep it at U+10FFFF
    // at most. C0 and C1 can only begin overlong forms, F5 and up only numbers
    // beyond U+10FFFF.
    size_t length = 0;
    char32_t code = 0;
    uint8_t secondLow = 0x80;
    uint8_t secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        if (lead == 0xE0) secondLow = 0xA0;
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        return {Utf8Status::invalid};
    }
    for (size_t i = 1; i < length; ++i) {
        if (i == bytes.size()) return {Utf8Status::incomplete};
        const auto next = static_cast<uint8_t>(bytes[i]);
        const uint8_t low = i == 1 ? secondLow : 0x80;
        const uint8_t high = i == 1 ? secondHigh : 0xBF;
        if (next < low || next > high) return {Utf8Status::invalid};
        code = code << 6 | (next & 0x3Fu);
    }
    return {Utf8Status::complete, code, length};
}

std::string_view codesetOfLocaleName(std::string_view name) {
    if (name.empty() || name == "C" || name == "POSIX") return "UTF-8";
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) return "";
    std::string_view codeset = name.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    return foldedCodeset(codeset) == "utf8" ? "UTF-8" : "";
}

bool codesetMeansUtf8(std::string_view codeset) {
    return codeset.empty() || codeset == "ANSI_X3.4-1968" || codeset == "ASCII" || codeset == "UTF-8" ||
           codeset == "utf8";
}

ReportText utf8FormOf(std::string_view cp437) {
    ReportText text;
    for (char c : cp437) text.append(encodeUtf8(codePointOfCp437(static_cast<uint8_t>(c))).view());
    return text;
}

std::string visibleForm(std::string_view value, bool utf8Locale) {
    std::string shown;
    for (size_t i = 0; i < value.size();) {
        const auto byte = static_cast<uint8_t>(value[i]);
        size_t length = byte >= 0x20 && byte < 0x7F ? 1 : 0;
        if (byte >= 0x80 && !utf8Locale) length = byte >= 0xA0 ? 1 : 0;
        if (byte >= 0x80 && utf8Locale) {
            // From U+00A0 up: the C1 controls (U+0080 to U+009F) are no text.
            const Utf8Character character = decodeUtf8(value.substr(i));
            if (character.status == Utf8Status::complete && character.codePoint >= 0xA0) length = character.length;
        }
        if (length == 0) {
            shown += '?';
            ++i;
        } else {
            shown.append(value.substr(i, length));
            i += length;
        }
    }
    return shown;
}
