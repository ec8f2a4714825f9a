/*
 * Builds, inverts, applies and stores column-major 4 x 4 transforms, including the perspective and
 * orthographic projections. Inversion is layered: Minor feeds Cofactor, Cofactor feeds both
 * Determinant and ComputeInverse, and the two public inverses wrap ComputeInverse with different
 * behaviour on failure. The builders overwrite the whole of `out` and return it for nesting.
 * Reading and writing go through a fixed 64-byte little-endian buffer, so the stored form does not
 * depend on the host's byte order.
 */
#include "math/Math_Matrix4.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/Core_ByteOrder.h"
#include "core/Core_File.h"
#include "math/Math_Common.h"

namespace Math {

namespace {

constexpr std::size_t kMatrix4Bytes = 16 * 4;

// The projection alone uses the double-precision factor; results depend on the difference.
constexpr double kPerspectiveDegreesToRadians = 0.017453292519943295;

float Element(const float* m, int row, int column) { return m[4 * column + row]; }

// Determinant of the 3 x 3 matrix left when `row` and `column` are struck out.
float Minor(const float* m, int row, int column) {
    int rows[3];
    int columns[3];
    // Collects the three surviving indices in ascending order: striking out row 1 leaves rows 0,
    // 2, 3. The order matters, as a swap would flip the sign of the result.
    for (int i = 0, r = 0, c = 0; i < 4; ++i) {
        if (i != row) rows[r++] = i;
        if (i != column) columns[c++] = i;
    }
    float e[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) e[i][j] = Element(m, rows[i], columns[j]);
    }
    return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
           e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

float Cofactor(const float* m, int row, int column) {
    const float minor = Minor(m, row, column);
    // Signs alternate like a chessboard, with plus at (0, 0) and minus at (0, 1).
    return (row + column) % 2 == 0 ? minor : -minor;
}

// The adjugate times 1 / determinant, or false when the reciprocal does not exist in floats.
bool ComputeInverse(const Matrix4& matrix, Matrix4& inverse) {
    // `inverse` must be a different object from `matrix`, because cofactors are still read from
    // the source while results are written; both callers pass a local. On false it has not been
    // touched.
    const float determinant = matrix.Determinant();
    if (determinant == 0.0f) return false;
    const float reciprocal = 1.0f / determinant;
    if (!std::isfinite(reciprocal)) return false;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // The adjugate is the transposed cofactor matrix.
            inverse.m[4 * column + row] = Cofactor(matrix.m, column, row) * reciprocal;
        }
    }
    return true;
}

}  // namespace

void Matrix4::SetRotationZ(float degrees) {
    const float radians = degrees * kDegreesToRadians;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    for (float& element : m) element = 0.0f;
    m[0] = cosine;
    m[1] = sine;
    m[4] = -sine;
    m[5] = cosine;
    m[10] = 1.0f;
    m[15] = 1.0f;
}

void Matrix4::Transpose() {
    for (int row = 0; row < 4; ++row) {
        // Starting right of the diagonal swaps each pair once; starting at 0 would swap it twice
        // and restore the original.
        for (int column = row + 1; column < 4; ++column) {
            const float swapped = m[4 * column + row];
            m[4 * column + row] = m[4 * row + column];
            m[4 * row + column] = swapped;
        }
    }
}

float Matrix4::Determinant() const {
    float determinant = 0.0f;
    for (int column = 0; column < 4; ++column) determinant += Element(m, 0, column) * Cofactor(m, 0, column);
    return determinant;
}

bool Matrix4::Invert() {
    Matrix4 inverse;
    if (!ComputeInverse(*this, inverse)) return false;
    *this = inverse;
    return true;
}

bool Matrix4::Inverse(Matrix4& out, const Matrix4& matrix) {
    Matrix4 inverse;
    if (!ComputeInverse(matrix, inverse)) {
        // Unlike Invert, which leaves its own object alone, a failure here still overwrites `out`,
        // so the result must be checked to tell an inverse from a copy.
        out = matrix;
        return false;
    }
    out = inverse;
    return true;
}

Matrix4& IdentityMatrix4(Matrix4& out) {
    out.LoadIdentity();
    return out;
}

Matrix4& TranslationMatrix4(Matrix4& out, float x, float y, float z) {
    out.LoadIdentity();
    out.m[12] = x;
    out.m[13] = y;
    out.m[14] = z;
    return out;
}

Matrix4& ScaleMatrix4(Matrix4& out, float x, float y, float z) {
    for (float& element : out.m) element = 0.0f;
    out.m[0] = x;
    out.m[5] = y;
    out.m[10] = z;
    out.m[15] = 1.0f;
    return out;
}

Matrix4& RotationZMatrix4(Matrix4& out, float degrees) {
    out.SetRotationZ(degrees);
    return out;
}

// `aspect` is width over height and must not be 0, and the planes must differ. With 90 degrees,
// aspect 2, near 1 and far 3: m5 = 1, m0 = 0.5, m10 = -2 and m14 = -3. A point at z = -1 gets z' =
// -1 and w' = 1; at z = -3 it gets z' = 3 and w' = 3, so after division by w depth runs from -1 to
// 1.
Matrix4& PerspectiveMatrix4(Matrix4& out, float fieldOfView, float aspect, float nearPlane, float farPlane) {
    const float halfAngle = fieldOfView * 0.5f;
    const float e = static_cast<float>(std::tan(static_cast<double>(halfAngle) * kPerspectiveDegreesToRadians));
    for (float& element : out.m) element = 0.0f;
    out.m[0] = (1.0f / e) / aspect;
    out.m[5] = 1.0f / e;
    out.m[10] = (nearPlane + farPlane) / (nearPlane - farPlane);
    // Puts -z into w, which makes distant points shrink on division. TransformVector3 drops w, so
    // a projected point needs TransformVector4.
    out.m[11] = -1.0f;
    out.m[14] = 2.0f * nearPlane * farPlane / (nearPlane - farPlane);
    return out;
}

// Maps left..right and bottom..top onto -1..1, so neither pair may be equal. For 0..1280, m0 =
// 0.0015625 and m12 = -1: x = 0 gives -1 and x = 1280 gives 1.
Matrix4& OrthographicMatrix4(Matrix4& out, float left, float right, float bottom, float top) {
    for (float& element : out.m) element = 0.0f;
    out.m[0] = 2.0f / (right - left);
    out.m[12] = (right + left) / (left - right);
    out.m[5] = 2.0f / (top - bottom);
    out.m[13] = (top + bottom) / (bottom - top);
    out.m[10] = -1.0f;
    out.m[15] = 1.0f;
    return out;
}

// m15 is scaled as well, so after a division by w the factor cancels out; this is not a geometric
// scale like ScaleMatrix4.
Matrix4& ScaleMatrix4Elements(Matrix4& out, const Matrix4& matrix, float scale) {
    for (int i = 0; i < 16; ++i) out.m[i] = matrix.m[i] * scale;
    return out;
}

Vector4& TransformVector4(Vector4& out, const Matrix4& matrix, const Vector4& vector) {
    const float* e = matrix.m;
    // A local holds the result so that `out` may be `vector`.
    const Vector4 result(e[0] * vector.x + e[4] * vector.y + e[8] * vector.z + e[12] * vector.w,
                         e[1] * vector.x + e[5] * vector.y + e[9] * vector.z + e[13] * vector.w,
                         e[2] * vector.x + e[6] * vector.y + e[10] * vector.z + e[14] * vector.w,
                         e[3] * vector.x + e[7] * vector.y + e[11] * vector.z + e[15] * vector.w);
    out = result;
    return out;
}

Core::File& WriteMatrix4(Core::File& file, const Matrix4& matrix) {
    std::uint8_t bytes[kMatrix4Bytes];
    for (int i = 0; i < 16; ++i) Core::StoreLE(bytes + 4 * i, matrix.m[i]);
    file.Write(bytes, sizeof(bytes));
    return file;
}

Core::File& ReadMatrix4(Core::File& file, Matrix4& matrix) {
    std::uint8_t bytes[kMatrix4Bytes];
    // The same file is returned on failure, so the caller has to ask Fail(). Decoding starts only
    // once the whole block has arrived.
    if (!file.Read(bytes, sizeof(bytes)) || file.Fail()) return file;
    for (int i = 0; i < 16; ++i) matrix.m[i] = Core::LoadLE<float>(bytes + 4 * i);
    return file;
}

}  // namespace Math
