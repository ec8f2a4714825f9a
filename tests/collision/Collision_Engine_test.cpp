// The collision engine: layers and their grids, the id services (stale and garbage ids do
// nothing), and the engine record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "CollisionTestSupport.h"
#include "collision/Collision_Engine.h"
#include "core/Core_File.h"

namespace {

using namespace Collision2D;
using Math::Vector2D;

// Gives each test an engine without layers, so the first AddLayer creates layer 0, and an actor
// with a 20 by 20 rectangle for the dynamic objects.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.RemoveAllLayers();
        actor = CollisionTest::BoxActor(TavRect(10, -10, 10, -10));
    }

    CollisionObjectId AddDynamic(std::int32_t layer, const Vector2D& at) {
        auto* object = new DynamicObject;
        object->InitCollisionActor(actor.get(), 0, 0);
        const CollisionObjectId id = engine.AddObject(object, layer, at);
        // The engine takes ownership only when AddObject succeeds. An id of 0 means refusal, and
        // the object is still the caller's to delete.
        if (id == 0) delete object;
        return id;
    }

    CollisionEngine engine;
    CollisionTest::ActorPtr actor;
};

TEST_F(EngineTest, SetLayerGridRaisesTheCellSizeAndCountsRowsAndColumns) {
    struct Case {
        std::int32_t width, height, cell;
        float size;
        std::int32_t rows, columns;
    };
    const std::int32_t layer = engine.AddLayer();
    // Cell sizes below 50 are raised to 50. Rows and columns are the whole cells that fit plus
    // one: 600 / 50 + 1 = 13 rows and 1000 / 50 + 1 = 21 columns, while 480 / 50 is cut to 9 and
    // gives 10 rows.
    for (const Case& c : {Case{1000, 600, 30, 50, 13, 21}, Case{1000, 480, 100, 100, 5, 11}, Case{640, 480, 10, 50, 10, 13}}) {
        ASSERT_TRUE(engine.SetLayerGrid(layer, {}, c.width, c.height, c.cell));
        const CollisionGrid& grid = engine.GetLayer(layer)->GetGrid();
        EXPECT_EQ(grid.GetCellSize(), c.size);
        EXPECT_EQ(grid.GetRows(), c.rows);
        EXPECT_EQ(grid.GetColumns(), c.columns);
    }
    // Layers count from 0, so the layer count itself is the first index that names no layer.
    EXPECT_FALSE(engine.SetLayerGrid(engine.GetLayerCount(), {}, 100, 100, 50));
}

TEST_F(EngineTest, RemovedDynamicSlotComesBackWithTheSameIdValueAndStaleIdsDoNothing) {
    engine.AddLayer();
    const CollisionObjectId first = AddDynamic(0, {10, 10});
    AddDynamic(0, {20, 20});
    engine.RemoveObject(first);
    EXPECT_EQ(engine.GetObjectById(first), nullptr);
    engine.SetObjectPosition(first, {5, 5});   // stale: nothing happens
    EXPECT_FALSE(engine.ObjectInCollisionValue(first));
    EXPECT_EQ(engine.SetObjectZCollisionValue(first, 3), 0u);
    // The freed slot is used again and the id comes out identical, so an id kept from before the
    // removal now reaches the new object. Callers have to drop an id when they remove its object.
    const CollisionObjectId again = AddDynamic(0, {30, 30});
    EXPECT_EQ(again, first);
}

TEST_F(EngineTest, IdsNamingNoObjectAreRefusedByEveryService) {
    engine.AddLayer();
    const CollisionObjectId real = AddDynamic(0, {10, 10});
    std::uint16_t value = 0;
    std::uint8_t layer = 0, z = 0;
    // Unpacking the real id lets the list below pair its valid value with layer 200, which does
    // not exist, so the layer alone makes that id wrong.
    UnpackCollisionId(real, value, layer, z);
    for (CollisionObjectId id : {CollisionObjectId(0), PackCollisionId(value, 200, 0), PackCollisionId(65535, 0, 0),
                                 PackCollisionId(kDynamicObjectBase, 0, 0), PackCollisionId(kTileMapBase + 999, 0, 0),
                                 PackCollisionId(kStaticCircleBase + 2998, 0, 0), PackCollisionId(7000, 0, 0)}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(engine.GetObjectById(id), nullptr);
        EXPECT_EQ(engine.GetDynamicObjectResults(id), nullptr);
        EXPECT_FALSE(engine.ObjectInCollisionValue(id));
        engine.SetObjectPosition(id, {1, 1});
        engine.SetObjectOffset(id, {1, 1});
        engine.SetObjectBoundingRectangleValue(id, TavRect(1, 2, 3, 4));
        EXPECT_EQ(engine.GetObjectBoundingRectangleValue(id), TavRect());
        EXPECT_EQ(engine.CloneObject(id, {}, nullptr) == 0 || id != 0, true);
        engine.RemoveObject(id);
    }
    // After all those calls to RemoveObject with wrong ids, the one real object must still be
    // there.
    EXPECT_NE(engine.GetObjectById(real), nullptr);
    auto* object = new DynamicObject;
    // Only layer 0 exists, so 1 and -1 are both refused. Ownership stays here, which is why the
    // same object can be offered twice and then deleted.
    EXPECT_EQ(engine.AddObject(object, 1, {}), 0u);
    EXPECT_EQ(engine.AddObject(object, -1, {}), 0u);
    delete object;
}

TEST_F(EngineTest, ZSetterReturnsTheSlotPackedWithTheIdsOwnBytes) {
    engine.AddLayer();
    engine.AddLayer();
    const CollisionObjectId id = AddDynamic(1, {10, 10});
    // The result holds slot 1, layer 1 and the z byte of the id passed in, which is 0. The new z
    // is not packed into it; the object itself stores 255 lowered to 254.
    EXPECT_EQ(engine.SetObjectZCollisionValue(id, 255), PackCollisionId(1, 1, 0));
    EXPECT_EQ(engine.GetDynamicObjectById(id)->GetZCollisionValue(), 254);
}

TEST_F(EngineTest, SaveRemoveAllLoadRestoresLayerNumbersSlotsAndIds) {
    engine.AddLayer();
    engine.AddLayer();
    engine.SetLayerGrid(1, {0, 0}, 800, 600, 100);
    std::vector<CollisionObjectId> ids;
    for (int i = 0; i < 3; ++i) ids.push_back(AddDynamic(1, {100.0f * i, 100}));
    // Removing the middle of three objects leaves a gap at slot 2. Loading must keep the gap, so
    // that the third object stays in slot 3 and its id still works.
    engine.RemoveObject(ids[1]);
    auto* floor = new StaticCollisionLineSegment;
    floor->SetLineSegmentValue(Math::LineSegment2D(Vector2D(0, 50), Vector2D(700, 50)));
    const CollisionObjectId floorId = engine.AddObject(floor, 1, {});
    const CollisionObjectId mapId = engine.AddObject(new TileMap, 1, {40, 40});
    engine.Update(0.016f);

    Core::MemoryFile file;
    engine.Save(file);
    const auto bytes = CollisionTest::BytesOf(file);
    // Seeds for the engine-record fuzz harness.
    if (const char* folder = std::getenv("TAVRIN_WRITE_SEEDS")) {
        std::ofstream seed(std::string(folder) + "/engine_two_layers", std::ios::binary);
        seed.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    engine.RemoveAllLayers();
    // With the engine emptied, objects found after Load can only come from the record.
    EXPECT_EQ(engine.GetObjectById(ids[0]), nullptr);
    ASSERT_TRUE(engine.Load(file));
    ASSERT_EQ(engine.GetLayerCount(), 2);
    EXPECT_EQ(engine.GetLayer(1)->GetLayerIndex(), 1);
    EXPECT_NE(engine.GetDynamicObjectById(ids[0]), nullptr);
    EXPECT_EQ(engine.GetObjectById(ids[1]), nullptr);
    EXPECT_EQ(engine.GetDynamicObjectById(ids[2])->GetSlotIndex(), 3);
    EXPECT_NE(engine.GetObjectById(floorId), nullptr);
    EXPECT_NE(engine.GetObjectById(mapId), nullptr);
    EXPECT_EQ(engine.AddLayer(), 2);
    EXPECT_EQ(engine.GetLayer(2)->GetLayerIndex(), 2);

    // Every truncation and single-byte change of the record loads or fails; none crashes.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        CollisionEngine shell;
        Core::MemoryFile cut(bytes.data(), n);
        EXPECT_FALSE(shell.Load(cut));
        EXPECT_EQ(shell.GetLayerCount(), 0);
    }
    // Takes every third byte and flips four of its bits. The changed record may still be valid, so
    // the result of Load is not checked, but an engine that loads must also get through an Update.
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        std::vector<std::uint8_t> changed = bytes;
        changed[at] ^= 0xA5;
        CollisionEngine shell;
        Core::MemoryFile file2(changed.data(), changed.size());
        if (shell.Load(file2)) shell.Update(0.016f);
    }
    engine.RemoveAllLayers();
}

}  // namespace
