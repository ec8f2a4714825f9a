#pragma once
// The view volume of a camera: its projection, six planes whose normals face inward, and eight
// corners in the box corner order.
#include "math/Math_Box.h"
#include "math/Math_Matrix4.h"
#include "math/Math_Plane.h"

namespace Math {

class Frustum {
public:
    enum Face { kTop = 0, kBottom, kNear, kFar, kRight, kLeft };

    Matrix4 projection;
    Plane planes[6];
    Vector3 corners[8];

    // Builds the eye-space frustum (the camera looks along -z) of a perspective projection as
    // PerspectiveMatrix4 makes it, taken as symmetric.
    void SetFromProjection(const Matrix4& perspective);
    // Moves a frustum from SetFromProjection into world space by the camera's world matrix. A
    // world matrix without an inverse leaves the frustum as it was and gives false.
    bool SetFromMatrices(const Matrix4& world);
    // Inside (3) when no corner is behind any plane, Outside (2) when every corner is behind one
    // plane, else Intersecting (0). Only corners are tested, so a large box outside past a
    // frustum edge can still count as Intersecting.
    ClassifyResult ClassifyBox(const Box& box) const;
    // ClassifyBox(box) == Outside, without counting: a plane is given up at its first corner that
    // is not behind it, so a box well inside costs one point test per plane.
    bool IsBoxOutside(const Box& box) const { return AreCornersOutside(box.corners); }
    // The same test over the eight corners of a box, in the box's corner order.
    bool AreCornersOutside(const Vector3* corners) const;
};

}  // namespace Math
