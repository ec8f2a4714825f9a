/*
 * Derives a camera's view volume from its projection matrix, carries it into world space and tests
 * boxes against its planes. SetFromMatrices transforms planes and corners in place, so
 * SetFromProjection has to run before each call; a second call alone would apply the world matrix
 * twice. The box tests read the planes and not the frustum's own corners.
 */
#include "math/Math_Frustum.h"

#include <cmath>

namespace Math {

namespace {

// Stores the coefficient vector (a, b, c, d) divided by the length of (a, b, c).
void SetNormalized(Plane& plane, const Vector4& coefficients) {
    const float length = std::sqrt(coefficients.x * coefficients.x + coefficients.y * coefficients.y +
                                   coefficients.z * coefficients.z);
    plane.Set(coefficients.x / length, coefficients.y / length, coefficients.z / length, coefficients.w / length);
}

// Elements of one row lie 4 apart, because the matrix is stored column by column.
Vector4 Row(const Matrix4& matrix, int row) {
    return Vector4(matrix.m[row], matrix.m[4 + row], matrix.m[8 + row], matrix.m[12 + row]);
}

// Vector3::ClassifyToPlane(plane) == Behind, spelled out here so that the culling loop, which
// runs for every drawn node each frame, makes no call per corner.
inline bool IsBehind(const Vector3& point, const Plane& plane) {
    const Vector3 offset = point - plane.point;
    const float squared = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
    // The square root is taken only when the squared length does not already clear the dead zone.
    // A corner that close to the plane's stored point counts as not behind, whatever the sign of
    // the dot product.
    if (!(squared >= kClearOfDeadZoneSquared) && std::sqrt(squared) < kPlaneDeadZone) return false;
    return offset.Dot(plane.normal) < 0.0f;
}

Vector4 Add(const Vector4& a, const Vector4& b) { return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
Vector4 Subtract(const Vector4& a, const Vector4& b) { return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }

}  // namespace

void Frustum::SetFromProjection(const Matrix4& perspective) {
    projection = perspective;
    const float* m = perspective.m;

    // Solves the projection's depth terms for the two distances. With near 1 and far 3, m[10] is
    // -2 and m[14] is -3, so far is -3 / -1 = 3 and near is -3 / -3 = 1.
    const float farDistance = m[14] / (m[10] + 1.0f);
    const float nearDistance = m[14] / (m[10] - 1.0f);
    const float right = (m[8] + 1.0f) / m[0] * nearDistance;
    const float top = nearDistance * (m[9] + 1.0f) / m[5];
    // The sides spread in proportion to distance from the eye, so the far extents are the near
    // ones times far / near.
    const float farRight = right * farDistance / nearDistance;
    const float farTop = top * farDistance / nearDistance;

    // The near face has the greater z, since the camera looks along -z; that is why it takes the
    // +z places of the box corner order.
    corners[0] = Vector3(right, top, -nearDistance);
    corners[1] = Vector3(-right, top, -nearDistance);
    corners[2] = Vector3(-farRight, farTop, -farDistance);
    corners[3] = Vector3(farRight, farTop, -farDistance);
    corners[4] = Vector3(right, -top, -nearDistance);
    corners[5] = Vector3(-right, -top, -nearDistance);
    corners[6] = Vector3(-farRight, -farTop, -farDistance);
    corners[7] = Vector3(farRight, -farTop, -farDistance);

    const Vector4 row0 = Row(perspective, 0);
    const Vector4 row1 = Row(perspective, 1);
    const Vector4 row2 = Row(perspective, 2);
    const Vector4 row3 = Row(perspective, 3);
    // A point is inside while each clip coordinate lies between -w and w. Row 3 yields w and row 1
    // yields y, so row3 - row1 is w - y, which is positive below the top plane; this makes the
    // normals face inward.
    SetNormalized(planes[kTop], Subtract(row3, row1));
    SetNormalized(planes[kBottom], Add(row3, row1));
    SetNormalized(planes[kNear], Add(row3, row2));
    SetNormalized(planes[kFar], Subtract(row3, row2));
    SetNormalized(planes[kRight], Subtract(row3, row0));
    SetNormalized(planes[kLeft], Add(row3, row0));
}

bool Frustum::SetFromMatrices(const Matrix4& world) {
    // Planes move with the transpose of the inverse; points with the matrix itself.
    Matrix4 planeTransform = world;
    // Inverting a copy before anything is written is what keeps the frustum unchanged on failure.
    if (!planeTransform.Invert()) return false;
    planeTransform.Transpose();

    for (Plane& plane : planes) {
        Vector4 coefficients(plane.a, plane.b, plane.c, plane.d);
        TransformVector4(coefficients, planeTransform, coefficients);
        // Scaling changes the normal's length, so d must be rescaled with it: a world scale of 2
        // turns (1, 0, 0, d) into (0.5, 0, 0, d), stored as (1, 0, 0, 2d).
        SetNormalized(plane, coefficients);
    }
    for (Vector3& corner : corners) TransformVector3(corner, world, corner);
    return true;
}

ClassifyResult Frustum::ClassifyBox(const Box& box) const {
    ClassifyResult result = ClassifyResult::Inside;
    for (const Plane& plane : planes) {
        bool anyBehind = false;
        bool allBehind = true;
        // Once a plane has corners on both sides, its remaining corners cannot change the answer.
        for (const Vector3& corner : box.corners) {
            if (corner.ClassifyToPlane(plane) == ClassifyResult::Behind) {
                anyBehind = true;
            } else {
                allBehind = false;
            }
            if (anyBehind && !allBehind) break;
        }
        if (allBehind) return ClassifyResult::Outside;
        // Remembered rather than returned, because a later plane may still have all eight corners
        // behind it and make the box Outside.
        if (anyBehind) result = ClassifyResult::Intersecting;
    }
    return result;
}

// The parameter hides the frustum's own corners member; it must point to eight corners. IsBehind
// has to keep agreeing with ClassifyToPlane, or this and ClassifyBox would give different answers.
bool Frustum::AreCornersOutside(const Vector3* corners) const {
    for (const Plane& plane : planes) {
        bool allBehind = true;
        for (int i = 0; i < 8; ++i) {
            if (!IsBehind(corners[i], plane)) {
                allBehind = false;
                break;
            }
        }
        if (allBehind) return true;
    }
    return false;
}

}  // namespace Math
