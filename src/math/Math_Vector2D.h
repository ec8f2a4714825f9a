#pragma once
// The engine's one 2D value type: positions, sizes, velocities, directions, scales and offsets.
#include "math/Math_ClassifyResult.h"
#include "math/Math_Common.h"

namespace Core {
class File;
}

namespace Math {

class Circle2D;
class Line2D;

class Vector2D {
public:
    float x = 0.0f;
    float y = 0.0f;

    Vector2D() = default;
    Vector2D(float xValue, float yValue) : x(xValue), y(yValue) {}

    Vector2D operator+(const Vector2D& other) const { return Vector2D(x + other.x, y + other.y); }
    Vector2D operator-(const Vector2D& other) const { return Vector2D(x - other.x, y - other.y); }
    Vector2D operator-() const { return Vector2D(-x, -y); }
    Vector2D operator*(float scale) const { return Vector2D(x * scale, y * scale); }
    // No check for zero: dividing by 0 gives infinities or NaN.
    Vector2D operator/(float divisor) const { return Vector2D(x / divisor, y / divisor); }
    Vector2D& operator+=(const Vector2D& other) {
        x += other.x;
        y += other.y;
        return *this;
    }
    Vector2D& operator-=(const Vector2D& other) {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    // Exact comparisons.
    bool operator==(const Vector2D& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Vector2D& other) const { return !(*this == other); }

    float Dot(const Vector2D& other) const { return x * other.x + y * other.y; }
    float Length() const;
    // Divides by the length when it is at least Epsilon; a shorter vector stays as it is.
    void Normalize();
    void Clear() {
        x = 0.0f;
        y = 0.0f;
    }

    // x then y, one 4-byte float each.
    void Save(Core::File& file) const;
    // All or nothing: on a failed read the vector keeps its value and the result is false.
    bool Load(Core::File& file);

    // Outside (2), Inside (3), or Intersecting (0) exactly on the circle.
    ClassifyResult ClassifyToCircle(const Circle2D& circle) const;
    // Distance to the line through `point` along `direction`, and the foot of the perpendicular.
    // A zero direction is not guarded against.
    float DistanceToLineThrough(const Vector2D& point, const Vector2D& direction, Vector2D& foot) const;
    // The same for a line, except that a zero direction leaves `foot` as the caller passed it and
    // the distance is measured to that foot.
    float DistanceToLine(const Line2D& line, Vector2D& foot) const;
};

inline Vector2D operator*(float scale, const Vector2D& vector) { return vector * scale; }

inline float Dot(const Vector2D& a, const Vector2D& b) { return a.Dot(b); }
// a.x * b.y - a.y * b.x
inline float Cross(const Vector2D& a, const Vector2D& b) { return a.x * b.y - a.y * b.x; }

// A unit copy. Unlike Normalize there is no tolerance: only the zero vector stays (0, 0).
Vector2D Normalized(const Vector2D& vector);

// Free forms of Save and Load; both return the file so that calls chain.
Core::File& WriteVector2D(Core::File& file, const Vector2D& vector);
Core::File& ReadVector2D(Core::File& file, Vector2D& vector);

}  // namespace Math
