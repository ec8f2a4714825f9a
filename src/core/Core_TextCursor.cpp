/*
 * Reads a private copy of the text through a position that only moves forward. Integer and Decimal
 * cut their text with Field and hand it to the parse functions, which need no cursor. The position
 * never passes the end of the text, and the subtraction in Skip relies on that.
 */
#include "core/Core_TextCursor.h"

#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace Core {

namespace {

// The C locale's blanks, whatever locale is set.
bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

// Widths and counts apply to the text after this pass, so a CR LF pair counts as one character. A
// null `text` leaves an empty cursor, already at its end.
TextCursor::TextCursor(const char* text, std::size_t size) {
    if (!text) return;
    text_.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == '\r' && i + 1 < size && text[i + 1] == '\n') continue;
        text_.push_back(text[i]);
    }
}

bool TextCursor::Skip(std::size_t count) {
    if (text_.size() - position_ < count) return false;
    position_ += count;
    return true;
}

bool TextCursor::SkipLine() {
    const std::size_t newline = text_.find('\n', position_);
    if (newline == std::string::npos) return false;
    position_ = newline + 1;
    return true;
}

// On "12,7" with width 4 and terminator ",", `out` becomes "12" and the cursor moves 3. On failure
// neither changes.
bool TextCursor::Field(std::size_t width, const char* terminators, std::string& out) {
    for (std::size_t i = 0; i < width && position_ + i < text_.size(); ++i) {
        const char c = text_[position_ + i];
        // strchr also finds the NUL that closes `terminators`, so a NUL in the text would match
        // without the first test.
        if (c != '\0' && std::strchr(terminators, c)) {
            out.assign(text_, position_, i);
            position_ += i + 1;
            return true;
        }
    }
    return false;
}

bool TextCursor::Integer(std::size_t width, const char* terminators, std::int32_t& value) {
    std::string field;
    // When the field is found but its number does not fit, the cursor has already moved past the
    // terminator.
    return Field(width, terminators, field) && ParseTextInteger(field, value);
}

bool TextCursor::Decimal(std::size_t width, const char* terminators, float& value) {
    std::string field;
    if (!Field(width, terminators, field)) return false;
    value = ParseTextDecimal(field);
    return true;
}

bool ParseTextInteger(std::string_view field, std::int32_t& value) {
    std::size_t i = 0;
    while (i < field.size() && IsCSpace(field[i])) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    // Counted in 64 bits and stopped one past the 32-bit range, so no field length can overflow.
    constexpr std::int64_t kLimit = std::int64_t(INT32_MAX) + 1;
    std::int64_t magnitude = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (field[i] - '0');
        if (magnitude > kLimit) return false;
    }
    // The magnitude 2147483648 fits only with a minus sign, as INT32_MIN.
    if (!negative && magnitude == kLimit) return false;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

float ParseTextDecimal(std::string_view field) {
    // Made on the first call and kept for the life of the process.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    if (!cLocale) return 0.0f;
    // strtod_l needs a closing NUL, which a string_view does not promise.
    const std::string terminated(field);
    return static_cast<float>(strtod_l(terminated.c_str(), nullptr, cLocale));
}

}  // namespace Core
