#pragma once
// Result codes of every geometric classification. Scripts receive them as plain numbers, and the
// collision engine compares against them, so the values are fixed.

namespace Math {

enum class ClassifyResult : int {
    Intersecting = 0,     // crossing in one point; for points, planes and frusta: on or straddling
    Disjoint = 1,         // no common point
    Outside = 2,          // outside, or two circles apart
    Inside = 3,           // inside; for two circles: this one lies inside the other
    InFront = 8,          // on the positive side of a plane
    Behind = 9,           // on the negative side of a plane
    Touching = 13,        // touches a circle in one point
    OnePoint = 14,        // crosses a circle in exactly one point (a ray also reports touching so)
    TwoPoints = 15,       // crosses a circle in two points
    Coincident = 19,      // same line, same circle, or collinear and overlapping
    ParallelApart = 20,   // parallel and apart
    CollinearApart = 21,  // on one line without common points
    OverlapSegment = 22,  // two collinear rays overlap in a segment
    OverlapRay = 23,      // two collinear rays overlap in a ray
    Contains = 26,        // the other circle lies inside this one
    TouchInside = 27,     // two circles touch, one inside the other
    TouchOutside = 28,    // two circles touch from outside
};

inline int ToInt(ClassifyResult result) { return static_cast<int>(result); }

}  // namespace Math
