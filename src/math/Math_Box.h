#pragma once
// Axis-aligned bounding box of a drawable scene node: its centre, its eight corners in one fixed
// order and its six outward planes.
#include <cstddef>

#include "math/Math_Plane.h"
#include "math/Math_Vector3.h"

namespace Math {

class Box {
public:
    // Upper-case letters are the maximum, lower-case the minimum: the top face (greatest y) first,
    // then the bottom face, each going +x+z, -x+z, -x-z, +x-z.
    enum Corner { kXYZ = 0, kxYZ, kxYz, kXYz, kXyZ, kxyZ, kxyz, kXyz };
    enum Face { kTop = 0, kBottom, kFront, kBack, kRight, kLeft };

    Vector3 center;
    Vector3 corners[8];
    // Outward normals, each the cross product of two edges (so not of unit length).
    Plane planes[6];

    // The box around the corners of `count` boxes, widened by `margin` on every side (a negative
    // margin counts as 0); the centre ignores the margin. No boxes give the all-zero box. `out`
    // may be one of the boxes.
    static Box& Enclose(Box& out, const Box* boxes, std::size_t count, float margin);
    // The box around two boxes; `out` may be either of them.
    static Box& Merge(Box& out, const Box& first, const Box& second, float margin);
    // The two steps of Merge: the least and most coordinates over the first box's corners and
    // then the second's, and the box built from such extremes (`out` may be either box).
    static void MergeExtremes(const Box& first, const Box& second, Vector3& least, Vector3& most);
    static Box& FromExtremes(Box& out, const Vector3& least, const Vector3& most, float margin);
    // Widens [least, most] by eight corners in the order of `corners`, as MergeExtremes does.
    static void WidenByCorners(Vector3& least, Vector3& most, const Vector3 (&corners)[8]);
};

// Start-up and shut-down hooks of the box scratch, kept in the engine's start-up order. Merge
// keeps its pair of boxes on the stack, so it works at any time and the hooks hold nothing.
void InitBoxScratch();
void ReleaseBoxScratch();

}  // namespace Math
