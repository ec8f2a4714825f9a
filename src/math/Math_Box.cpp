#include "math/Math_Box.h"

namespace Math {

Box& Box::Enclose(Box& out, const Box* boxes, std::size_t count, float margin) {
    if (count == 0 || boxes == nullptr) {
        out = Box();
        return out;
    }
    if (margin < 0.0f) margin = 0.0f;

    Vector3 least = boxes[0].corners[0];
    Vector3 most = least;
    for (std::size_t i = 0; i < count; ++i) {
        for (const Vector3& corner : boxes[i].corners) {
            if (corner.x < least.x) least.x = corner.x;
            if (corner.y < least.y) least.y = corner.y;
            if (corner.z < least.z) least.z = corner.z;
            if (corner.x > most.x) most.x = corner.x;
            if (corner.y > most.y) most.y = corner.y;
            if (corner.z > most.z) most.z = corner.z;
        }
    }

    // Everything is read before `out` is written: it may be one of the boxes.
    Box result;
    result.center = Vector3((least.x + most.x) * 0.5f, (least.y + most.y) * 0.5f, (least.z + most.z) * 0.5f);
    const float X = most.x + margin;
    const float Y = most.y + margin;
    const float Z = most.z + margin;
    const float x = least.x - margin;
    const float y = least.y - margin;
    const float z = least.z - margin;

    Vector3* c = result.corners;
    c[kXYZ] = Vector3(X, Y, Z);
    c[kxYZ] = Vector3(x, Y, Z);
    c[kxYz] = Vector3(x, Y, z);
    c[kXYz] = Vector3(X, Y, z);
    c[kXyZ] = Vector3(X, y, Z);
    c[kxyZ] = Vector3(x, y, Z);
    c[kxyz] = Vector3(x, y, z);
    c[kXyz] = Vector3(X, y, z);

    Plane* p = result.planes;
    p[kTop] = Plane(c[0], CrossProduct(c[3] - c[0], c[1] - c[0]));
    p[kBottom] = Plane(c[4], CrossProduct(c[5] - c[4], c[7] - c[4]));
    p[kFront] = Plane(c[4], CrossProduct(c[0] - c[4], c[5] - c[4]));
    p[kBack] = Plane(c[6], CrossProduct(c[2] - c[6], c[7] - c[6]));
    p[kRight] = Plane(c[4], CrossProduct(c[7] - c[4], c[0] - c[4]));
    p[kLeft] = Plane(c[5], CrossProduct(c[1] - c[5], c[6] - c[5]));

    out = result;
    return out;
}

Box& Box::Merge(Box& out, const Box& first, const Box& second, float margin) {
    const Box pair[2] = {first, second};
    return Enclose(out, pair, 2, margin);
}

void InitBoxScratch() {}
void ReleaseBoxScratch() {}

}  // namespace Math
