#pragma once
// 4 x 4 transform of the renderer and the scene graph. Column-major: the element in row i and
// column j is m[4j + i], the translation sits in m12, m13, m14, and points are column vectors
// multiplied on the right (p' = M p). The 2D Matrix3x3 uses the opposite storage order.
#include "math/Math_Vector3.h"

namespace Core {
class File;
}

namespace Math {

class Matrix4 {
public:
    float m[16];

    Matrix4() { LoadIdentity(); }

    // Inline, as is the product: the scene graph makes and multiplies several matrices for every
    // node each frame.
    void LoadIdentity() {
        for (float& element : m) element = 0.0f;
        m[0] = m[5] = m[10] = m[15] = 1.0f;
    }
    // Rotation about z by `degrees`: m0 = cos, m1 = sin, m4 = -sin, m5 = cos, m10 = m15 = 1.
    void SetRotationZ(float degrees);

    // this * other. Each element is the sum, from 0, of its four products in order k = 0..3; the
    // loops run a whole column at a time so that the four rows go side by side.
    Matrix4 operator*(const Matrix4& other) const {
        Matrix4 product;
        for (int column = 0; column < 4; ++column) {
            float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            for (int k = 0; k < 4; ++k) {
                const float factor = other.m[4 * column + k];
                for (int row = 0; row < 4; ++row) sum[row] += m[4 * k + row] * factor;
            }
            for (int row = 0; row < 4; ++row) product.m[4 * column + row] = sum[row];
        }
        return product;
    }

    void Transpose();
    // Cofactor expansion along the first row.
    float Determinant() const;
    // In place. A matrix whose determinant is 0 (or so small that its reciprocal overflows) is
    // left unchanged and the result is false.
    bool Invert();
    // The inverse of `matrix` into `out`. No absolute threshold: an orthographic projection of a
    // 1280 x 768 view has a determinant near -4e-6 and inverts. When `matrix` cannot be inverted,
    // `out` receives an unchanged copy of it and the result is false. `out` may be `matrix`.
    static bool Inverse(Matrix4& out, const Matrix4& matrix);
};

Matrix4& IdentityMatrix4(Matrix4& out);
Matrix4& TranslationMatrix4(Matrix4& out, float x, float y, float z);
Matrix4& ScaleMatrix4(Matrix4& out, float x, float y, float z);
Matrix4& RotationZMatrix4(Matrix4& out, float degrees);
// A right-handed perspective projection looking along -z; `fieldOfView` is vertical, in degrees.
Matrix4& PerspectiveMatrix4(Matrix4& out, float fieldOfView, float aspect, float nearPlane, float farPlane);
// An orthographic projection with near -1 and far 1.
Matrix4& OrthographicMatrix4(Matrix4& out, float left, float right, float bottom, float top);
// Every element of `matrix` times `scale`.
Matrix4& ScaleMatrix4Elements(Matrix4& out, const Matrix4& matrix, float scale);

// The point p with w = 1, without a division by w. Inline: the scene graph carries box corners
// through it for every node each frame.
inline Vector3& TransformVector3(Vector3& out, const Matrix4& matrix, const Vector3& point) {
    const float* e = matrix.m;
    const Vector3 result(e[0] * point.x + e[4] * point.y + e[8] * point.z + e[12],
                         e[1] * point.x + e[5] * point.y + e[9] * point.z + e[13],
                         e[2] * point.x + e[6] * point.y + e[10] * point.z + e[14]);
    out = result;
    return out;
}
// M v for a homogeneous vector.
Vector4& TransformVector4(Vector4& out, const Matrix4& matrix, const Vector4& vector);

// The sixteen floats m0..m15 in storage order, little-endian, as one 64-byte block. The reader is
// all or nothing: on a failed read the matrix keeps its value and the file's Fail() is set.
Core::File& WriteMatrix4(Core::File& file, const Matrix4& matrix);
Core::File& ReadMatrix4(Core::File& file, Matrix4& matrix);

}  // namespace Math
