// The swept test against a static segment first asks whether the segment is within reach of the
// object at all this pass. Over many random objects, motions, turns, thicknesses and segments,
// the swept test with that look must leave exactly what the full sub-step search leaves: the same
// records, the same record in progress, the same step pose and step shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "CollisionGeometryScenes.h"
#include "collision/Collision_StaticShapes.h"
#include "core/Core_File.h"
#include "math/Math_Random.h"

namespace {

using namespace GeometryScenes;
using Collision2D::DynamicObject;
using Collision2D::StaticCollisionLineSegment;
using Math::RandomFloat;

constexpr std::uint8_t kLayer = 2;

std::vector<std::uint8_t> Bytes(const Core::MemoryFile& file) {
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Everything a swept test leaves in the object, bit for bit.
std::vector<std::uint8_t> Trace(const DynamicObject& object) {
    Core::MemoryFile file;
    const Collision2D::CollisionResults& results = object.GetResults();
    results.Save(file);
    results.lnsResults[static_cast<std::size_t>(results.currentLNSNumber)].Save(file);
    object.GetStepPosition().Save(file);
    for (const auto& segment : object.GetStepLineSegments()) {
        segment.pointA.Save(file);
        segment.pointB.Save(file);
    }
    for (const auto& circle : object.GetStepCircles()) {
        circle.center.Save(file);
        file.WriteF32(circle.radius);
    }
    return Bytes(file);
}

// x is drawn before y: the arguments of one call may be evaluated in either order, and the cases
// must be the same whichever compiler builds the test.
Vector2D RandomPoint(float range) {
    const float x = RandomFloat(-range, range);
    const float y = RandomFloat(-range, range);
    return Vector2D(x, y);
}

BodySetup RandomBody() {
    BodySetup body;
    const int segments = Math::RandomIntBetween(0, 2);
    for (int i = 0; i < segments; ++i) body.segments.push_back({RandomPoint(15), RandomPoint(15)});
    const int circles = Math::RandomIntBetween(segments == 0 ? 1 : 0, 2);
    for (int i = 0; i < circles; ++i) body.circles.push_back({RandomPoint(12), RandomFloat(0.5f, 8.0f)});
    if (Math::RandomInt(1)) body.centreOffset = RandomPoint(6);
    // Mostly near the origin, sometimes far out where rounding is coarser.
    const Vector2D base = Math::RandomInt(3) == 0 ? Vector2D(3000, -2500) : Vector2D();
    body.from = base + RandomPoint(40);
    const float speed = Math::RandomInt(3) == 0 ? 60.0f : 6.0f;
    body.to = body.from + RandomPoint(speed);
    body.fromAngle = RandomFloat(-360, 360);
    body.toAngle = Math::RandomInt(1) ? body.fromAngle : body.fromAngle + RandomFloat(-90, 90);
    body.thickness = Math::RandomInt(1) ? 0.0f : RandomFloat(0, 6);
    return body;
}

StaticCollisionLineSegment RandomSegment(const BodySetup& body) {
    const Vector2D around = body.from + RandomPoint(50);
    const float length = Math::RandomInt(3) == 0 ? 4000.0f : RandomFloat(1, 120);
    const float angle = RandomFloat(0, 6.2831853f);
    const Vector2D half(std::cos(angle) * length * 0.5f, std::sin(angle) * length * 0.5f);
    StaticCollisionLineSegment segment;
    segment.SetLineSegmentValue(Math::LineSegment2D(around - half, around + half));
    segment.SetUserIdValue(9);
    return segment;
}

TEST(StaticReach, TheSweptTestLeavesExactlyWhatTheFullSearchLeaves) {
    Math::SeedRandom(20261214);
    int outOfReach = 0;
    int contacts = 0;
    constexpr int kCases = 4000;
    for (int c = 0; c < kCases; ++c) {
        const BodySetup setup = RandomBody();
        const StaticCollisionLineSegment segment = RandomSegment(setup);
        Body looked(setup, 100, 200, nullptr);
        Body searched(setup, 100, 200, nullptr);
        const bool skipped = looked.object.StaticLineSegmentOutOfReach(*segment.GetLineSegmentValue());
        looked.object.TestStaticLineSegmentSwept(segment, kLayer);
        searched.object.SearchStaticLineSegment(segment, kLayer);
        const int found = searched.object.GetResults().currentLNSNumber;
        ASSERT_FALSE(skipped && found > 0) << "case " << c << ": a segment judged out of reach was touched";
        ASSERT_EQ(Trace(looked.object), Trace(searched.object)) << "case " << c;
        outOfReach += skipped ? 1 : 0;
        contacts += found;
    }
    // The cases must exercise both halves: segments out of reach and contacts near the line.
    EXPECT_GT(outOfReach, kCases / 5);
    EXPECT_GT(contacts, kCases / 20);
}

StaticCollisionLineSegment SegmentAt(const Vector2D& centre, const Vector2D& along, float length) {
    StaticCollisionLineSegment segment;
    segment.SetLineSegmentValue(Math::LineSegment2D(centre - along * (length * 0.5f), centre + along * (length * 0.5f)));
    return segment;
}

// The check is only sound if it holds where it first says "out of reach": walk segments in from
// far away (by bisection) to the nearest offset still judged out of reach, and search there.
// Bodies whose reach is tight. Kind 0: a circle about the centre heading straight for the
// segment, whose lead point touches at exactly the reach. Kind 1: the end of a short segment at
// the reach, moving away from the segment behind it, which it still touches within its thickness.
// `angle` is the direction the segment should run in, `nearest` the path's point nearest to it.
BodySetup EdgeBody(int kind, float& angle, Vector2D& nearest) {
    BodySetup body;
    body.from = RandomPoint(40);
    const float heading = RandomFloat(0, 6.2831853f);
    const Vector2D direction(std::cos(heading), std::sin(heading));
    body.to = body.from + direction * RandomFloat(0.5f, 30.0f);
    if (kind == 0) {
        body.centreOffset = RandomPoint(6);
        body.circles.push_back({body.centreOffset, RandomFloat(0.5f, 8.0f)});
        angle = heading + 1.5707963f;
        nearest = body.to;
    } else {
        // Locally the segment lies below the centre and the motion is up; both turned by `heading`.
        const float r = RandomFloat(0.5f, 8.0f);
        body.segments.push_back({Vector2D(-0.01f, -r), Vector2D(0.01f, -r)});
        body.fromAngle = heading * 57.29578f - 90.0f;
        body.toAngle = body.fromAngle;
        body.thickness = RandomFloat(0.5f, 6.0f);
        angle = heading + 3.1415927f - 1.5707963f;
        nearest = body.from;
    }
    return body;
}

TEST(StaticReach, AtTheEdgeOfReachTheSearchFindsNothing) {
    Math::SeedRandom(7);
    int searched = 0;
    for (int c = 0; c < 3000; ++c) {
        float angle = RandomFloat(0, 6.2831853f);
        const int kind = c % 3;
        Vector2D nearest;
        const BodySetup setup = kind == 2 ? RandomBody() : EdgeBody(kind, angle, nearest);
        const Vector2D along(std::cos(angle), std::sin(angle));
        const Vector2D across(-along.y, along.x);
        const float length = Math::RandomInt(1) ? 4000.0f : RandomFloat(1, 60);
        const Vector2D centre = kind == 2 ? setup.from : nearest;
        const Vector2D base = centre + along * RandomFloat(-length * 0.5f, length * 0.5f);
        Body probe(setup, 100, 200, nullptr);
        auto outOfReach = [&](float offset) {
            return probe.object.StaticLineSegmentOutOfReach(
                *SegmentAt(base + across * offset, along, length).GetLineSegmentValue());
        };
        float near = 0.0f, far = 20000.0f;
        if (!outOfReach(far)) continue;
        for (int i = 0; i < 40; ++i) {
            const float middle = 0.5f * (near + far);
            (outOfReach(middle) ? far : near) = middle;
        }
        for (const float extra : {0.0f, 1e-3f, 0.05f}) {
            const StaticCollisionLineSegment segment = SegmentAt(base + across * (far + extra), along, length);
            if (!probe.object.StaticLineSegmentOutOfReach(*segment.GetLineSegmentValue())) continue;
            Body body(setup, 100, 200, nullptr);
            body.object.SearchStaticLineSegment(segment, kLayer);
            ASSERT_EQ(body.object.GetResults().currentLNSNumber, 0) << "case " << c << " at " << far + extra;
            ++searched;
        }
    }
    EXPECT_GT(searched, 3000);
}

// With few sub-steps a turn sweeps far-off points a long way in one sub-step: a static end point
// carried backwards by the turn may meet the object although the segment lies beyond its reach.
TEST(StaticReach, LargeTurnsPerSubStepKeepTheirContacts) {
    Math::SeedRandom(99);
    ASSERT_TRUE(Collision2D::SetMaximumInterpolationValue(2));
    int outOfReach = 0;
    for (int c = 0; c < 3000; ++c) {
        BodySetup setup;
        setup.segments.push_back({RandomPoint(10), RandomPoint(10)});
        setup.from = RandomPoint(20);
        setup.to = setup.from + RandomPoint(2);
        setup.fromAngle = RandomFloat(-180, 180);
        setup.toAngle = setup.fromAngle + RandomFloat(-200, 200);
        const float angle = RandomFloat(0, 6.2831853f);
        const Vector2D along(std::cos(angle), std::sin(angle));
        // A long segment whose near end lies some way off the object.
        const Vector2D end = setup.from + RandomPoint(60);
        StaticCollisionLineSegment segment;
        segment.SetLineSegmentValue(Math::LineSegment2D(end, end + along * RandomFloat(10, 400)));
        Body looked(setup, 100, 200, nullptr);
        Body searched(setup, 100, 200, nullptr);
        const bool skipped = looked.object.StaticLineSegmentOutOfReach(*segment.GetLineSegmentValue());
        looked.object.TestStaticLineSegmentSwept(segment, kLayer);
        searched.object.SearchStaticLineSegment(segment, kLayer);
        EXPECT_EQ(Trace(looked.object), Trace(searched.object)) << "case " << c;
        outOfReach += skipped ? 1 : 0;
    }
    Collision2D::SetMaximumInterpolationValue(Collision2D::kDefaultMaximumInterpolationValue);
    EXPECT_GT(outOfReach, 100);
}

// Without a usable measure of the motion nothing is judged out of reach; nor with a sub-step
// motion so long that a probe meeting nothing counts as a contact.
TEST(StaticReach, UndefinedOrHugeMotionIsNeverOutOfReach) {
    const StaticCollisionLineSegment far = [] {
        StaticCollisionLineSegment segment;
        segment.SetLineSegmentValue(Math::LineSegment2D(Vector2D(1000, 1000), Vector2D(1100, 1000)));
        return segment;
    }();
    BodySetup body = Segments({{{-2, 0}, {2, 0}}});
    body.from = Vector2D(0, 0);
    body.to = Vector2D(1, 0);
    {
        Body plain(body, 100, 200, nullptr);
        EXPECT_TRUE(plain.object.StaticLineSegmentOutOfReach(*far.GetLineSegmentValue()));
    }
    for (const float thickness : {NAN, INFINITY}) {
        Body thick(WithThickness(body, thickness), 100, 200, nullptr);
        EXPECT_FALSE(thick.object.StaticLineSegmentOutOfReach(*far.GetLineSegmentValue()));
    }
    BodySetup spinning = body;
    spinning.toAngle = INFINITY;
    Body spun(spinning, 100, 200, nullptr);
    EXPECT_FALSE(spun.object.StaticLineSegmentOutOfReach(*far.GetLineSegmentValue()));

    ASSERT_TRUE(Collision2D::SetMaximumInterpolationValue(2));
    BodySetup flung = body;
    flung.to = Vector2D(4.0e6f, 0);
    Body thrown(flung, 100, 200, nullptr);
    EXPECT_FALSE(thrown.object.StaticLineSegmentOutOfReach(*far.GetLineSegmentValue()));
    Collision2D::SetMaximumInterpolationValue(Collision2D::kDefaultMaximumInterpolationValue);
}

}  // namespace
