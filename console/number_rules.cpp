// The number rules of the number entry: what the text of one entry means as a number.
//
// An entry is read in two passes over its bytes. The first drops every blank and tab, because
// the entry ignores them wherever they stand: "1 9 9 9" is 1999 and "2000 2001" is the single
// number 20002001. The second pass scans what is left as one number, at most one suffix, and
// then nothing more:
//
//   entry   = ( radix | decimal ) [ suffix ]
//   radix   = "&" ( "H" hexDigits | "O" octalDigits | octalDigits )
//   decimal = [ "+" | "-" ] digits [ "." digits ] [ ( "E" | "D" ) [ "+" | "-" ] digits ]
//   suffix  = "!" | "#" | "%" | "&"
//
// Letters count in either case. Every run of digits may be empty: a number without digits is 0
// ("", "-", ".", "&H", even "E5"), and an exponent letter without digits is the exponent 0.
//
// The checks come in a fixed order, so that each entry has exactly one answer:
//   1. anything left after the number and its suffix ("abc", "1900,5", "1!!"): redo;
//   2. a radix number of more than 16 bits ("&H10000"): overflow;
//   3. "%" or "&" after a number written with "." or an exponent: typeMismatch;
//   4. "%" or "&" after a whole number beyond 16 or 32 bits: typeMismatch too, since such a
//      number is no 16-bit (or 32-bit) whole number;
//   5. a value beyond the target's range: overflow.
//
// Three choices the rules above leave open:
//   - A sign is part of the decimal form only. "-&H10" scans as the empty number "-" with the
//     suffix "&", followed by "H10": redo.
//   - A radix number is a 16-bit whole number, so it satisfies "%" and "&" alike, and "!" and
//     "#" as after any number; no suffix changes its value: "&HFFFF&" is -1, like "&HFFFF".
//   - A number without digits counts as a plain whole number, so "%" alone is 0.

#include "console/number_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A scanned number, (negative ? -1 : 1) × digits × 10^exponent, kept exact as decimal digits so
// that neither conversion has to round twice.
struct ScannedNumber {
    bool negative = false;
    std::string digits;  // decimal digits without leading zeros; empty for zero
    int64_t exponent = 0;
    bool whole = true;           // written without "." and exponent: what "%" and "&" accept
    bool radixOverflow = false;  // a radix number of more than 16 bits
    char suffix = 0;             // '!', '#', '%', '&', or 0 for none
};

// An exponent beyond this behaves like this one: 255 digits times 10^±100000 lies far outside
// every range, while the sum with the count of fraction digits stays far from int64 limits.
constexpr int64_t exponentLimit = 100000;

// The value of a digit in bases up to 16, or 16 for anything that is no digit at all.
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 16;
}

bool isDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the entry's bytes, read from the left, one byte at a time.
struct Scanner {
    std::string_view text;
    size_t pos = 0;

    bool atEnd() const { return pos == text.size(); }
    char peek() const { return atEnd() ? '\0' : text[pos]; }
    char next() { return text[pos++]; }

    // Takes the byte c if it comes next.
    bool accept(char c) {
        if (atEnd() || text[pos] != c) return false;
        ++pos;
        return true;
    }

    // Takes the capital letter upper, or its small form, if it comes next.
    bool acceptLetter(char upper) { return accept(upper) || accept(static_cast<char>(upper - 'A' + 'a')); }
};

std::string withoutBlanks(std::string_view entry) {
    std::string text;
    for (char c : entry)
        if (c != ' ' && c != '\t') text += c;
    return text;
}

// Scans the digits after "&". The 16 bits are taken as a signed value, so "&HFFFF" is -1; the
// result is stored as the decimal whole number it stands for, so that the suffix checks and both
// conversions treat it like any other whole number.
void scanRadix(Scanner& s, ScannedNumber& n) {
    int radix = 8;
    if (s.acceptLetter('H'))
        radix = 16;
    else
        s.acceptLetter('O');

    // Saturates just above 16 bits, so that any number of digits is safe to add up.
    int32_t bits = 0;
    while (digitValue(s.peek()) < radix) bits = std::min(bits * radix + digitValue(s.next()), 0x10000);
    if (bits > 0xFFFF) {
        n.radixOverflow = true;
        return;
    }
    const int32_t value = bits >= 0x8000 ? bits - 0x10000 : bits;
    n.negative = value < 0;
    if (value != 0) n.digits = std::to_string(value < 0 ? -value : value);
}

void scanDecimal(Scanner& s, ScannedNumber& n) {
    if (s.accept('-'))
        n.negative = true;
    else
        s.accept('+');

    // The digits before and after the point are kept as one run; each fraction digit moves the
    // decimal exponent down by one.
    int64_t fractionDigits = 0;
    while (isDecimalDigit(s.peek())) n.digits += s.next();
    if (s.accept('.')) {
        n.whole = false;
        for (; isDecimalDigit(s.peek()); ++fractionDigits) n.digits += s.next();
    }

    int64_t exponent = 0;
    if (s.acceptLetter('E') || s.acceptLetter('D')) {
        n.whole = false;
        const bool negativeExponent = s.accept('-');
        if (!negativeExponent) s.accept('+');
        while (isDecimalDigit(s.peek())) exponent = std::min(exponent * 10 + (s.next() - '0'), exponentLimit);
        if (negativeExponent) exponent = -exponent;
    }
    n.exponent = exponent - fractionDigits;

    // Leading zeros carry no value; without them the digit count tells the size of the number.
    n.digits.erase(0, n.digits.find_first_not_of('0'));
}

// Scans the blank-free text; false if anything is left after the number and its suffix.
bool scanEntry(std::string_view text, ScannedNumber& n) {
    Scanner s{text};
    if (s.accept('&'))
        scanRadix(s, n);
    else
        scanDecimal(s, n);

    const char c = s.peek();
    if (!s.atEnd() && (c == '!' || c == '#' || c == '%' || c == '&')) n.suffix = s.next();
    return s.atEnd();
}

// Rounds the number to the nearest whole number, halves to the even neighbour, on its decimal
// digits: through a double, "2000.5000000000000000001" would become 2000.5 and round down to
// 2000 instead of up to 2001. False if the whole part has more than 18 digits, which is beyond
// every range the entry knows and beyond what int64 holds.
bool nearestWhole(const ScannedNumber& n, int64_t& value) {
    value = 0;
    if (n.digits.empty()) return true;  // zero, whatever its exponent

    // The first wholeCount digits, padded with zeros, form the whole part; the rest the fraction.
    // A negative wholeCount means zeros between the point and the digits: a fraction below 0.1.
    const int64_t digitCount = static_cast<int64_t>(n.digits.size());
    const int64_t wholeCount = digitCount + n.exponent;
    if (wholeCount > 18) return false;

    int64_t magnitude = 0;
    for (int64_t i = 0; i < wholeCount; ++i)
        magnitude = magnitude * 10 + (i < digitCount ? n.digits[static_cast<size_t>(i)] - '0' : 0);

    if (wholeCount >= 0 && wholeCount < digitCount) {
        const size_t fraction = static_cast<size_t>(wholeCount);
        const char first = n.digits[fraction];
        const bool aboveHalf = n.digits.find_first_not_of('0', fraction + 1) != std::string::npos;
        if (first > '5' || (first == '5' && (aboveHalf || magnitude % 2 == 1))) ++magnitude;
    }
    value = n.negative ? -magnitude : magnitude;
    return true;
}

bool fitsIn(const ScannedNumber& n, int64_t lowest, int64_t highest) {
    int64_t value = 0;
    return nearestWhole(n, value) && value >= lowest && value <= highest;
}

// Converts to the nearest single-precision value. strtof rounds correctly from the full decimal
// value; going through a double first would round twice, and a decimal just above the halfway
// point between two floats, which a double rounds onto that halfway point, would then go to the
// even neighbour instead of the upper one. False if the nearest value is beyond the largest
// float; an underflow gives 0 or a denormal, which is a value.
bool toSingle(const ScannedNumber& n, float& value) {
    // Digits and exponent only, no decimal point, so the locale's radix character plays no part.
    const std::string digits = n.digits.empty() ? std::string("0") : n.digits;
    const std::string text = (n.negative ? "-" : "") + digits + "e" + std::to_string(n.exponent);
    value = std::strtof(text.c_str(), nullptr);
    return !std::isinf(value);
}

NumberResult rejected(NumberRejection rejection) {
    NumberResult result;
    result.rejection = rejection;
    return result;
}

}  // namespace

NumberResult parseNumberEntry(std::string_view entry, NumberTarget target) {
    const std::string text = withoutBlanks(entry);
    ScannedNumber n;
    if (!scanEntry(text, n)) return rejected(NumberRejection::redo);
    if (n.radixOverflow) return rejected(NumberRejection::overflow);

    if (n.suffix == '%' || n.suffix == '&') {
        if (!n.whole) return rejected(NumberRejection::typeMismatch);
        const bool fits = n.suffix == '%' ? fitsIn(n, INT16_MIN, INT16_MAX) : fitsIn(n, INT32_MIN, INT32_MAX);
        if (!fits) return rejected(NumberRejection::typeMismatch);
    }

    NumberResult result;
    if (target == NumberTarget::integer) {
        int64_t value = 0;
        if (!nearestWhole(n, value) || value < INT16_MIN || value > INT16_MAX)
            return rejected(NumberRejection::overflow);
        result.integer = static_cast<int16_t>(value);
    } else {
        if (!toSingle(n, result.single)) return rejected(NumberRejection::overflow);
    }
    return result;
}
