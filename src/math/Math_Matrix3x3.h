#pragma once
// Affine 2D transform of the collision and physics engines. Row-major: row 0 is m0 m1 m2, row 1
// m3 m4 m5, row 2 m6 m7 m8; the translation sits in m2 and m5, and points are column vectors
// (x, y, 1) multiplied on the right. The 4 x 4 matrices use the opposite storage order.
#include "math/Math_Vector2D.h"

namespace Core {
class File;
}

namespace Math {

class Matrix3x3 {
public:
    float m[9];

    Matrix3x3() { LoadIdentity(); }

    void LoadIdentity();

    // this * other
    Matrix3x3 operator*(const Matrix3x3& other) const;

    // The nine floats m0..m8, one 4-byte float each.
    void Save(Core::File& file) const;
    // All or nothing: on a failed read the matrix keeps its value and the result is false.
    bool Load(Core::File& file);

    // x' = m0 x + m1 y + m2, y' = m3 x + m4 y + m5.
    static Vector2D& TransformPoint(Vector2D& out, const Matrix3x3& matrix, const Vector2D& point);
    // x' = m0 x + m1 y + m6, y' = m3 x + m4 y + m7: for affine matrices (m6 = m7 = 0) the rotation
    // and scale without the translation.
    static Vector2D& TransformVector(Vector2D& out, const Matrix3x3& matrix, const Vector2D& vector);

    // Writes the inverse into `out` and returns true. A matrix whose determinant is 0 (or so
    // small that its reciprocal overflows) has no inverse: `out` is left as it was and the result
    // is false. `source` and `out` may be the same matrix.
    static bool Inverse(const Matrix3x3& source, Matrix3x3& out);
};

// Identity with m2 = tx, m5 = ty.
Matrix3x3& TranslationMatrix3x3(Matrix3x3& out, float tx, float ty);
Matrix3x3& TranslationMatrix3x3FromVector(Matrix3x3& out, const Vector2D& translation);
// Counter-clockwise by `degrees`: rows (cos, -sin, 0), (sin, cos, 0), (0, 0, 1).
Matrix3x3& RotationMatrix3x3(Matrix3x3& out, float degrees);
// Every element of `matrix` times `scale`.
Matrix3x3& ScaleMatrix3x3Elements(Matrix3x3& out, const Matrix3x3& matrix, float scale);
Matrix3x3 operator*(float scale, const Matrix3x3& matrix);

}  // namespace Math
