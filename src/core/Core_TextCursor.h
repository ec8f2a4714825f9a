#pragma once
// The reader of the fixed-layout tile-map texts (the drawn tile map's and the collision tile
// map's): labels are skipped by their widths and never compared with anything, and every number
// is the text before its terminator, read the way the C library's atoi and atof read.
//
// Bad text fails by result: a field whose terminator does not come within its width, a read past
// the end, and a whole number that does not fit 32 bits all give false. The cursor never reads
// outside its text, whatever the widths and counts asked for.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Core {

class TextCursor {
public:
    // A copy of the text as a Windows program reads it in text mode: a carriage return just
    // before a line feed is dropped (the files were written on Windows).
    TextCursor(const char* text, std::size_t size);

    // False, not moving, when fewer than `count` characters are left.
    bool Skip(std::size_t count);
    // Past the next line feed; false when there is none.
    bool SkipLine();
    bool AtEnd() const { return position_ >= text_.size(); }

    // The characters before the first of `terminators` within `width` characters, the terminator
    // counted in the width and consumed. NUL is never a terminator.
    bool Field(std::size_t width, const char* terminators, std::string& out);
    // A field read as a whole number (ParseTextInteger); false when it does not fit 32 bits.
    bool Integer(std::size_t width, const char* terminators, std::int32_t& value);
    // A field read as a real number (ParseTextDecimal).
    bool Decimal(std::size_t width, const char* terminators, float& value);

private:
    std::string text_;
    std::size_t position_ = 0;
};

// atoi's reading: blanks, an optional sign, the digits up to the first other character, no
// digits giving 0. Unlike atoi a value beyond 32 bits is refused (false, `value` untouched)
// instead of being undefined.
bool ParseTextInteger(std::string_view field, std::int32_t& value);
// atof's reading, always in the C locale whatever locale a script has set.
float ParseTextDecimal(std::string_view field);

}  // namespace Core
