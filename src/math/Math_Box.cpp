#include "math/Math_Box.h"

namespace Math {

namespace {

// Widens [least, most] by the corners of one box.
void Widen(Vector3& least, Vector3& most, const Box& box) { Box::WidenByCorners(least, most, box.corners); }

// Centre, corners and planes of the box over [least, most] widened by `margin` (not below 0).
// Nothing else is read, so `out` may be a box the extremes were taken from.
Box& Build(Box& out, const Vector3& least, const Vector3& most, float margin) {
    out.center = Vector3((least.x + most.x) * 0.5f, (least.y + most.y) * 0.5f, (least.z + most.z) * 0.5f);
    const float X = most.x + margin;
    const float Y = most.y + margin;
    const float Z = most.z + margin;
    const float x = least.x - margin;
    const float y = least.y - margin;
    const float z = least.z - margin;

    Vector3* c = out.corners;
    c[Box::kXYZ] = Vector3(X, Y, Z);
    c[Box::kxYZ] = Vector3(x, Y, Z);
    c[Box::kxYz] = Vector3(x, Y, z);
    c[Box::kXYz] = Vector3(X, Y, z);
    c[Box::kXyZ] = Vector3(X, y, Z);
    c[Box::kxyZ] = Vector3(x, y, Z);
    c[Box::kxyz] = Vector3(x, y, z);
    c[Box::kXyz] = Vector3(X, y, z);

    Plane* p = out.planes;
    p[Box::kTop] = Plane(c[0], CrossProduct(c[3] - c[0], c[1] - c[0]));
    p[Box::kBottom] = Plane(c[4], CrossProduct(c[5] - c[4], c[7] - c[4]));
    p[Box::kFront] = Plane(c[4], CrossProduct(c[0] - c[4], c[5] - c[4]));
    p[Box::kBack] = Plane(c[6], CrossProduct(c[2] - c[6], c[7] - c[6]));
    p[Box::kRight] = Plane(c[4], CrossProduct(c[7] - c[4], c[0] - c[4]));
    p[Box::kLeft] = Plane(c[5], CrossProduct(c[1] - c[5], c[6] - c[5]));
    return out;
}

}  // namespace

Box& Box::Enclose(Box& out, const Box* boxes, std::size_t count, float margin) {
    if (count == 0 || boxes == nullptr) {
        out = Box();
        return out;
    }
    if (margin < 0.0f) margin = 0.0f;

    Vector3 least = boxes[0].corners[0];
    Vector3 most = least;
    for (std::size_t i = 0; i < count; ++i) Widen(least, most, boxes[i]);
    // Every corner is read before `out` is written: it may be one of the boxes.
    return Build(out, least, most, margin);
}

Box& Box::Merge(Box& out, const Box& first, const Box& second, float margin) {
    // The same as enclosing the pair, without copying both boxes into one: the scene graph merges
    // every node's box into its parent's each frame.
    if (margin < 0.0f) margin = 0.0f;
    Vector3 least, most;
    MergeExtremes(first, second, least, most);
    return Build(out, least, most, margin);
}

void Box::MergeExtremes(const Box& first, const Box& second, Vector3& least, Vector3& most) {
    least = first.corners[0];
    most = least;
    Widen(least, most, first);
    Widen(least, most, second);
}

Box& Box::FromExtremes(Box& out, const Vector3& least, const Vector3& most, float margin) {
    return Build(out, least, most, margin < 0.0f ? 0.0f : margin);
}

void InitBoxScratch() {}
void ReleaseBoxScratch() {}

void Box::WidenByCorners(Vector3& least, Vector3& most, const Vector3 (&corners)[8]) {
    for (const Vector3& corner : corners) {
        if (corner.x < least.x) least.x = corner.x;
        if (corner.y < least.y) least.y = corner.y;
        if (corner.z < least.z) least.z = corner.z;
        if (corner.x > most.x) most.x = corner.x;
        if (corner.y > most.y) most.y = corner.y;
        if (corner.z > most.z) most.z = corner.z;
    }
}

}  // namespace Math
