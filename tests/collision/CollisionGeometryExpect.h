/*
 * Holds the results that the geometry tests expect and compares them with what the collision code
 * recorded. ExpectDispatch is the full path: it looks a scene up by name, builds both bodies,
 * makes one TestGeometry call and checks each body's committed record through ExpectRecord,
 * ExpectEntry and ExpectNear. InProgress and AllFinite read an object's results directly. The text
 * label grows at each level, so a failure names the scene, the body, the entry and the point.
 */
#pragma once
// Expected contact entries of geometry results, and the checks that compare a record with them.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "collision/CollisionGeometryScenes.h"
#include "collision/Collision_Results.h"

namespace GeometryExpect {

using Math::Vector2D;

// Tells ExpectEntry which own-id array to read, as an entry has both myCircleUserId and
// myLineSegmentUserId.
enum class Own { Segment, Circle };

struct Entry {
    int points = 1;
    Vector2D p0, p1;
    // One normal serves both points: ExpectEntry requires the second recorded normal to equal the
    // first.
    Vector2D normal;
    float penetration = 0.0f;
    std::int32_t userId = 0;   // the partner's shape
    Own own = Own::Segment;    // the owner's shape, which names the own-id field
    std::int32_t ownId = 0;
};

// p1 stays zero and is not compared, as ExpectEntry looks at a second point only when points is 2.
inline Entry One(Vector2D p, Vector2D n, float penetration, std::int32_t userId, Own own, std::int32_t ownId) {
    return Entry{1, p, Vector2D(), n, penetration, userId, own, ownId};
}
inline Entry Two(Vector2D p0, Vector2D p1, Vector2D n, float penetration, std::int32_t userId, Own own,
                 std::int32_t ownId) {
    return Entry{2, p0, p1, n, penetration, userId, own, ownId};
}

// The entries of one record: `segments` for contacts with the partner's segments, `circles` with
// its circles.
struct Record {
    std::vector<Entry> segments;
    std::vector<Entry> circles;
};

// An absolute tolerance, shared by positions, normals, angles and penetration.
constexpr float kTolerance = 2e-4f;

inline void ExpectNear(const Vector2D& actual, const Vector2D& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

inline void ExpectEntry(const Collision2D::ShapeContact_C& entry, const Entry& expected, const std::string& what) {
    // A wrong count ends the check of this entry only; ExpectRecord still goes on to the next one.
    ASSERT_EQ(entry.numberOfIntersectedPoints, expected.points) << what;
    ExpectNear(entry.contactPoint[0], expected.p0, what + " point 0");
    ExpectNear(entry.normal[0], expected.normal, what + " normal 0");
    if (expected.points == 2) {
        ExpectNear(entry.contactPoint[1], expected.p1, what + " point 1");
        EXPECT_EQ(entry.normal[1], entry.normal[0]) << what;
    }
    EXPECT_NEAR(entry.penetrationDistance, expected.penetration, kTolerance) << what;
    EXPECT_EQ(entry.userId, static_cast<std::uint32_t>(expected.userId)) << what;
    // Only index 0 of the own ids is compared, even for an entry with two points.
    const std::int32_t own =
        expected.own == Own::Circle ? entry.myCircleUserId[0] : entry.myLineSegmentUserId[0];
    EXPECT_EQ(own, expected.ownId) << what;
}

inline void ExpectRecord(const Collision2D::DGEO_C& record, const Record& expected, const std::string& what) {
    // Asserted rather than expected, because the loops below index the record by the expected
    // sizes.
    ASSERT_EQ(record.currentLineSegmentsNumber, static_cast<int>(expected.segments.size())) << what;
    ASSERT_EQ(record.currentCirclesNumber, static_cast<int>(expected.circles.size())) << what;
    for (std::size_t i = 0; i < expected.segments.size(); ++i)
        ExpectEntry(record.lineSegments[i], expected.segments[i], what + " segment entry " + std::to_string(i));
    for (std::size_t i = 0; i < expected.circles.size(); ++i)
        ExpectEntry(record.circles[i], expected.circles[i], what + " circle entry " + std::to_string(i));
}

// The geometry result in progress (after a test call, before the dispatch's commit).
inline const Collision2D::DGEO_C& InProgress(const Collision2D::DynamicObject& object) {
    const Collision2D::CollisionResults& results = object.GetResults();
    return results.dgeoResults[static_cast<std::size_t>(results.currentDGEONumber)];
}

// Every float of the committed and in-progress entries is a number.
inline bool AllFinite(const Collision2D::DynamicObject& object) {
    const Collision2D::CollisionResults& results = object.GetResults();
    auto finite = [](const Collision2D::ShapeContact_C& e) {
        // The limit of 2 keeps the reads inside the two point slots, whatever the count says.
        for (int i = 0; i < e.numberOfIntersectedPoints && i < 2; ++i)
            if (!std::isfinite(e.contactPoint[i].x) || !std::isfinite(e.contactPoint[i].y) ||
                !std::isfinite(e.normal[i].x) || !std::isfinite(e.normal[i].y))
                return false;
        return std::isfinite(e.penetrationDistance);
    };
    // The bound is inclusive because the number of committed records is also the index of the one
    // in progress: with currentDGEONumber 1, records 0 and 1 are read. The entry loops below do
    // the same with their own counts.
    for (int r = 0; r <= results.currentDGEONumber; ++r) {
        const Collision2D::DGEO_C& record = results.dgeoResults[static_cast<std::size_t>(r)];
        for (int i = 0; i <= record.currentLineSegmentsNumber; ++i)
            if (!finite(record.lineSegments[static_cast<std::size_t>(i)])) return false;
        for (int i = 0; i <= record.currentCirclesNumber; ++i)
            if (!finite(record.circles[static_cast<std::size_t>(i)])) return false;
        if (!std::isfinite(record.contactPosition.x) || !std::isfinite(record.contactPosition.y) ||
            !std::isfinite(record.contactOrientation))
            return false;
    }
    return true;
}

// A worked scene run through the dispatch: the pose and entries each committed record holds.
struct DispatchCase {
    // Must match a SceneSetup name exactly, or ExpectDispatch stops at its null check.
    const char* scene;
    Vector2D testerPose;
    float testerAngle;
    Vector2D otherPose;
    float otherAngle;
    Record tester;
    Record other;
};

// googletest finds this overload by argument type and prints the scene's name for the case instead
// of its bytes.
inline void PrintTo(const DispatchCase& c, std::ostream* out) { *out << c.scene; }

inline void ExpectDispatch(const DispatchCase& c) {
    using namespace GeometryScenes;
    // Kept in a local because FindScene returns a pointer into this vector.
    const std::vector<SceneSetup> scenes = WorkedScenes();
    const SceneSetup* setup = FindScene(scenes, c.scene);
    ASSERT_NE(setup, nullptr) << c.scene;
    Scene scene(*setup);
    Collision2D::DynamicObject& tester = scene.tester.object;
    Collision2D::DynamicObject& other = scene.other.object;
    // One call on the tester has to fill both bodies: each must end with a single committed
    // record, at index 0.
    tester.TestGeometry(other, setup->layer);
    ASSERT_EQ(tester.GetResults().currentDGEONumber, 1) << c.scene;
    ASSERT_EQ(other.GetResults().currentDGEONumber, 1) << c.scene;
    const Collision2D::DGEO_C& mine = tester.GetResults().dgeoResults[0];
    const Collision2D::DGEO_C& theirs = other.GetResults().dgeoResults[0];
    const std::string name = c.scene;
    ExpectNear(mine.contactPosition, c.testerPose, name + " tester pose");
    EXPECT_NEAR(mine.contactOrientation, c.testerAngle, kTolerance) << name;
    ExpectNear(theirs.contactPosition, c.otherPose, name + " other pose");
    EXPECT_NEAR(theirs.contactOrientation, c.otherAngle, kTolerance) << name;
    // Ids and owners are crossed, since a record names the partner: the tester's record holds the
    // other's slot, z and owner, and the other's record holds the tester's.
    EXPECT_EQ(mine.id, Collision2D::PackCollisionId(Collision2D::kDynamicObjectBase + setup->other.slot, setup->layer,
                                                    setup->other.z));
    EXPECT_EQ(theirs.id, Collision2D::PackCollisionId(Collision2D::kDynamicObjectBase + setup->tester.slot,
                                                      setup->layer, setup->tester.z));
    EXPECT_EQ(mine.owner, OtherOwner());
    EXPECT_EQ(theirs.owner, TesterOwner());
    ExpectRecord(mine, c.tester, name + " tester");
    ExpectRecord(theirs, c.other, name + " other");
    EXPECT_TRUE(AllFinite(tester)) << name;
    EXPECT_TRUE(AllFinite(other)) << name;
}

}  // namespace GeometryExpect
