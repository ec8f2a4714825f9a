/*
 * Builds, combines, inverts, applies and stores row-major 3 x 3 transforms for 2D points. The
 * builder functions fill a caller's matrix and return it, so calls can be nested; products then
 * chain transforms, the right-hand factor acting first on a point. Functions whose output might
 * overlap an input compute into locals before writing, or work element by element.
 */
#include "math/Math_Matrix3x3.h"

#include <cmath>

#include "core/Core_File.h"

namespace Math {

void Matrix3x3::LoadIdentity() {
    for (float& element : m) element = 0.0f;
    m[0] = m[4] = m[8] = 1.0f;
}

// Row of this times column of other. The result is a separate matrix, so multiplying a matrix by
// itself or assigning back to a factor works.
Matrix3x3 Matrix3x3::operator*(const Matrix3x3& other) const {
    Matrix3x3 product;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            product.m[row * 3 + column] = m[row * 3] * other.m[column] + m[row * 3 + 1] * other.m[3 + column] +
                                          m[row * 3 + 2] * other.m[6 + column];
        }
    }
    return product;
}

void Matrix3x3::Save(Core::File& file) const {
    for (const float element : m) file.WriteF32(element);
}

bool Matrix3x3::Load(Core::File& file) {
    float read[9];
    for (float& element : read) {
        if (!file.ReadF32(element)) return false;
    }
    // The stream state is checked once more before m changes, so a failure leaves the old matrix
    // whole.
    if (file.Fail()) return false;
    for (int i = 0; i < 9; ++i) m[i] = read[i];
    return true;
}

Vector2D& Matrix3x3::TransformPoint(Vector2D& out, const Matrix3x3& matrix, const Vector2D& point) {
    const float* e = matrix.m;
    // Built in a local first because `out` may be `point`: writing x early would spoil the y sum.
    // A translation by (5, 7) takes (1, 2) to (6, 9).
    const Vector2D result(e[0] * point.x + e[1] * point.y + e[2], e[3] * point.x + e[4] * point.y + e[5]);
    out = result;
    return out;
}

Vector2D& Matrix3x3::TransformVector(Vector2D& out, const Matrix3x3& matrix, const Vector2D& vector) {
    const float* e = matrix.m;
    const Vector2D result(e[0] * vector.x + e[1] * vector.y + e[6], e[3] * vector.x + e[4] * vector.y + e[7]);
    out = result;
    return out;
}

bool Matrix3x3::Inverse(const Matrix3x3& source, Matrix3x3& out) {
    const float* s = source.m;
    const float determinant =
        s[0] * (s[4] * s[8] - s[5] * s[7]) - s[1] * (s[3] * s[8] - s[5] * s[6]) + s[2] * (s[3] * s[7] - s[4] * s[6]);
    // No absolute threshold: a collision shape scaled to 0.02 has a tiny determinant and still
    // needs its true inverse. Only a matrix that cannot be inverted in floats gives up.
    if (determinant == 0.0f) return false;
    // A scale of 0.02 on both axes has determinant 0.0004 and reciprocal 2500; a[0] = 0.02 then
    // becomes 50, which is 1 / 0.02. The finite check also rejects a NaN determinant, which passes
    // the comparison with 0.
    const float reciprocal = 1.0f / determinant;
    if (!std::isfinite(reciprocal)) return false;

    // Cofactors in transposed order: a[1] belongs to s[3]. They go to a local because `out` may be
    // `source`, whose elements are still being read.
    Matrix3x3 adjugate;
    float* a = adjugate.m;
    a[0] = s[4] * s[8] - s[7] * s[5];
    a[1] = s[2] * s[7] - s[1] * s[8];
    a[2] = s[1] * s[5] - s[2] * s[4];
    a[3] = s[5] * s[6] - s[3] * s[8];
    a[4] = s[0] * s[8] - s[2] * s[6];
    a[5] = s[2] * s[3] - s[0] * s[5];
    a[6] = s[3] * s[7] - s[4] * s[6];
    a[7] = s[1] * s[6] - s[0] * s[7];
    a[8] = s[0] * s[4] - s[1] * s[3];
    for (int i = 0; i < 9; ++i) out.m[i] = a[i] * reciprocal;
    return true;
}

Matrix3x3& TranslationMatrix3x3(Matrix3x3& out, float tx, float ty) {
    out.LoadIdentity();
    out.m[2] = tx;
    out.m[5] = ty;
    return out;
}

Matrix3x3& TranslationMatrix3x3FromVector(Matrix3x3& out, const Vector2D& translation) {
    return TranslationMatrix3x3(out, translation.x, translation.y);
}

// Sets all nine elements, so the previous content of `out` is irrelevant. At 90 degrees (1, 0)
// goes to (0, 1), up to rounding.
Matrix3x3& RotationMatrix3x3(Matrix3x3& out, float degrees) {
    const float radians = degrees * kDegreesToRadians;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    out.m[0] = cosine;
    out.m[1] = -sine;
    out.m[2] = 0.0f;
    out.m[3] = sine;
    out.m[4] = cosine;
    out.m[5] = 0.0f;
    out.m[6] = 0.0f;
    out.m[7] = 0.0f;
    out.m[8] = 1.0f;
    return out;
}

// The translation and m8 are scaled too. TransformPoint does not divide by the bottom row, so a
// factor of 2 doubles the whole transformed point.
Matrix3x3& ScaleMatrix3x3Elements(Matrix3x3& out, const Matrix3x3& matrix, float scale) {
    for (int i = 0; i < 9; ++i) out.m[i] = matrix.m[i] * scale;
    return out;
}

Matrix3x3 operator*(float scale, const Matrix3x3& matrix) {
    Matrix3x3 result;
    return ScaleMatrix3x3Elements(result, matrix, scale);
}

}  // namespace Math
