// The tile-map text reader over damaged input: an accepted text stays within its limits and every
// frame names a definition read before it; a refused one gives nothing.
#include <cstdint>
#include <cstdlib>

#include "tavrin/Tavrin_TileMap.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Tavrin::TileMapText text;
    if (!Tavrin::ParseTileMapText(reinterpret_cast<const char*>(data), size, text)) {
        Require(text.definitions.empty() && text.cells.empty());
        return 0;
    }
    Require(text.definitions.size() <= static_cast<std::size_t>(Tavrin::kMaxTileDefinitions));
    Require(text.cells.size() <= static_cast<std::size_t>(Tavrin::TileMap::kMaxCells));
    for (std::size_t index = 0; index < text.definitions.size(); ++index) {
        const Tavrin::TileMapText::Definition& definition = text.definitions[index];
        Require(definition.delays.size() == definition.frames.size());
        for (std::int32_t frame : definition.frames) Require(frame >= 0 && static_cast<std::size_t>(frame) <= index);
    }
    return 0;
}
