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
#include <string>
#include <vector>

#include "collision/Collision_TileMap.h"
#include "core/Core_ContentFault.h"
#include "core/Core_Path.h"
#include "core/Core_TextCursor.h"

namespace Collision2D {

namespace {

// Widths of the fields, terminator included.
constexpr std::size_t kNumberFieldWidth = 12;
constexpr std::size_t kListValueWidth = 12;
constexpr std::size_t kEntryNumberWidth = 12;

bool FitsInt32(std::int64_t value) { return value >= -2147483648LL && value <= 2147483647LL; }

// The tile-map layout's fields over the shared cursor.
bool NumberField(Core::TextCursor& in, std::int32_t& value) { return in.Integer(kNumberFieldWidth, "\n", value); }

bool IntegerValues(Core::TextCursor& in, std::int32_t count, std::vector<std::int32_t>& values) {
    values.resize(static_cast<std::size_t>(count));
    for (std::int32_t& value : values)
        if (!in.Integer(kListValueWidth, " \n", value)) return false;
    return true;
}

bool RealValues(Core::TextCursor& in, std::int32_t count, std::vector<float>& values) {
    values.resize(static_cast<std::size_t>(count));
    for (float& value : values)
        if (!in.Decimal(kListValueWidth, " \n", value)) return false;
    return true;
}

}  // namespace

bool TileMap::ReadText(const char* data, std::size_t size) {
    if (!data && size) return false;
    Core::TextCursor in(data, size);

    Contents read;
    std::int32_t tileCount = 0;
    if (!in.Skip(3) || !NumberField(in, read.columns) || !in.Skip(3) || !NumberField(in, read.rows) || !in.Skip(5) ||
        !NumberField(in, read.dimension) || !in.Skip(12) || !NumberField(in, tileCount))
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
        if (!in.SkipLine() || !in.Skip(5) || !NumberField(in, frames) || frames < 1 || frames > kMaxTileFrames)
            return false;
        if (!in.Skip(11) || !RealValues(in, frames, durations) || !in.Skip(13) || !IntegerValues(in, frames, images) ||
            !in.Skip(4) || !IntegerValues(in, frames, ids) || !in.Skip(1))
            return false;
        // An id keeps its low 8 bits.
        lowIds.resize(ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) lowIds[i] = static_cast<std::uint8_t>(ids[i] & 0xFF);
        read.tiles.emplace_back();
        read.tiles.back().Initialize(frames, images.data(), durations.data(), lowIds.data());
    }

    std::int32_t entries = 0;
    if (!in.Skip(12) || !NumberField(in, entries) || entries < 0) return false;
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
