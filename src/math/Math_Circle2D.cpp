/*
 * Classifies two circles by ruling out the arrangements without crossings first, then builds the
 * two points from the chord the circles share. Segment tests are handed to the segment. Loading
 * reads the floats in the order saving writes them.
 */
#include "math/Math_Circle2D.h"

#include <cmath>

#include "core/Core_File.h"
#include "math/Math_LineSegment2D.h"

namespace Math {

ClassifyResult Circle2D::IntersectCircle(const Circle2D& other, Vector2D (&points)[2]) const {
    const Vector2D between = other.center - center;
    const float distanceSquared = between.Dot(between);
    const float distance = std::sqrt(distanceSquared);
    const float r1 = radius;
    const float r2 = other.radius;

    if (distance + r2 < r1) return ClassifyResult::Contains;
    if (distance + r1 < r2) return ClassifyResult::Inside;
    // Has to come before the division by distance, which is 0 for concentric circles of equal
    // radius.
    if (center == other.center && r1 == r2) return ClassifyResult::Coincident;

    // Distance from this centre, along the line of centres, to the chord through the crossings.
    const float along = (distanceSquared + r1 * r1 - r2 * r2) / (2.0f * distance);
    Vector2D unit = between;
    unit.Normalize();

    const float radiusDifference = r1 - r2;
    // The strict tests above let exact inner contact through to here. When this circle is the
    // smaller, along is negative: radii 2 and 5 with centres 3 apart give (9 + 4 - 25) / 6 = -2, a
    // point on the side away from the other centre.
    if (distanceSquared == radiusDifference * radiusDifference) {
        points[0] = center + unit * along;
        return ClassifyResult::TouchInside;
    }
    const float radiusSum = r1 + r2;
    if (distanceSquared > radiusSum * radiusSum) return ClassifyResult::Outside;
    if (distanceSquared == radiusSum * radiusSum) {
        points[0] = center + unit * along;
        return ClassifyResult::TouchOutside;
    }

    // Pythagoras from centre to chord: radii 5 and 5 with centres (0, 0) and (6, 0) give along 3
    // and half chord 4, so the points are (3, 4) and (3, -4).
    const float halfChord = std::sqrt(r1 * r1 - along * along);
    const Vector2D chordMiddle = center + unit * along;
    Vector2D normal(-between.y, between.x);
    normal.Normalize();
    points[0] = chordMiddle + normal * halfChord;
    points[1] = chordMiddle - normal * halfChord;
    return ClassifyResult::TwoPoints;
}

ClassifyResult Circle2D::IntersectLineSegment(const LineSegment2D& segment, Vector2D (&points)[2]) const {
    return segment.IntersectCircle(*this, points);
}

void Circle2D::Save(Core::File& file) const {
    file.WriteF32(center.x);
    file.WriteF32(center.y);
    file.WriteF32(radius);
}

bool Circle2D::Load(Core::File& file) {
    Circle2D read;
    if (!file.ReadF32(read.center.x) || !file.ReadF32(read.center.y) || !file.ReadF32(read.radius) || file.Fail()) {
        return false;
    }
    *this = read;
    return true;
}

}  // namespace Math
