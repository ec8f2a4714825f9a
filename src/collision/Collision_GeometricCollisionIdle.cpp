// The idle tests: the tester did not move but asks to be tested anyway. There is no motion to
// sweep, so every pair of shapes is intersected once at the old poses, and every pair that touches
// leaves one entry in each record at once, without depth.
#include <initializer_list>

#include "collision/Collision_GeometricCollision.h"

namespace Collision2D {

using namespace Geometric;
using Math::ClassifyResult;

namespace {

// The tester's entry for a touching pair and, at once, its mirror in the other's record.
void RecordTouch(DynamicObject& tester, DynamicObject& other, const Contact& contact) {
    // The tester's entry goes into the list for the partner's kind. The mirror is built from that
    // entry while it is still in progress, so the tester's record must not be committed before
    // MirrorEntry has run.
    DGEO_C& mine = RecordInProgress(tester);
    WriteEntry(EntryInProgress(mine, contact.partnerKind), contact);
    DGEO_C& theirs = RecordInProgress(other);
    const ShapeKind list =
        MirrorEntry(EntryInProgress(mine, contact.partnerKind), contact.partnerKind, contact.ownKind, theirs);
    CommitEntry(mine, contact.partnerKind);
    // MirrorEntry names the list it filled in the other's record, and that same list has to be
    // committed.
    CommitEntry(theirs, list);
}

// How many points an intersection gave: 0, 1 or 2.
int PointCount(ClassifyResult code, std::initializer_list<ClassifyResult> one, ClassifyResult two) {
    // A code that is neither the two-point code nor in the list counts as no touch, and the
    // callers then skip the pair without writing to either record.
    if (code == two) return 2;
    for (ClassifyResult c : one)
        if (code == c) return 1;
    return 0;
}

// The normal is expected to point from the partner's surface towards the owner. The second point
// is stored even when count is 1, so readers must go by pointCount.
Contact Touch(ShapeKind partnerKind, std::int32_t partnerId, ShapeKind ownKind, std::int32_t ownId, int count,
              const Math::Vector2D& first, const Math::Vector2D& second, const Math::Vector2D& normal) {
    Contact contact = MakeContact(partnerKind, partnerId, ownKind, ownId);
    contact.pointCount = count;
    contact.points[0] = first;
    contact.points[1] = second;
    contact.normal = normal;
    contact.penetration = 0.0f;
    return contact;
}

}  // namespace

// There is no early exit: a segment that touches three partners leaves three entries in each
// record, and the result only says whether there was at least one.
bool DynamicObject::TestSegmentsSegments(DynamicObject& other, std::uint8_t) {
    bool touched = false;
    const int mine = LineSegmentCount(*this);
    const int theirs = LineSegmentCount(other);
    for (int i = 0; i < mine; ++i) {
        const Math::LineSegment2D& segment = oldLineSegments_[static_cast<std::size_t>(i)];
        for (int j = 0; j < theirs; ++j) {
            const Math::LineSegment2D& partner = other.oldLineSegments_[static_cast<std::size_t>(j)];
            Math::Vector2D crossing;
            Math::LineSegment2D overlap;
            const ClassifyResult code = segment.IntersectLineSegment(partner, crossing, overlap);
            const int count = PointCount(code, {ClassifyResult::Intersecting}, ClassifyResult::Coincident);
            if (count == 0) continue;
            // A plain crossing has one point, while coincident segments share a stretch whose two
            // ends become the points: 0 to 4 and 2 to 6 on one line share 2 to 4. For a crossing,
            // overlap.pointB is passed along but not counted.
            const Math::Vector2D first = count == 2 ? overlap.pointA : crossing;
            RecordTouch(*this, other,
                        Touch(ShapeKind::LineSegment, LineSegmentUserId(other, j), ShapeKind::LineSegment,
                              LineSegmentUserId(*this, i), count, first, overlap.pointB, FrontNormal(partner)));
            touched = true;
        }
    }
    return touched;
}

bool DynamicObject::TestSegmentsCircles(DynamicObject& other, std::uint8_t) {
    bool touched = false;
    const int mine = LineSegmentCount(*this);
    const int theirs = CircleCount(other);
    for (int i = 0; i < mine; ++i) {
        const Math::LineSegment2D& segment = oldLineSegments_[static_cast<std::size_t>(i)];
        // From the circle towards the segment: against the segment's front.
        const Math::Vector2D normal = -FrontNormal(segment);
        for (int j = 0; j < theirs; ++j) {
            Math::Vector2D points[2];
            const ClassifyResult code = segment.IntersectCircle(other.oldCircles_[static_cast<std::size_t>(j)], points);
            // A tangent circle and one cut at a single point both give one point; a circle that
            // the segment passes right through gives two.
            const int count =
                PointCount(code, {ClassifyResult::Touching, ClassifyResult::OnePoint}, ClassifyResult::TwoPoints);
            if (count == 0) continue;
            RecordTouch(*this, other,
                        Touch(ShapeKind::Circle, CircleUserId(other, j), ShapeKind::LineSegment,
                              LineSegmentUserId(*this, i), count, points[0], points[1], normal));
            touched = true;
        }
    }
    return touched;
}

// The counterpart of the segment and circle test with the roles swapped. The partner is now the
// segment, so its front normal already points towards the owner and is not negated.
bool DynamicObject::TestCirclesSegments(DynamicObject& other, std::uint8_t) {
    bool touched = false;
    const int mine = CircleCount(*this);
    const int theirs = LineSegmentCount(other);
    for (int i = 0; i < mine; ++i) {
        const Math::Circle2D& circle = oldCircles_[static_cast<std::size_t>(i)];
        for (int j = 0; j < theirs; ++j) {
            const Math::LineSegment2D& partner = other.oldLineSegments_[static_cast<std::size_t>(j)];
            Math::Vector2D points[2];
            const ClassifyResult code = circle.IntersectLineSegment(partner, points);
            const int count =
                PointCount(code, {ClassifyResult::Touching, ClassifyResult::OnePoint}, ClassifyResult::TwoPoints);
            if (count == 0) continue;
            RecordTouch(*this, other,
                        Touch(ShapeKind::LineSegment, LineSegmentUserId(other, j), ShapeKind::Circle,
                              CircleUserId(*this, i), count, points[0], points[1], FrontNormal(partner)));
            touched = true;
        }
    }
    return touched;
}

bool DynamicObject::TestCirclesCircles(DynamicObject& other, std::uint8_t) {
    bool touched = false;
    const int mine = CircleCount(*this);
    const int theirs = CircleCount(other);
    for (int i = 0; i < mine; ++i) {
        const Math::Circle2D& circle = oldCircles_[static_cast<std::size_t>(i)];
        for (int j = 0; j < theirs; ++j) {
            const Math::Circle2D& partner = other.oldCircles_[static_cast<std::size_t>(j)];
            Math::Vector2D points[2];
            const ClassifyResult code = circle.IntersectCircle(partner, points);
            // Touching from inside counts like touching from outside. Circles that lie apart, or
            // one within the other without contact, have no common point and leave no entry.
            const int count = PointCount(code, {ClassifyResult::TouchInside, ClassifyResult::TouchOutside},
                                         ClassifyResult::TwoPoints);
            if (count == 0) continue;
            // The normal runs from the partner's centre to the tester's: centres (0, 0) and (3, 0)
            // give (1, 0). Circles that meet in just one or two points cannot share a centre, so
            // the difference has a length to normalise.
            RecordTouch(*this, other,
                        Touch(ShapeKind::Circle, CircleUserId(other, j), ShapeKind::Circle, CircleUserId(*this, i),
                              count, points[0], points[1], Normalize(circle.center - partner.center)));
            touched = true;
        }
    }
    return touched;
}

}  // namespace Collision2D
