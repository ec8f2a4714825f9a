// The records of the collision objects a layer saves, over damaged input: dynamic objects, the
// broad-phase grid and tile maps. The first byte picks the record; the rest is the record. A
// record that loads must save and load again to the same bytes, and the loaded object must take
// the operations the layer pass runs on it.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Grid.h"
#include "collision/Collision_TileMap.h"
#include "core/Core_File.h"

namespace {

using namespace Collision2D;

template <class Record>
std::vector<std::uint8_t> Saved(const Record& record) {
    Core::MemoryFile file;
    record.Save(file);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

void Require(bool condition) {
    if (!condition) std::abort();
}

template <class Record, class Exercise>
void LoadAndRoundTrip(const std::uint8_t* data, std::size_t size, Exercise exercise) {
    Core::MemoryFile file(data, size);
    Record record;
    const bool loaded = record.Load(file);
    Require(loaded == !file.Fail());
    if (!loaded) return;
    const std::vector<std::uint8_t> first = Saved(record);
    Core::MemoryFile again(first.data(), first.size());
    Record copy;
    Require(copy.Load(again) && again.Remaining() == 0 && Saved(copy) == first);
    exercise(record);
}

void ExerciseObject(DynamicObject& object) {
    // A record sets the process-wide bound on sub-steps, which has no upper limit; the pass below
    // runs under the usual one so that far moves stay quick.
    SetMaximumInterpolationValue(kDefaultMaximumInterpolationValue);
    object.UpdateShapes();
    object.AddCandidate(3);
    object.AddCandidate(4);
    CollisionActor* actor = new CollisionActor;
    auto* animation = new CollisionAnimation;
    auto* frame = new CollisionFrame;
    frame->SetBoundingRectangleValue(TavRect(4, -4, 4, -4), true);
    frame->AddLineSegment(Math::Vector2D(-4, 0), Math::Vector2D(4, 0), 1, true);
    frame->AddCircle(Math::Vector2D(1, 1), 2, 2, true);
    frame->AddHotSpot(Math::Vector2D(0, -4), true);
    animation->AddFrame(frame);
    actor->AddAnimation(animation);
    object.InitCollisionActor(actor, object.GetAnimationIndex(), object.GetFrameIndex());
    object.SetCurrentCollisionFrameValue(0, 0, object.GetFlipHorizontal(), object.GetFlipVertical());
    object.UpdateShapes();
    DynamicObject other(object);
    other.UpdateShapes();
    object.TestBoundingRectangles(other, 1);
    object.CommitPosition();
    DeleteCollisionActor(actor);
}

void ExerciseGrid(CollisionGrid& grid) {
    std::int32_t column = 0, row = 0;
    if (grid.GetCellOfPoint(123.0f, -45.0f, column, row)) {
        grid.ClearCell(column, row);
        grid.AddId(column, row, 1);
    }
    grid.AddStaticCircle(Math::Circle2D(Math::Vector2D(50, 60), 70), 2);
    grid.AddStaticLineSegment(Math::LineSegment2D(Math::Vector2D(-100, -10), Math::Vector2D(300, 200)), 3);
}

void ExerciseTileMap(TileMap& map) {
    map.UpdateAnimatedTiles(0.3f);
    map.UpdateAnimatedTiles(5.0f);
    for (std::int32_t code = 0; code <= 9; ++code) map.GetNeighbourCellId(Math::Vector2D(50, 70), code);
    map.SetCellUsed(0, 0, true);
    map.SetCellTile(1, 1, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t kind = data[0] % 3;
    ++data;
    --size;
    switch (kind) {
    case 0: LoadAndRoundTrip<DynamicObject>(data, size, ExerciseObject); break;
    case 1: LoadAndRoundTrip<CollisionGrid>(data, size, ExerciseGrid); break;
    default: LoadAndRoundTrip<TileMap>(data, size, ExerciseTileMap); break;
    }
    return 0;
}
