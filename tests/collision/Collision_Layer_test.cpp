// The collision layer: slot arrays and their reuse, the per-frame pass (broad phase, tester
// choice, statics, commit), removal that leaves the layer usable, and its record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CollisionTestSupport.h"
#include "collision/Collision_Layer.h"
#include "core/Core_File.h"

namespace {

using namespace Collision2D;
using CollisionTest::ActorPtr;
using Math::Vector2D;

// A 20 x 20 box with one horizontal segment along its bottom, facing down, and one circle.
ActorPtr BoxActor() {
    return CollisionTest::BuildActor({1}, [](int, int, CollisionFrame& frame) {
        frame.SetBoundingRectangleValue(TavRect(10, -10, 10, -10), false);
        frame.AddLineSegment(Vector2D(10, -10), Vector2D(-10, -10), 11, false);
    });
}

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override { SetLayerCounter(0); }

    // A geometry object at `at`, unmoved since its last pass, that collides with everything.
    DynamicObject* Add(CollisionLayer& layer, const Vector2D& at, std::uint8_t type = kGeometryCollision) {
        auto* object = new DynamicObject;
        object->InitCollisionActor(actor.get(), 0, 0);
        object->SetCollisionTypeValue(type);
        for (int z = 0; z < 256; ++z) object->SetCanCollideFlag(static_cast<std::uint8_t>(z), 1);
        object->SetOldPositionValue(at);
        EXPECT_NE(layer.AddObject(object, at), 0u);
        return object;
    }

    static StaticCollisionLineSegment* Floor(float y) {
        auto* floor = new StaticCollisionLineSegment;
        floor->SetLineSegmentValue(Math::LineSegment2D(Vector2D(0, y), Vector2D(600, y)));
        return floor;
    }

    ActorPtr actor = BoxActor();
};

TEST_F(LayerTest, EmptyPassChangesNothingAndFirstObjectTakesSlotOne) {
    CollisionLayer layer;
    layer.Update(0.016f);
    EXPECT_EQ(layer.GetDynamicCount(), 1);
    EXPECT_EQ(layer.GetCirclesCount(), 1);
    EXPECT_EQ(layer.GetLineSegmentsCount(), 1);
    EXPECT_EQ(layer.GetTileMapCount(), 1);
    DynamicObject* object = Add(layer, {50, 50});
    EXPECT_EQ(object->GetSlotIndex(), 1);
}

TEST_F(LayerTest, ReusesDynamicSlotsFirstInFirstOut) {
    CollisionLayer layer;
    for (int i = 0; i < 6; ++i) Add(layer, {50, 50});
    layer.RemoveDynamicObject(3);
    layer.RemoveDynamicObject(5);
    layer.RemoveDynamicObject(5);   // a second removal must not list the slot twice
    layer.RemoveDynamicObject(0);
    layer.RemoveDynamicObject(999);
    EXPECT_EQ(layer.GetFreeDynamicSlots().size(), 2u);
    EXPECT_EQ(Add(layer, {0, 0})->GetSlotIndex(), 3);
    EXPECT_EQ(Add(layer, {0, 0})->GetSlotIndex(), 5);
    EXPECT_EQ(Add(layer, {0, 0})->GetSlotIndex(), 7);
}

TEST_F(LayerTest, ArraysGrowWhenTheCountReachesTheCapacity) {
    CollisionLayer layer;
    for (int i = 0; i < 30; ++i) Add(layer, {50, 50});
    EXPECT_EQ(layer.GetDynamicCapacity(), 50);
    EXPECT_NE(layer.GetDynamicObject(30), nullptr);
}

TEST_F(LayerTest, IdsCarryKindBaseSlotLayerAndZ) {
    CollisionLayer first;
    CollisionLayer second;
    EXPECT_EQ(second.GetLayerIndex(), 1);
    auto* circle = new StaticCollisionCircle;
    circle->SetCircleValue(Math::Circle2D(Vector2D(50, 50), 5));
    circle->SetZCollisionValue(9);
    EXPECT_EQ(second.AddObject(circle, {}), PackCollisionId(kStaticCircleBase + 1, 1, 9));
    EXPECT_EQ(second.AddObject(nullptr, {}), 0u);
}

TEST_F(LayerTest, PairSharingFourCellsIsRecordedOnceByTheMover) {
    CollisionLayer layer;
    DynamicObject* still = Add(layer, {100, 100});
    DynamicObject* mover = Add(layer, {95, 100});
    mover->SetPositionValue(Vector2D(105, 100));
    layer.Update(0.016f);
    EXPECT_EQ(still->GetCandidateCount(), 0);
    ASSERT_EQ(mover->GetCandidateCount(), 1);
    EXPECT_EQ(mover->GetCandidate(0), still->GetSlotIndex());
}

TEST_F(LayerTest, UnmovedPairWithoutIdleUpdateIsNeverTested) {
    CollisionLayer layer;
    DynamicObject* a = Add(layer, {100, 100});
    DynamicObject* b = Add(layer, {105, 100});
    layer.Update(0.016f);
    EXPECT_EQ(a->GetCandidateCount(), 0);
    EXPECT_EQ(b->GetCandidateCount(), 0);
}

TEST_F(LayerTest, OnlyTheEarlierObjectsCanCollideTableAdmitsThePair) {
    struct Case {
        std::uint8_t earlierAllows, laterAllows;
        int candidates;
    };
    for (const Case& c : {Case{1, 0, 1}, Case{0, 1, 0}}) {
        CollisionLayer layer;
        DynamicObject* earlier = Add(layer, {300, 300});
        DynamicObject* later = Add(layer, {295, 300});
        earlier->SetZCollisionValue(1);
        later->SetZCollisionValue(2);
        earlier->SetCanCollideFlag(2, c.earlierAllows);
        later->SetCanCollideFlag(1, c.laterAllows);
        later->SetPositionValue(Vector2D(305, 300));   // only the later one moves: it is the tester
        layer.Update(0.016f);
        EXPECT_EQ(later->GetCandidateCount(), c.candidates);
    }
}

TEST_F(LayerTest, DroppedObjectLandsOnAStaticSegmentThroughThePass) {
    CollisionLayer layer;
    layer.AddObject(Floor(100), {});
    DynamicObject* object = Add(layer, {300, 150});
    object->SetPositionValue(Vector2D(300, 90));
    layer.Update(0.016f);
    ASSERT_EQ(object->GetResults().currentLNSNumber, 1);
    const LNS_C& record = object->GetResults().lnsResults[0];
    EXPECT_EQ(record.id, PackCollisionId(kStaticLineSegmentBase + static_cast<std::int32_t>(
                                                                      layer.GetStaticLineSegment(1)->GetSerialId()),
                                         0, 0));
    EXPECT_NEAR(record.contactPosition.y, 110.0f, 1e-3f);
    EXPECT_EQ(object->GetOldPosition(), object->GetPosition());   // committed
}

// A body resting on a floor it met in the last pass keeps a record with it, of depth 0 at its
// touching ends, while it stays there or moves off by a hair, its middle over the floor or, beyond
// the floor's end, a quarter of its breadth or more on it (any of it, for a body with a thickness);
// a body leaving the floor, one without thickness on a sliver of its end (which slides off), or one
// that never met it, has none. Without it a body pushed out of the floor stood on nothing every
// other frame, and what landed on it pressed it through.
TEST_F(LayerTest, ABodyOnAFloorItMetKeepsARecordWithItUntilItLeaves) {
    struct Case {
        const char* name;
        float x;           // the first pass leaves it at (x, y): at 109 its bottom one unit into the floor
        Vector2D second;   // where the second pass finds it
        bool metBefore;
        int kept;          // points kept, or 0 for no record
        float thickness = 5.0f;
        float y = 109.0f;
    };
    for (const Case& c : {Case{"at rest", 300, {300, 109}, true, 2}, Case{"a hair up", 300, {300, 109.04f}, true, 2},
                          Case{"lifted off", 300, {300, 114}, true, 0},
                          Case{"by its end", 595, {595, 109}, true, 1},
                          Case{"its middle beyond the end", 607, {607, 109}, true, 1},
                          Case{"its middle beyond the end, a quarter on the floor, no thickness", 605, {605, 110}, true, 1, 0.0f, 110},
                          Case{"on a sliver of the end, no thickness", 607, {607, 110}, true, 0, 0.0f, 110},
                          Case{"never met", 300, {300, 109}, false, 0}}) {
        SCOPED_TRACE(c.name);
        CollisionLayer layer;
        layer.AddObject(Floor(100), {});
        DynamicObject* object = Add(layer, {c.x, c.metBefore ? 150.0f : c.y});
        object->SetCollisionThicknessValue(c.thickness);
        object->SetPositionValue(Vector2D(c.x, c.y));
        layer.Update(0.016f);
        ASSERT_EQ(object->GetResults().currentLNSNumber, c.metBefore ? 1 : 0);

        object->SetPositionValue(c.second);
        layer.Update(0.016f);
        ASSERT_EQ(object->GetResults().currentLNSNumber, c.kept > 0 ? 1 : 0);
        if (c.kept == 0) continue;
        const LNS_C& record = object->GetResults().lnsResults[0];
        ASSERT_EQ(record.numberOfIntersectedPoints, c.kept);
        for (int k = 0; k < c.kept; ++k) {
            EXPECT_FLOAT_EQ(record.contactPoint[k].y, 100.0f);   // on the face
            EXPECT_NEAR(record.normal[k].y, 1.0f, 1e-6f);
            EXPECT_EQ(record.pointPenetration[k], 0.0f);
        }
    }
}

// A push that moves a box in the corner between a floor and a wall leaning over it (the foot at x
// 400, the floor at 100 on its left; mirrored about x 300 for d -1) is held on the open side of
// both: the wall pushes what goes into it down and back, and that push must not carry the box
// into the floor; nor may the floor's hold leave it in the wall the push was taking it out of.
TEST_F(LayerTest, APushIntoTheCornerUnderALeaningWallIsHeldOnTheOpenSideOfBoth) {
    // A 20 x 20 box with its four sides, each facing out.
    actor = CollisionTest::BuildActor({1}, [](int, int, CollisionFrame& frame) {
        frame.SetBoundingRectangleValue(TavRect(10, -10, 10, -10), false);
        frame.AddLineSegment(Vector2D(10, -10), Vector2D(-10, -10), 1, false);
        frame.AddLineSegment(Vector2D(-10, -10), Vector2D(-10, 10), 2, false);
        frame.AddLineSegment(Vector2D(-10, 10), Vector2D(10, 10), 3, false);
        frame.AddLineSegment(Vector2D(10, 10), Vector2D(10, -10), 4, false);
    });
    enum Push { kAlongTheFloor, kLiftedOffTheFloor, kDownOutOfTheWall };
    for (const float degrees : {45.0f, 60.0f, 75.0f}) {
        for (const float d : {1.0f, -1.0f}) {
            for (const Push push : {kAlongTheFloor, kLiftedOffTheFloor, kDownOutOfTheWall}) {
                SCOPED_TRACE(::testing::Message() << degrees << " degrees, " << (d > 0 ? "rightwards" : "leftwards")
                                                  << ", push " << push);
                const float radians = degrees * 3.14159265f / 180.0f;
                const auto x = [d](float rightwards) { return 300.0f + (rightwards - 300.0f) * d; };
                const float top = 400.0f - 300.0f / std::tan(radians);
                // Drawn so that each faces the box: the floor up, the wall down and back.
                auto* floor = new StaticCollisionLineSegment;
                auto* wall = new StaticCollisionLineSegment;
                floor->SetLineSegmentValue(d > 0 ? Math::LineSegment2D(Vector2D(0, 100), Vector2D(400, 100))
                                                 : Math::LineSegment2D(Vector2D(200, 100), Vector2D(600, 100)));
                wall->SetLineSegmentValue(d > 0 ? Math::LineSegment2D(Vector2D(400, 100), Vector2D(top, 400))
                                                : Math::LineSegment2D(Vector2D(x(top), 400), Vector2D(200, 100)));
                CollisionLayer layer;
                layer.AddObject(floor, {});
                layer.AddObject(wall, {});
                // The wall's normal, and the box's centre when its upper corner touches the wall.
                const Vector2D normal(-std::sin(radians) * d, -std::cos(radians));
                const float touching = 390.0f - 20.0f / std::tan(radians);
                const auto ahead = [&](const Vector2D& at) {
                    return Math::Dot(Vector2D(at.x + 10.0f * d, at.y + 10.0f) - Vector2D(x(400), 100), normal);
                };

                Vector2D from(x(touching - 0.5f), push == kLiftedOffTheFloor ? 110.4f : 110.0f), to = from + Vector2D(2.0f * d, 0);
                DynamicObject* object = nullptr;
                if (push == kDownOutOfTheWall) {
                    // The pass carries it 2 past the touch, into the wall, and reports the wall; the
                    // push takes it straight down, out of the wall (by cos(degrees) clear of it) and
                    // into the floor.
                    object = Add(layer, Vector2D(x(touching - 3.0f), 110.0f));
                    from = Vector2D(x(touching + 2.0f), 110.0f);
                    object->SetPositionValue(from);
                    layer.Update(0.016f);
                    ASSERT_GT(object->GetResults().currentLNSNumber, 0);
                    ASSERT_LT(ahead(from), -1.0f);
                    to = from + Vector2D(0, -2.0f * std::tan(radians) - 1.0f);
                } else {
                    object = Add(layer, from);
                }
                const Vector2D held = layer.HoldAtStaticFaces(*object, from, to);
                // Not in the floor, nor lifted off it more than a hair; not in the wall, but against
                // it, or as far from it as the push left it.
                EXPECT_GE(held.y, 110.0f - 1e-3f) << held.x << ", " << held.y;
                EXPECT_LE(held.y, std::max(from.y, 110.01f) + 1e-3f) << held.x << ", " << held.y;
                EXPECT_GE(ahead(held), -1e-3f) << held.x << ", " << held.y;
                EXPECT_LE(ahead(held), std::max(0.05f, ahead(to) + 1e-3f)) << held.x << ", " << held.y;
            }
        }
    }
}

TEST_F(LayerTest, StaticInSeveralCellsIsTestedOncePerObject) {
    CollisionLayer layer;
    auto* circle = new StaticCollisionCircle;
    circle->SetCircleValue(Math::Circle2D(Vector2D(200, 100), 150));   // crosses many cells
    layer.AddObject(circle, {});
    DynamicObject* first = Add(layer, {200, 300});
    DynamicObject* second = Add(layer, {150, 300});
    first->SetPositionValue(Vector2D(200, 230));
    second->SetPositionValue(Vector2D(150, 220));
    layer.Update(0.016f);
    EXPECT_EQ(first->GetResults().currentCIRNumber, 1);
    EXPECT_EQ(second->GetResults().currentCIRNumber, 1);
}

TEST_F(LayerTest, BoundingRectangleObjectsAreNeverTestedAgainstStatics) {
    CollisionLayer layer;
    layer.AddObject(Floor(100), {});
    DynamicObject* object = Add(layer, {300, 150}, kBoundingRectangleCollision);
    object->SetPositionValue(Vector2D(300, 90));
    layer.Update(0.016f);
    EXPECT_EQ(object->GetResults().currentLNSNumber, 0);
}

TEST_F(LayerTest, ObjectWithoutFrameKeepsItsResultsAndOldPose) {
    CollisionLayer layer;
    layer.AddObject(Floor(100), {});
    DynamicObject* object = Add(layer, {300, 150});
    object->SetPositionValue(Vector2D(300, 90));
    layer.Update(0.016f);
    ASSERT_EQ(object->GetResults().currentLNSNumber, 1);
    object->SetCurrentCollisionFrameValue(5, 5, false, false);
    object->SetPositionValue(Vector2D(300, 40));
    layer.Update(0.016f);
    EXPECT_EQ(object->GetResults().currentLNSNumber, 1);
    EXPECT_EQ(object->GetOldPosition(), Vector2D(300, 90));
}

TEST_F(LayerTest, RemovingStaticsLeavesTheLayerPassableSavableAndAddable) {
    CollisionLayer layer;
    for (int i = 0; i < 3; ++i) layer.AddObject(Floor(100 + 10.0f * i), {});
    auto* circle = new StaticCollisionCircle;
    circle->SetCircleValue(Math::Circle2D(Vector2D(300, 100), 20));
    layer.AddObject(circle, {});
    layer.AddObject(new TileMap, {0, 0});
    EXPECT_EQ(layer.GetLineSegmentsCount(), 4);
    DynamicObject* object = Add(layer, {300, 150});

    layer.RemoveStaticLineSegment(2);
    layer.RemoveStaticLineSegment(2);
    layer.RemoveTileMap(1);
    object->SetPositionValue(Vector2D(300, 90));
    layer.Update(0.016f);
    {
        Core::MemoryFile file;
        layer.Save(file);
        CollisionLayer loaded(0);
        ASSERT_TRUE(loaded.Load(file));
        EXPECT_EQ(loaded.GetStaticLineSegment(2), nullptr);
        EXPECT_NE(loaded.GetStaticLineSegment(3), nullptr);
        loaded.Update(0.016f);
    }

    layer.RemoveStaticLineSegments();
    layer.RemoveStaticCircles();
    EXPECT_EQ(layer.GetLineSegmentsCount(), 1);
    object->SetPositionValue(Vector2D(300, 30));
    layer.Update(0.016f);
    EXPECT_EQ(object->GetResults().currentLNSNumber, 0);
    EXPECT_EQ(object->GetResults().currentCIRNumber, 0);
    EXPECT_NE(layer.AddObject(Floor(0), {}), 0u);
    object->SetPositionValue(Vector2D(300, -30));
    layer.Update(0.016f);
    EXPECT_EQ(object->GetResults().currentLNSNumber, 1);
    Core::MemoryFile file;
    layer.Save(file);
    EXPECT_FALSE(file.Fail());
}

TEST_F(LayerTest, SaveAndLoadKeepEmptiedDynamicSlotsForReuse) {
    CollisionLayer layer;
    for (int i = 0; i < 3; ++i) Add(layer, {50.0f * i, 50});
    layer.RemoveDynamicObject(2);
    Core::MemoryFile file;
    layer.Save(file);
    const auto bytes = CollisionTest::BytesOf(file);
    CollisionLayer loaded(0);
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(loaded.GetDynamicObject(2), nullptr);
    EXPECT_EQ(loaded.GetDynamicObject(3)->GetSlotIndex(), 3);
    auto* object = new DynamicObject;
    loaded.AddObject(object, {});
    EXPECT_EQ(object->GetSlotIndex(), 2);

    // Every truncation fails and leaves the shell empty.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        Core::MemoryFile cut;
        cut.Write(bytes.data(), n);
        CollisionLayer shell(0);
        EXPECT_FALSE(shell.Load(cut)) << n;
        EXPECT_EQ(shell.GetDynamicObject(1), nullptr);
    }
}

TEST_F(LayerTest, LoadRefusesFreeSlotsOutsideTheCountOrListedTwice) {
    for (std::int32_t bad : {0, 7, -1}) {
        Core::MemoryFile file;
        file.WriteI32(2);
        file.WriteI32(1);
        file.WriteI32(bad == 0 ? 1 : bad);   // 1 twice, or one out of range
        for (int i = 0; i < 3; ++i) file.WriteI32(0);
        file.WriteI32(25);
        file.WriteI32(3);
        CollisionLayer shell(0);
        EXPECT_FALSE(shell.Load(file));
    }
}

}  // namespace
