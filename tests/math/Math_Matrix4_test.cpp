/*
 * Checks the 4x4 matrix: its storage order, products, projections, inversion and file format,
 * along with the 3D and 4D vector transforms. Storage runs column by column, so element (row,
 * column) is m[4 * column + row], the transpose of the 3x3 matrix's order. Builder functions fill
 * a matrix passed as their first argument, and the results are compared with lists in storage
 * order or by transforming a sample point. Inversion is tested both as a static call with a
 * separate output and as an in-place member.
 */
#include "math/Math_Matrix4.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/Core_File.h"
#include "math/MathTestSupport.h"

using Math::Matrix4;
using Math::Vector3;
using Math::Vector4;

namespace {

// Elements in storage order m0..m15 (column by column).
Matrix4 FromStorage(std::initializer_list<float> values) {
    Matrix4 matrix;
    int i = 0;
    for (const float value : values) matrix.m[i++] = value;
    return matrix;
}

void ExpectNear(const Matrix4& actual, const Matrix4& expected, float tolerance) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

// The fixed tolerance of 1e-5 suits the small coordinates used here; it would be too strict for
// values in the hundreds, where neighbouring floats lie further apart than that.
void ExpectVector(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

}  // namespace

TEST(Matrix4, KeepsColumnMajorOrderWithTheTranslationInTwelveToFourteen) {
    Matrix4 translation;
    Math::TranslationMatrix4(translation, 3.0f, -4.0f, 5.0f);
    EXPECT_EQ(translation.m[12], 3.0f);
    EXPECT_EQ(translation.m[13], -4.0f);
    EXPECT_EQ(translation.m[14], 5.0f);
    Vector3 out;
    ExpectVector(Math::TransformVector3(out, translation, Vector3(1, 1, 1)), Vector3(4, -3, 6));

    Matrix4 scale;
    Math::ScaleMatrix4(scale, 2.0f, 3.0f, 4.0f);
    ExpectNear(scale, FromStorage({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}), 0.0f);

    // Starting from the translation rather than a fresh matrix proves that IdentityMatrix4
    // overwrites old contents, since a default matrix is already the identity.
    Matrix4 identity = translation;
    ExpectNear(Math::IdentityMatrix4(identity), Matrix4(), 0.0f);
}

TEST(Matrix4, MultipliesThisTimesOther) {
    // a has rows (1 2 3 4), (5 6 7 8), (9 10 11 12), (13 14 15 16).
    const Matrix4 a = FromStorage({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16});
    Matrix4 b;
    Math::TranslationMatrix4(b, 1, 2, 3);
    // a * T adds a's columns combined by the translation to a's last column.
    const Matrix4 product = a * b;
    // The first three columns stay as they were. The top of the last one is 1*1 + 2*2 + 3*3 + 4 =
    // 18, and the next 5*1 + 6*2 + 7*3 + 8 = 46.
    ExpectNear(product, FromStorage({1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 18, 46, 74, 102}), 0.0f);

    // Translate after scaling: T * S applied to a point scales first.
    Matrix4 scale;
    Math::ScaleMatrix4(scale, 2, 2, 2);
    Vector3 out;
    // The point goes to (2, 2, 2) and then to (3, 4, 5). The other order, scale * b, would give
    // (4, 6, 8).
    ExpectVector(Math::TransformVector3(out, b * scale, Vector3(1, 1, 1)), Vector3(3, 4, 5));
}

// Every element is the sum from 0 of its four products taken in order, bit for bit: values whose
// sums cancel or round differently in another order, and zeros of both signs.
TEST(Matrix4, SumsEachElementsProductsFromZeroInOrder) {
    const Matrix4 cases[] = {
        FromStorage({1e8f, 1.0f, -0.0f, 3.5f, -1e8f, 0.1f, 0.0f, -2.0f, 1.0f, 1e-8f, -0.0f, 0.5f, 0.25f, -1e8f, 7.0f, 1.0f}),
        FromStorage({-0.0f, -0.0f, -0.0f, -0.0f, 0.0f, -1.0f, 1e30f, 3.0f, 1e-30f, 2.0f, -1e30f, 0.0f, 5.0f, 6.0f, 1e-7f, 1.0f}),
        FromStorage({0.3f, -0.7f, 1.1f, 0.0f, 1e7f, 1.0f, -1e7f, 0.0f, -0.0f, 0.0f, 1.0f, 0.0f, 123.456f, -7.89f, 0.001f, 1.0f}),
    };
    for (const Matrix4& a : cases) {
        for (const Matrix4& b : cases) {
            const Matrix4 product = a * b;
            for (int column = 0; column < 4; ++column) {
                for (int row = 0; row < 4; ++row) {
                    // Starting from +0 decides the sign of a zero result: four products of -0.0
                    // sum to +0, whereas starting from the first product would leave -0.0.
                    float sum = 0.0f;
                    // Row `row` of a meets column `column` of b, with k in ascending order. Order
                    // counts in float: 1e8 - 1e8 + 1 is 1, but 1e8 + 1 - 1e8 is 0, because 1e8 + 1
                    // rounds back to 1e8.
                    for (int k = 0; k < 4; ++k) sum += a.m[4 * k + row] * b.m[4 * column + k];
                    const float got = product.m[4 * column + row];
                    // memcmp tells the two zeros apart, which a float comparison would not.
                    EXPECT_EQ(std::memcmp(&got, &sum, sizeof sum), 0) << "row " << row << " column " << column;
                }
            }
        }
    }
}

TEST(Matrix4, RotatesAboutZInDegrees) {
    Matrix4 rotation;
    Math::RotationZMatrix4(rotation, 90.0f);
    Vector3 out;
    ExpectVector(Math::TransformVector3(out, rotation, Vector3(1, 0, 0)), Vector3(0, 1, 0));
    // The sine is at m[1] and its negative at m[4]. The 3x3 rotation has the opposite signs at
    // m[1] and m[3] for the same turn, because it is stored by rows.
    EXPECT_NEAR(rotation.m[1], 1.0f, 1e-6f);
    EXPECT_NEAR(rotation.m[4], -1.0f, 1e-6f);
    Matrix4 member;
    member.SetRotationZ(90.0f);
    ExpectNear(member, rotation, 0.0f);
}

TEST(Matrix4, BuildsThePerspectiveAndOrthographicProjections) {
    Matrix4 perspective;
    // With a 90 degree angle the y scale is 1 / tan(45) = 1, and dividing by the aspect of 2 gives
    // 0.5 for x. Near 1 and far 100 give -(100 + 1) / 99 and -2 * 100 * 1 / 99; the -1 in m[11]
    // copies -z into w.
    Math::PerspectiveMatrix4(perspective, 90.0f, 2.0f, 1.0f, 100.0f);
    ExpectNear(perspective,
               FromStorage({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, -101.0f / 99.0f, -1, 0, 0, -200.0f / 99.0f, 0}), 1e-6f);

    Matrix4 orthographic;
    Math::OrthographicMatrix4(orthographic, 0.0f, 1280.0f, 0.0f, 768.0f);
    // Corner (0, 0) lands on (-1, -1) and (1280, 768) on (1, 1). The scale elements are only about
    // 0.002, hence the very small tolerance.
    ExpectNear(orthographic, FromStorage({2.0f / 1280, 0, 0, 0, 0, 2.0f / 768, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1}), 1e-9f);
}

TEST(Matrix4, TransposesAndComputesTheDeterminant) {
    Matrix4 matrix = FromStorage({2, 0, 0, 0, 1, 3, 0, 0, 4, 5, 6, 0, 7, 8, 9, 1});
    // All elements below the diagonal are zero, so the determinant is the diagonal's product, 2 *
    // 3 * 6 * 1 = 36. Transposing must not change it.
    EXPECT_FLOAT_EQ(matrix.Determinant(), 36.0f);
    matrix.Transpose();
    ExpectNear(matrix, FromStorage({2, 1, 4, 7, 0, 3, 5, 8, 0, 0, 6, 9, 0, 0, 0, 1}), 0.0f);
    EXPECT_FLOAT_EQ(matrix.Determinant(), 36.0f);
    // Swapping the x and y axes mirrors space, which makes the determinant negative.
    EXPECT_FLOAT_EQ(FromStorage({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}).Determinant(), -1.0f);
}

TEST(Matrix4, InvertsTransformsOfEverySize) {
    Matrix4 rotation;
    Math::RotationZMatrix4(rotation, 30.0f);
    Matrix4 translation;
    Math::TranslationMatrix4(translation, 10, -20, 5);
    Matrix4 tiny;
    Math::ScaleMatrix4(tiny, 0.1f, 0.1f, 0.01f);   // determinant 0.0001
    Matrix4 orthographic;
    Math::OrthographicMatrix4(orthographic, 0.0f, 1280.0f, 0.0f, 768.0f);   // determinant about -4e-6
    const Matrix4 cases[] = {rotation, translation * rotation, tiny, orthographic,
                             FromStorage({2, 0, 0, 0, 1, 3, 0, 0, 4, 5, 6, 0, 7, 8, 9, 1})};
    for (const Matrix4& matrix : cases) {
        Matrix4 inverse;
        ASSERT_TRUE(Matrix4::Inverse(inverse, matrix));
        ExpectNear(matrix * inverse, Matrix4(), 1e-5f);
        Matrix4 inPlace = matrix;
        ASSERT_TRUE(inPlace.Invert());
        // The orthographic inverse holds 640, where neighbouring floats are about 6e-5 apart, so
        // the tolerance is looser than for the product above.
        ExpectNear(inPlace, inverse, 1e-4f);
    }
}

TEST(Matrix4, SingularMatrixIsReported) {
    Matrix4 flat;
    Math::ScaleMatrix4(flat, 1.0f, 0.0f, 1.0f);
    Matrix4 inPlace = flat;
    EXPECT_FALSE(inPlace.Invert());
    ExpectNear(inPlace, flat, 0.0f);

    // The output form hands back an unchanged copy of its input, and says so.
    Matrix4 out;
    Math::TranslationMatrix4(out, 9, 9, 9);
    // Two differences from Matrix3x3::Inverse: the output comes first in the argument list, and on
    // failure it receives the input instead of keeping its old value, here the translation by 9.
    EXPECT_FALSE(Matrix4::Inverse(out, flat));
    ExpectNear(out, flat, 0.0f);

    Matrix4 vanishing;
    Math::ScaleMatrix4(vanishing, 1e-13f, 1e-13f, 1e-13f);   // determinant 1e-39: its reciprocal overflows
    EXPECT_FALSE(Matrix4::Inverse(out, vanishing));
}

TEST(Matrix4, InverseMayWriteOverItsInput) {
    Matrix4 matrix = FromStorage({2, 0, 0, 0, 1, 3, 0, 0, 4, 5, 6, 0, 7, 8, 9, 1});
    const Matrix4 original = matrix;
    ASSERT_TRUE(Matrix4::Inverse(matrix, matrix));
    ExpectNear(original * matrix, Matrix4(), 1e-5f);
}

TEST(Matrix4, TransformsHomogeneousVectorsThroughAllFourRows) {
    Matrix4 perspective;
    Math::PerspectiveMatrix4(perspective, 90.0f, 1.0f, 1.0f, 100.0f);
    Vector4 clip;
    // The near plane must map to depth -1: z = 101/99 - 200/99 = -1 with w = 1. The far plane
    // below gives z = (10100 - 200) / 99 = 100 with w = 100, hence depth 1.
    Math::TransformVector4(clip, perspective, Vector4(0, 0, -1, 1));
    EXPECT_FLOAT_EQ(clip.w, 1.0f);
    EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-6f);
    Math::TransformVector4(clip, perspective, Vector4(0, 0, -100, 1));
    EXPECT_NEAR(clip.z / clip.w, 1.0f, 1e-5f);

    Vector4 v(1, 2, 3, 4);
    // A default Vector4 is a point, with w = 1, so SetZero is not the same as resetting to the
    // default: it clears w as well.
    EXPECT_EQ(Vector4().w, 1.0f);
    v.SetZero();
    EXPECT_EQ(v.w, 0.0f);
}

TEST(Matrix4File, WritesSixteenFloatsInStorageOrderAsOneBlock) {
    Matrix4 matrix;
    Math::TranslationMatrix4(matrix, 3, -4, MathTest::NegativeZero());
    matrix.m[1] = MathTest::PayloadNaN();
    MathTest::RecordingFile file;
    Math::WriteMatrix4(file, matrix);
    // One write of 64 bytes, unlike the 3x3 matrix, which makes a separate 4-byte write for each
    // element.
    EXPECT_EQ(file.writeSizes, std::vector<std::size_t>{64});
    EXPECT_EQ(file.Bytes(),
              MathTest::LittleEndian({1, MathTest::PayloadNaN(), 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, -4,
                                      MathTest::NegativeZero(), 1}));

    const std::vector<std::uint8_t> bytes = file.Bytes();
    Core::MemoryFile reader(bytes.data(), bytes.size());
    Matrix4 read;
    EXPECT_FALSE(Math::ReadMatrix4(reader, read).Fail());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(MathTest::Bits(read.m[i]), MathTest::Bits(matrix.m[i])) << i;
}

TEST(Matrix4File, TruncatedReadFailsAndKeepsTheMatrix) {
    const std::vector<std::uint8_t> bytes(64, 0x41);
    // No data, one whole float, and one byte short of a matrix. Even the complete first float must
    // not be stored.
    for (const std::size_t size : {0u, 4u, 63u}) {
        Core::MemoryFile file(bytes.data(), size);
        Matrix4 matrix;
        EXPECT_TRUE(Math::ReadMatrix4(file, matrix).Fail());
        ExpectNear(matrix, Matrix4(), 0.0f);
    }
}
