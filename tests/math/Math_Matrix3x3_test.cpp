/*
 * Checks the layout, transforms, inversion and file format of the 3x3 matrix. Elements are
 * numbered row by row, so a translation sits in m[2] and m[5], and test values are written as
 * nine-value lists through FromRows. The inverse tests multiply a matrix by its result and compare
 * with a default matrix, which the first test shows to be the identity. The file tests save to an
 * in-memory file and load from one; a failed inverse or load must leave the target matrix as it
 * was.
 */
#include "math/Math_Matrix3x3.h"

#include <gtest/gtest.h>

#include "core/Core_File.h"
#include "math/MathTestSupport.h"

using Math::Matrix3x3;
using Math::Vector2D;

namespace {

// Nothing counts the values, so a list must not exceed the nine elements; a shorter one would
// leave the identity's values in the tail.
Matrix3x3 FromRows(std::initializer_list<float> values) {
    Matrix3x3 matrix;
    int i = 0;
    for (const float value : values) matrix.m[i++] = value;
    return matrix;
}

Matrix3x3 Scale(float sx, float sy) { return FromRows({sx, 0, 0, 0, sy, 0, 0, 0, 1}); }

// With tolerance 0 this demands equal values, though 0.0 and -0.0 still count as equal and a NaN
// always fails.
void ExpectNear(const Matrix3x3& actual, const Matrix3x3& expected, float tolerance) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

}  // namespace

TEST(Matrix3x3, DefaultsToIdentity) {
    const Matrix3x3 identity;
    // Comparing encoded bytes is stricter than comparing floats: a -0.0 in place of a zero would
    // fail here.
    EXPECT_EQ(MathTest::LittleEndian(std::vector<float>(identity.m, identity.m + 9)),
              MathTest::LittleEndian({1, 0, 0, 0, 1, 0, 0, 0, 1}));
}

TEST(Matrix3x3, MultipliesRowMajorThisTimesOther) {
    const Matrix3x3 a = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9});
    const Matrix3x3 b = FromRows({9, 8, 7, 6, 5, 4, 3, 2, 1});
    const Matrix3x3 product = a * b;
    // The first element is row 0 of a with column 0 of b: 1*9 + 2*6 + 3*3 = 30. The reverse
    // product b * a would begin with 9*1 + 8*4 + 7*7 = 90.
    const float expected[9] = {30, 24, 18, 84, 69, 54, 138, 114, 90};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(product.m[i], expected[i]) << i;
}

TEST(Matrix3x3, TranslationMovesPointsButNotVectors) {
    Matrix3x3 translation;
    Math::TranslationMatrix3x3(translation, 5.0f, -2.0f);
    EXPECT_EQ(translation.m[2], 5.0f);
    EXPECT_EQ(translation.m[5], -2.0f);
    Vector2D out;
    EXPECT_EQ(Matrix3x3::TransformPoint(out, translation, Vector2D(1.0f, 1.0f)), Vector2D(6.0f, -1.0f));
    EXPECT_EQ(Matrix3x3::TransformVector(out, translation, Vector2D(1.0f, 1.0f)), Vector2D(1.0f, 1.0f));

    Matrix3x3 fromVector;
    Math::TranslationMatrix3x3FromVector(fromVector, Vector2D(5.0f, -2.0f));
    ExpectNear(fromVector, translation, 0.0f);
}

TEST(Matrix3x3, TransformVectorAddsTheBottomRowNotTheTranslation) {
    // The translation 10, 20 must be ignored, while the bottom row's 2 and 3 are added: x = 1 + 2
    // = 3 and y = 1 + 3 = 4. For an affine matrix that row starts 0, 0 and adds nothing.
    const Matrix3x3 matrix = FromRows({1, 0, 10, 0, 1, 20, 2, 3, 1});
    Vector2D out;
    EXPECT_EQ(Matrix3x3::TransformVector(out, matrix, Vector2D(1.0f, 1.0f)), Vector2D(3.0f, 4.0f));
}

TEST(Matrix3x3, TransformsInPlace) {
    Matrix3x3 rotation;
    Math::RotationMatrix3x3(rotation, 90.0f);
    Vector2D point(1.0f, 0.0f);
    // Output and input are the same object, so both coordinates must be computed before either is
    // stored. Writing x = 0 first would make y = 1*0 = 0 instead of 1.
    Matrix3x3::TransformPoint(point, rotation, point);
    EXPECT_NEAR(point.x, 0.0f, 1e-6f);
    EXPECT_NEAR(point.y, 1.0f, 1e-6f);
}

TEST(Matrix3x3, RotationTurnsCounterClockwiseInDegrees) {
    Matrix3x3 rotation;
    Math::RotationMatrix3x3(rotation, 90.0f);
    EXPECT_NEAR(rotation.m[1], -1.0f, 1e-6f);
    EXPECT_NEAR(rotation.m[3], 1.0f, 1e-6f);
    EXPECT_EQ(rotation.m[8], 1.0f);
    Vector2D out;
    Matrix3x3::TransformPoint(out, rotation, Vector2D(1.0f, 0.0f));
    EXPECT_NEAR(out.x, 0.0f, 1e-6f);
    EXPECT_NEAR(out.y, 1.0f, 1e-6f);
}

TEST(Matrix3x3, ScalesEveryElement) {
    const Matrix3x3 a = FromRows({1, 2, 3, 4, 5, 6, 7, 8, 9});
    Matrix3x3 scaled;
    Math::ScaleMatrix3x3Elements(scaled, a, 2.0f);
    ExpectNear(scaled, FromRows({2, 4, 6, 8, 10, 12, 14, 16, 18}), 0.0f);
    ExpectNear(0.5f * a, FromRows({0.5f, 1, 1.5f, 2, 2.5f, 3, 3.5f, 4, 4.5f}), 0.0f);
}

TEST(Matrix3x3, InverseUndoesAffineTransforms) {
    Matrix3x3 rotation;
    Math::RotationMatrix3x3(rotation, 37.0f);
    Matrix3x3 translation;
    Math::TranslationMatrix3x3(translation, 12.0f, -7.0f);
    // The second case mixes all three kinds of transform and has determinant 0.02 * 0.02 = 0.0004;
    // the last is neither a rotation nor a pure scale, with determinant 2*3 - 1*1 = 5.
    const Matrix3x3 cases[] = {rotation, translation * rotation * Scale(0.02f, 0.02f), Scale(0.1f, 0.1f),
                               FromRows({2, 1, 0, 1, 3, 0, 0, 0, 1})};
    for (const Matrix3x3& matrix : cases) {
        Matrix3x3 inverse;
        ASSERT_TRUE(Matrix3x3::Inverse(matrix, inverse));
        ExpectNear(matrix * inverse, Matrix3x3(), 2e-5f);
    }
    Matrix3x3 inverse;
    ASSERT_TRUE(Matrix3x3::Inverse(Scale(0.1f, 0.1f), inverse));
    ExpectNear(inverse, Scale(10.0f, 10.0f), 1e-5f);
}

TEST(Matrix3x3, InverseOfASmallScaleIsComputedAndReported) {
    // Determinant 0.0001: a tiny but sound transform that must not keep a stale inverse.
    Matrix3x3 inverse = FromRows({5, 5, 5, 5, 5, 5, 5, 5, 5});
    EXPECT_TRUE(Matrix3x3::Inverse(Scale(0.01f, 0.01f), inverse));
    ExpectNear(inverse, Scale(100.0f, 100.0f), 1e-3f);
}

TEST(Matrix3x3, SingularMatrixIsReportedAndLeavesTheOutputAlone) {
    const Matrix3x3 preset = FromRows({5, 5, 5, 5, 5, 5, 5, 5, 5});
    // The second case has proportional rows, 1*4 - 2*2 = 0. The last is not singular on paper, but
    // its determinant of 1e-40 has a reciprocal beyond the range of a float, so it must be refused
    // too.
    const Matrix3x3 singular[] = {Scale(0.0f, 1.0f), FromRows({1, 2, 0, 2, 4, 0, 0, 0, 1}),
                                  FromRows({0, 0, 0, 0, 0, 0, 0, 0, 0}), Scale(1e-20f, 1e-20f)};
    for (const Matrix3x3& matrix : singular) {
        Matrix3x3 out = preset;
        EXPECT_FALSE(Matrix3x3::Inverse(matrix, out));
        ExpectNear(out, preset, 0.0f);
    }
}

TEST(Matrix3x3, InverseMayWriteOverItsSource) {
    Matrix3x3 matrix = FromRows({2, 1, 3, 1, 3, -4, 0, 0, 1});
    // The source is lost once the inverse is written over it, so a copy is kept for the check.
    const Matrix3x3 original = matrix;
    ASSERT_TRUE(Matrix3x3::Inverse(matrix, matrix));
    ExpectNear(original * matrix, Matrix3x3(), 1e-6f);
}

TEST(Matrix3x3File, WritesNineFloatsRowByRowOneCallEach) {
    const Matrix3x3 matrix = FromRows({1, 2, 3, 4, 5, 6, 0, 0, 1});
    MathTest::RecordingFile file;
    matrix.Save(file);
    EXPECT_EQ(file.Bytes(), MathTest::LittleEndian({1, 2, 3, 4, 5, 6, 0, 0, 1}));
    // The parentheses matter: they make nine entries of 4 bytes, where braces would make the two
    // entries 9 and 4.
    EXPECT_EQ(file.writeSizes, std::vector<std::size_t>(9, 4));
}

TEST(Matrix3x3File, RoundTripIsBitExact) {
    const Matrix3x3 matrix =
        FromRows({MathTest::NegativeZero(), MathTest::PayloadNaN(), 0.1f, 1e-30f, -3.0f, 7.5f, 0, 0, 1});
    Core::MemoryFile file;
    matrix.Save(file);
    ASSERT_EQ(file.GetSize(), 36u);
    Core::MemoryFile reader(file.GetData(), file.GetSize());
    Matrix3x3 read;
    ASSERT_TRUE(read.Load(reader));
    // Bits are compared because a NaN never equals itself and -0.0 equals 0.0, so a float
    // comparison would reject a good NaN and miss a lost sign.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(MathTest::Bits(read.m[i]), MathTest::Bits(matrix.m[i])) << i;
}

TEST(Matrix3x3File, TruncatedLoadFailsAndKeepsTheMatrix) {
    const std::vector<std::uint8_t> bytes = MathTest::LittleEndian({2, 2, 2, 2, 2, 2, 2, 2, 2});
    // Steps of 3 cut both inside a float and between floats. At 12 bytes three whole floats are
    // available, yet none of these 2s may reach the matrix.
    for (std::size_t size = 0; size < bytes.size(); size += 3) {
        SCOPED_TRACE(size);
        Core::MemoryFile file(bytes.data(), size);
        Matrix3x3 matrix;
        EXPECT_FALSE(matrix.Load(file));
        EXPECT_TRUE(file.Fail());
        ExpectNear(matrix, Matrix3x3(), 0.0f);
    }
}
