// The tile-map collision text reader over damaged input. A refused text must leave the map as it
// was; an accepted one must give a consistent map, which then animates, answers its cell queries,
// tests a moving object by rectangle and by hot spots, and saves and loads back unchanged.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_TileMap.h"
#include "core/Core_File.h"

namespace {

using namespace Collision2D;

// Gives a map's state as the bytes its own Save writes, so two maps can be compared with a plain
// vector equality; the harness uses this for the refused-text check and for the reload check.
std::vector<std::uint8_t> Saved(const TileMap& map) {
    Core::MemoryFile file;
    map.Save(file);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

void Require(bool condition) {
    if (!condition) std::abort();
}

// Checks the rules every accepted map must keep. The pixel size has to be the cell dimension times
// the column or row count; zero columns or rows are allowed, a dimension below 1 is not.
void CheckConsistent(const TileMap& map) {
    Require(map.GetDimension() >= 1 && map.GetColumns() >= 0 && map.GetRows() >= 0);
    Require(map.GetWidth() == map.GetDimension() * map.GetColumns());
    Require(map.GetHeight() == map.GetDimension() * map.GetRows());
    for (std::int32_t column = 0; column < map.GetColumns(); ++column) {
        for (std::int32_t row = 0; row < map.GetRows(); ++row) {
            const Cell* cell = map.GetCellAt(column, row);
            Require(cell != nullptr);
            // The cached tile pointer and the index must agree. This covers a cell without a tile
            // too: its pointer is null, so looking up its index must also give null.
            Require(cell->MyTile == map.GetTile(cell->myTileIndex));
            // Holding a tile implies being used, but not the reverse: a used cell may have no
            // tile.
            Require(!cell->MyTile || cell->isUsed);
        }
    }
    for (std::int32_t t = 0; t < map.GetTileCount(); ++t) Require(map.GetTile(t)->GetFrameCount() >= 1);
}

// Moves an object with a rectangle and three hot spots across the map and tests it both ways.
void Exercise(TileMap& map) {
    CollisionActor* actor = new CollisionActor;
    auto* animation = new CollisionAnimation;
    auto* frame = new CollisionFrame;
    // Three quarters of a cell to each side makes the rectangle one and a half cells wide, so it
    // cannot fit inside one cell. With a dimension of 8, half is 6 and the width 12.
    const float half = static_cast<float>(map.GetDimension()) * 0.75f;
    frame->SetBoundingRectangleValue(TavRect(half, -half, half, -half), true);
    frame->AddHotSpot(Math::Vector2D(0, 0), true);
    frame->AddHotSpot(Math::Vector2D(half, -half), true);
    // This spot lies outside the rectangle, at (-12, 2) for a dimension of 8, so the hot spots
    // reach further than the box does.
    frame->AddHotSpot(Math::Vector2D(-half * 2, half / 3), true);
    animation->AddFrame(frame);
    actor->AddAnimation(animation);

    const float width = static_cast<float>(map.GetWidth());
    const float height = static_cast<float>(map.GetHeight());
    // Points scale with the map, so small and large maps get comparable moves. The second and
    // third differ by only 1% of the width and 2% of the height, a short step between long ones.
    const Math::Vector2D path[] = {{-10, -10}, {width * 0.3f, height * 0.6f}, {width * 0.31f, height * 0.62f},
                                   {width + 5, height * 0.2f}, {width * 0.5f, -20}, {-40, height + 40}};
    // Each mode gets a fresh object, so nothing left by the first pass affects the second.
    for (std::uint8_t byRectangle = 0; byRectangle < 2; ++byRectangle) {
        DynamicObject object;
        object.InitCollisionActor(actor, 0, 0);
        object.SetBoundingRectangleCheckingTileMapValue(byRectangle);
        for (std::size_t step = 1; step < sizeof path / sizeof path[0]; ++step) {
            // Both ends of the move are set before UpdateShapes, and the test comes after it, so
            // the shapes match the move being tested.
            object.SetOldPositionValue(path[step - 1]);
            object.SetPositionValue(path[step]);
            object.SetOrientationValue(static_cast<float>(step) * 37.0f);
            object.UpdateShapes();
            map.UpdateAnimatedTiles(0.07f);
            map.TestDynamicObject(object, 1);
            for (std::int32_t code = 0; code <= 9; ++code) {
                map.GetNeighbourCellId(path[step], code);
                map.CollectEdgeCellIds(object, code);
                map.CollectHotSpotNeighbourIds(object, code);
            }
            object.CommitPosition();
        }
    }
    // Both objects were given this actor, so it is deleted only after the loop has destroyed them.
    DeleteCollisionActor(actor);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A valid 2 by 2 map is read first, so a refused text has real contents to preserve. The
    // sizeof minus 1 leaves out the terminating null.
    static const char kStart[] = "C: 2\nR: 2\nDim: 8\nTile count: 0\n\nCell count: 0\n";
    TileMap map;
    Require(map.ReadText(kStart, sizeof kStart - 1));
    const std::vector<std::uint8_t> before = Saved(map);
    if (!map.ReadText(reinterpret_cast<const char*>(data), size)) {
        Require(Saved(map) == before);
        return 0;
    }
    CheckConsistent(map);
    Exercise(map);

    // Taken after the exercise, so the round trip covers a map whose tiles have already been
    // animated. The reload must also consume every byte of the record.
    const std::vector<std::uint8_t> first = Saved(map);
    Core::MemoryFile file(first.data(), first.size());
    TileMap loaded;
    Require(loaded.Load(file) && file.Remaining() == 0);
    Require(Saved(loaded) == first);
    return 0;
}
