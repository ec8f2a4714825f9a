/*
 * Gives 2D vectors their length, unit form and file storage, and measures a point against circles
 * and lines.
 */
#include "math/Math_Vector2D.h"

#include <cmath>

#include "core/Core_File.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Line2D.h"

namespace Math {

float Vector2D::Length() const { return std::sqrt(x * x + y * y); }

void Vector2D::Normalize() {
    const float length = Length();
    if (length >= Epsilon) {
        x /= length;
        y /= length;
    }
}

Vector2D Normalized(const Vector2D& vector) {
    const float length = vector.Length();
    if (length == 0.0f) return Vector2D();
    return Vector2D(vector.x / length, vector.y / length);
}

void Vector2D::Save(Core::File& file) const {
    file.WriteF32(x);
    file.WriteF32(y);
}

bool Vector2D::Load(Core::File& file) {
    float readX = 0.0f;
    float readY = 0.0f;
    // Both reads go to locals, so a failure at y cannot leave a new x beside the old y.
    if (!file.ReadF32(readX) || !file.ReadF32(readY) || file.Fail()) return false;
    x = readX;
    y = readY;
    return true;
}

Core::File& WriteVector2D(Core::File& file, const Vector2D& vector) {
    vector.Save(file);
    return file;
}

Core::File& ReadVector2D(Core::File& file, Vector2D& vector) {
    // The result is dropped for the sake of chaining; a caller that needs it uses Load.
    vector.Load(file);
    return file;
}

ClassifyResult Vector2D::ClassifyToCircle(const Circle2D& circle) const {
    const float distance = (*this - circle.center).Length();
    // The comparison has no tolerance: (3, 4) from the centre with radius 5 is exactly on the
    // circle.
    if (distance > circle.radius) return ClassifyResult::Outside;
    if (distance < circle.radius) return ClassifyResult::Inside;
    return ClassifyResult::Intersecting;
}

float Vector2D::DistanceToLineThrough(const Vector2D& point, const Vector2D& direction, Vector2D& foot) const {
    // Dividing by the squared length allows any non-zero direction: (3, 4) against the origin
    // along (2, 0) gives t = 6 / 4 = 1.5, foot (3, 0), distance 4.
    const float t = (*this - point).Dot(direction) / direction.Dot(direction);
    foot = point + direction * t;
    return (*this - foot).Length();
}

float Vector2D::DistanceToLine(const Line2D& line, Vector2D& foot) const {
    const float lengthSquared = line.direction.Dot(line.direction);
    // For a zero direction foot is an input, so it must hold a value before the call.
    if (lengthSquared != 0.0f) {
        const float t = (*this - line.point).Dot(line.direction) / lengthSquared;
        foot = line.point + line.direction * t;
    }
    return (*this - foot).Length();
}

}  // namespace Math
