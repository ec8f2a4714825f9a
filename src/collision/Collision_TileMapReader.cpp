// The tile-map collision text file. Its layout is fixed by character counts: labels are skipped
// by their widths and never compared with anything, so the reader counts characters exactly.
//
//   3 label characters, the number of columns
//   3 label characters, the number of rows
//   5 label characters, the cell size
//   12 label characters, the number of tiles
//   an empty line
//   per tile: a heading line; 5 label characters and the frame count; 11 and the durations;
//             13 and the images; 4 and the ids (values separated by single spaces); an empty line
//   12 label characters and the number of cell entries
//   per entry: (column,row,tile) on a line of its own
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

#include "collision/Collision_TileMap.h"
#include "core/Core_ContentFault.h"
#include "core/Core_Path.h"

namespace Collision2D {

namespace {

// Widths of the fields, terminator included.
constexpr std::size_t kNumberFieldWidth = 12;
constexpr std::size_t kListValueWidth = 12;
constexpr std::size_t kEntryNumberWidth = 12;

// The file as a Windows program reads it in text mode: a carriage return before a newline goes.
std::string DropCarriageReturns(const char* text, std::size_t size) {
    std::string kept;
    kept.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == '\r' && i + 1 < size && text[i + 1] == '\n') continue;
        kept.push_back(text[i]);
    }
    return kept;
}

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// atoi's reading: leading blanks, an optional sign, the digits up to the first other character; no
// digits read as 0. A field is at most 11 characters, so the value always fits 64 bits.
std::int64_t ParseInteger(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

// atof's reading, always in the C locale whatever locale a script has set.
double ParseReal(const std::string& text) {
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    if (!cLocale) return 0.0;
    return strtod_l(text.c_str(), nullptr, cLocale);
}

bool FitsInt32(std::int64_t value) { return value >= -2147483648LL && value <= 2147483647LL; }

class TextCursor {
public:
    explicit TextCursor(const std::string& text) : text_(text) {}

    bool Skip(std::size_t count) {
        if (text_.size() - position_ < count) return false;
        position_ += count;
        return true;
    }

    bool SkipLine() {
        const std::size_t newline = text_.find('\n', position_);
        if (newline == std::string::npos) return false;
        position_ = newline + 1;
        return true;
    }

    bool AtEnd() const { return position_ >= text_.size(); }

    // The characters before the first terminator within `width` characters (terminator included).
    bool Field(std::size_t width, const char* terminators, std::string& out) {
        out.clear();
        for (std::size_t i = 0; i < width && position_ < text_.size(); ++i) {
            const char c = text_[position_++];
            if (c != '\0' && std::strchr(terminators, c)) return true;
            out.push_back(c);
        }
        return false;
    }

    bool Integer(std::size_t width, const char* terminators, std::int32_t& value) {
        std::string field;
        if (!Field(width, terminators, field)) return false;
        const std::int64_t parsed = ParseInteger(field);
        if (!FitsInt32(parsed)) return false;
        value = static_cast<std::int32_t>(parsed);
        return true;
    }

    bool NumberField(std::int32_t& value) { return Integer(kNumberFieldWidth, "\n", value); }

    bool IntegerValues(std::int32_t count, std::vector<std::int32_t>& values) {
        values.resize(static_cast<std::size_t>(count));
        for (std::int32_t& value : values)
            if (!Integer(kListValueWidth, " \n", value)) return false;
        return true;
    }

    bool RealValues(std::int32_t count, std::vector<float>& values) {
        values.resize(static_cast<std::size_t>(count));
        std::string field;
        for (float& value : values) {
            if (!Field(kListValueWidth, " \n", field)) return false;
            value = static_cast<float>(ParseReal(field));
        }
        return true;
    }

private:
    const std::string& text_;
    std::size_t position_ = 0;
};

}  // namespace

bool TileMap::ReadText(const char* data, std::size_t size) {
    if (!data && size) return false;
    const std::string text = DropCarriageReturns(data, size);
    TextCursor in(text);

    Contents read;
    std::int32_t tileCount = 0;
    if (!in.Skip(3) || !in.NumberField(read.columns) || !in.Skip(3) || !in.NumberField(read.rows) || !in.Skip(5) ||
        !in.NumberField(read.dimension) || !in.Skip(12) || !in.NumberField(tileCount))
        return false;
    const std::int64_t width = static_cast<std::int64_t>(read.dimension) * read.columns;
    const std::int64_t height = static_cast<std::int64_t>(read.dimension) * read.rows;
    if (read.columns < 0 || read.rows < 0 || read.dimension < 1 || tileCount < 0 || tileCount > kMaxTileMapTiles ||
        static_cast<std::int64_t>(read.columns) * read.rows > kMaxTileMapCells || !FitsInt32(width) ||
        !FitsInt32(height))
        return false;
    read.width = static_cast<std::int32_t>(width);
    read.height = static_cast<std::int32_t>(height);
    if (!in.Skip(1)) return false;

    std::vector<float> durations;
    std::vector<std::int32_t> images;
    std::vector<std::int32_t> ids;
    std::vector<std::uint8_t> lowIds;
    for (std::int32_t t = 0; t < tileCount; ++t) {
        std::int32_t frames = 0;
        if (!in.SkipLine() || !in.Skip(5) || !in.NumberField(frames) || frames < 1 || frames > kMaxTileFrames)
            return false;
        if (!in.Skip(11) || !in.RealValues(frames, durations) || !in.Skip(13) || !in.IntegerValues(frames, images) ||
            !in.Skip(4) || !in.IntegerValues(frames, ids) || !in.Skip(1))
            return false;
        // An id keeps its low 8 bits.
        lowIds.resize(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) lowIds[i] = static_cast<std::uint8_t>(ids[i] & 0xFF);
        read.tiles.emplace_back();
        read.tiles.back().Initialize(frames, images.data(), durations.data(), lowIds.data());
    }

    std::int32_t entries = 0;
    if (!in.Skip(12) || !in.NumberField(entries) || entries < 0) return false;
    read.cells.resize(static_cast<std::size_t>(read.columns) * static_cast<std::size_t>(read.rows));
    for (std::int32_t e = 0; e < entries; ++e) {
        std::int32_t column = 0;
        std::int32_t row = 0;
        std::int32_t tile = 0;
        if (!in.Skip(1) || !in.Integer(kEntryNumberWidth, ",", column) || !in.Integer(kEntryNumberWidth, ",", row) ||
            !in.Integer(kEntryNumberWidth, ")", tile))
            return false;
        if (column < 0 || row < 0 || column >= read.columns || row >= read.rows || tile < 0 || tile >= tileCount)
            return false;
        // The newline after the entry; the last line may end the file without one.
        if (!in.AtEnd()) in.Skip(1);
        Cell& cell = read.cells[static_cast<std::size_t>(column) * static_cast<std::size_t>(read.rows) +
                                static_cast<std::size_t>(row)];
        cell.myTileIndex = tile;
        cell.isUsed = 1;
    }

    Adopt(read);
    return true;
}

namespace {

// The whole file, unless it cannot be read or is longer than any tile-map text.
bool ReadWholeText(const std::string& path, std::vector<char>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    char buffer[4096];
    std::size_t got = 0;
    bool tooLarge = false;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (bytes.size() + got > kMaxTileMapTextBytes) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    return !tooLarge && !readFailed;
}

}  // namespace

bool TileMap::ReadTextFile(const std::string& path) {
    const std::string resolved = Core::ResolvePath(path);
    std::vector<char> bytes;
    if (ReadWholeText(resolved, bytes) && ReadText(bytes.data(), bytes.size())) return true;
    Core::ReportContentFault(resolved, Core::MissingOr(resolved, "is not a collision tile map or is damaged") +
                                           "; its cells do not collide");
    return false;
}

bool TileMap::ReadTextFileInFolder(const std::string& folder, const std::string& name) {
    const std::string path = Core::JoinContained(folder, name);
    return !path.empty() && ReadTextFile(path);
}

}  // namespace Collision2D
