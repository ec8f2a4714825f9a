/*
 * Checks the frame, animation and actor containers and the binary record they are saved in. Frames
 * built by hand cover the mirrored variants, the order of shapes and the size of a record. Actors
 * are then saved to bytes, loaded back and compared, and damaged byte streams are fed to the same
 * loading code, which must refuse them and stay empty. The last test covers duplicates, nulls and
 * sharing. Actors, animations and frames are raw pointers here, so a test that builds them on the
 * heap ends by handing the actor to one of the delete functions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "collision/Collision_Actor.h"
#include "collision/CollisionTestSupport.h"
#include "core/Core_File.h"

namespace {

using namespace Collision2D;
using CollisionTest::BytesOf;
using CollisionTest::SavedBytes;
using Math::Vector2D;

// The numbers come in the order of the TavRect constructor: top, left, right, bottom, with y
// pointing up.
void ExpectRectangle(const TavRect& actual, float top, float left, float right, float bottom) {
    EXPECT_EQ(actual, TavRect(top, left, right, bottom));
}

TEST(CollisionFrame, MirroredBoundingRectanglesStayWellFormed) {
    // A mirrored side is negated and changes places with its opposite, so that left stays below
    // right and bottom below top. Flipping left -5 and right 20 horizontally gives left -20 and
    // right 5; flipping top 10 and bottom -30 vertically gives top 30 and bottom -10.
    CollisionFrame frame;
    frame.SetBoundingRectangleValue(TavRect(10, -5, 20, -30), true);
    ExpectRectangle(frame.GetBoundingRectangle(kNoFlip), 10, -5, 20, -30);
    ExpectRectangle(frame.GetBoundingRectangle(kHVFlip), 30, -20, 5, -10);
    ExpectRectangle(frame.GetBoundingRectangle(kHFlip), 10, -20, 5, -30);
    ExpectRectangle(frame.GetBoundingRectangle(kVFlip), 30, -5, 20, -10);

    // With the flag false the same rectangle is stored for all four variants, and the mirrored
    // ones set above must be overwritten.
    frame.SetBoundingRectangleValue(TavRect(10, -5, 20, -30), false);
    for (FlipVariant variant : {kNoFlip, kHVFlip, kHFlip, kVFlip})
        ExpectRectangle(frame.GetBoundingRectangle(variant), 10, -5, 20, -30);
}

TEST(CollisionFrame, ShapesKeepTheOrderTheyWereAddedIn) {
    CollisionFrame frame;
    frame.AddLineSegment(Vector2D(0, 0), Vector2D(1, 0), 1, false);
    frame.AddLineSegment(Vector2D(0, 0), Vector2D(0, 1), 2, true);
    frame.AddCircle(Vector2D(1, 1), 4, 3, true);
    frame.AddHotSpot(Vector2D(2, 0), true);
    ASSERT_EQ(frame.GetLineSegmentCount(), 2);
    EXPECT_EQ(frame.GetLineSegment(0)->GetUserIdValue(), 1);
    EXPECT_EQ(frame.GetLineSegment(1)->GetUserIdValue(), 2);
    // An index past the end or below zero answers null, so callers may probe without checking the
    // count first.
    EXPECT_EQ(frame.GetLineSegment(2), nullptr);
    EXPECT_EQ(frame.GetLineSegment(-1), nullptr);
    ASSERT_EQ(frame.GetCircleCount(), 1);
    EXPECT_EQ(frame.GetCircle(0)->GetVariant(kHFlip)->center.x, -1.0f);
    ASSERT_EQ(frame.GetHotSpotCount(), 1);
    EXPECT_EQ(frame.GetHotSpot(0)->GetVariant(kHFlip)->x, -2.0f);
}

TEST(CollisionFrame, AnEmptyFrameRecordIsSeventySixBytes) {
    const CollisionFrame frame;
    const std::vector<std::uint8_t> bytes = SavedBytes(frame);
    // The 76 bytes are 16 floats for the four rectangles (64) and 12 bytes for the three shape
    // counts.
    EXPECT_EQ(bytes.size(), kEmptyFrameRecordBytes);
    EXPECT_EQ(bytes.size(), 76u);

    CollisionFrame withShapes;
    withShapes.AddLineSegment(Vector2D(0, 0), Vector2D(1, 0), 1, false);
    withShapes.AddCircle(Vector2D(1, 1), 4, 3, true);
    withShapes.AddHotSpot(Vector2D(2, 0), true);
    // A segment adds 68 bytes: two points in four variants (64) and its user id (4). A circle adds
    // 52: centre and radius in four variants (48) and its id (4). A hot spot has no id, so its
    // four points take 32. The variants are stored even for the segment added with its mirror flag
    // false.
    EXPECT_EQ(SavedBytes(withShapes).size(), 76u + 68u + 52u + 32u);
}

TEST(CollisionActor, RoundTripsThroughItsRecordWithIdenticalBytes) {
    CollisionActor* source = CollisionTest::BuildTwoAnimationActor();
    const std::vector<std::uint8_t> bytes = SavedBytes(*source);

    Core::MemoryFile file(bytes.data(), bytes.size());
    CollisionActor* loaded = new CollisionActor;
    ASSERT_TRUE(loaded->Load(file));
    // Nothing may be left over, since a reader that stopped early could still have produced a
    // plausible actor.
    EXPECT_EQ(file.Remaining(), 0u);
    EXPECT_EQ(SavedBytes(*loaded), bytes);

    ASSERT_EQ(loaded->GetAnimationCount(), 2);
    EXPECT_EQ(loaded->GetAnimation(0)->GetFrameCount(), 1);
    EXPECT_EQ(loaded->GetAnimation(1)->GetFrameCount(), 3);
    // Equal bytes alone would not show a field that is read into the wrong place and written back
    // from there, so the loaded values are also compared through the accessors.
    for (int a = 0; a < 2; ++a) {
        for (int f = 0; f < source->GetAnimation(a)->GetFrameCount(); ++f) {
            SCOPED_TRACE(testing::Message() << "animation " << a << " frame " << f);
            const CollisionFrame* expected = source->FindFrame(a, f);
            const CollisionFrame* actual = loaded->FindFrame(a, f);
            ASSERT_NE(actual, nullptr);
            EXPECT_NE(actual, expected);
            ASSERT_EQ(actual->GetLineSegmentCount(), expected->GetLineSegmentCount());
            ASSERT_EQ(actual->GetCircleCount(), expected->GetCircleCount());
            ASSERT_EQ(actual->GetHotSpotCount(), expected->GetHotSpotCount());
            for (int i = 0; i < expected->GetLineSegmentCount(); ++i) {
                EXPECT_EQ(actual->GetLineSegment(i)->GetUserIdValue(), expected->GetLineSegment(i)->GetUserIdValue());
                EXPECT_EQ(actual->GetLineSegment(i)->GetVariant(kVFlip)->pointA,
                          expected->GetLineSegment(i)->GetVariant(kVFlip)->pointA);
            }
            for (int i = 0; i < expected->GetCircleCount(); ++i) {
                EXPECT_EQ(actual->GetCircle(i)->GetUserIdValue(), expected->GetCircle(i)->GetUserIdValue());
                EXPECT_EQ(actual->GetCircle(i)->GetVariant(kHVFlip)->center,
                          expected->GetCircle(i)->GetVariant(kHVFlip)->center);
            }
            EXPECT_EQ(actual->GetBoundingRectangle(kHFlip), expected->GetBoundingRectangle(kHFlip));
        }
    }
    // Animation 0 has one frame and the animations are numbered 0 and 1, so both lookups are one
    // past the end and must answer null.
    EXPECT_EQ(loaded->FindFrame(0, 1), nullptr);
    EXPECT_EQ(loaded->FindFrame(2, 0), nullptr);
    DeleteCollisionActor(source);
    DeleteCollisionActor(loaded);
}

TEST(CollisionActor, RefusesEveryTruncationOfItsRecordAndKeepsNothing) {
    CollisionActor* source = CollisionTest::BuildTwoAnimationActor();
    const std::vector<std::uint8_t> bytes = SavedBytes(*source);
    DeleteCollisionActor(source);
    // Cuts the record at each length from zero to one byte short. The actor lives on the stack and
    // is not passed to a delete function, so a failed load must leave no animations in it.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        Core::MemoryFile file(bytes.data(), length);
        CollisionActor actor;
        EXPECT_FALSE(actor.Load(file)) << length;
        EXPECT_EQ(actor.GetAnimationCount(), 0);
    }
}

TEST(CollisionActor, RefusesCountsTheRestOfTheFileCannotHoldBeforeMakingAnything) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> fields;
    };
    // The fields are the leading 32-bit integers of the file: the animation count, then the frame
    // count of the first animation. 0x10000000 frames of at least 76 bytes would need about 20 GB,
    // while 64 bytes follow.
    const Case cases[] = {
        {"negative animation count", {-1}},
        {"huge animation count", {0x7FFFFFFF}},
        {"huge frame count", {1, 0x10000000}},
        {"negative frame count", {1, -3}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Core::MemoryFile file;
        for (std::int32_t field : test.fields) file.WriteI32(field);
        for (int i = 0; i < 64; ++i) file.WriteU8(0);
        CollisionActor actor;
        EXPECT_FALSE(actor.Load(file));
        EXPECT_EQ(actor.GetAnimationCount(), 0);
    }

    // A frame whose shape count overruns the file.
    Core::MemoryFile file;
    // One animation with one frame, whose four rectangles are the 16 zero floats. The 8 bytes
    // after the single segment record are room for the circle and hot spot counts, so it is the
    // segment count of 2 that makes the data too short.
    file.WriteI32(1);
    file.WriteI32(1);
    for (int i = 0; i < 16; ++i) file.WriteF32(0);
    file.WriteI32(2);   // two segments, but only one record follows
    for (std::uint32_t i = 0; i < kLineSegmentRecordBytes + 8; ++i) file.WriteU8(0);
    CollisionActor actor;
    EXPECT_FALSE(actor.Load(file));
}

TEST(CollisionActor, ListsEachAnimationAndFrameOnceAndDeletesSharedOnesOnce) {
    auto* frame = new CollisionFrame;
    auto* animation = new CollisionAnimation;
    EXPECT_TRUE(animation->AddFrame(frame));
    EXPECT_FALSE(animation->AddFrame(frame));
    EXPECT_FALSE(animation->AddFrame(nullptr));
    EXPECT_EQ(animation->GetFrameCount(), 1);

    auto* other = new CollisionAnimation;
    other->AddFrame(frame);   // a script may share a frame between animations
    auto* first = new CollisionActor;
    EXPECT_TRUE(first->AddAnimation(animation));
    EXPECT_FALSE(first->AddAnimation(animation));
    EXPECT_FALSE(first->AddAnimation(nullptr));
    first->AddAnimation(other);
    // The animation now belongs to both actors and the frame to both animations. They have to be
    // deleted in one call, because separate calls could not know what the other had already freed.
    auto* second = new CollisionActor;
    second->AddAnimation(animation);
    // Under the address sanitizer a second deletion of the frame or an animation would stop here.
    DeleteCollisionActors({first, second, first});
}

}  // namespace
