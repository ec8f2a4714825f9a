#include "math/Math_Vector2D.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/Core_File.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Line2D.h"
#include "math/MathTestSupport.h"

using Math::Vector2D;

TEST(Vector2D, ArithmeticIsComponentwiseInEveryForm) {
    const Vector2D a(1.5f, -2.0f);
    const Vector2D b(0.5f, 4.0f);
    EXPECT_EQ(a + b, Vector2D(2.0f, 2.0f));
    EXPECT_EQ(a - b, Vector2D(1.0f, -6.0f));
    EXPECT_EQ(-a, Vector2D(-1.5f, 2.0f));
    EXPECT_EQ(a * 2.0f, Vector2D(3.0f, -4.0f));
    EXPECT_EQ(2.0f * a, a * 2.0f);
    EXPECT_EQ(a / 2.0f, Vector2D(0.75f, -1.0f));
    Vector2D c = a;
    EXPECT_EQ(&(c += b), &c);
    EXPECT_EQ(c, a + b);
    c -= b;
    EXPECT_EQ(c, a);
    EXPECT_FLOAT_EQ(Math::Dot(a, b), 0.75f - 8.0f);
    EXPECT_EQ(Math::Dot(a, b), a.Dot(b));
    c.Clear();
    EXPECT_EQ(c, Vector2D(0.0f, 0.0f));
    EXPECT_EQ(Vector2D(), Vector2D(0.0f, 0.0f));
}

TEST(Vector2D, ComparesExactly) {
    EXPECT_TRUE(Vector2D(0.1f, 0.2f) != Vector2D(0.1f, std::nextafter(0.2f, 1.0f)));
    EXPECT_FALSE(Vector2D(0.1f, 0.2f) != Vector2D(0.1f, 0.2f));
}

TEST(Vector2D, DividingByZeroGivesInfinityOrNaN) {
    const Vector2D result = Vector2D(1.0f, 0.0f) / 0.0f;
    EXPECT_TRUE(std::isinf(result.x));
    EXPECT_TRUE(std::isnan(result.y));
}

TEST(Vector2D, NormalizeKeepsVectorsShorterThanEpsilonWhileNormalizedHasNoTolerance) {
    struct Case {
        Vector2D input;
        Vector2D normalizedInPlace;
        Vector2D normalizedCopy;
    };
    const Case cases[] = {
        {Vector2D(0.0004f, 0.0f), Vector2D(0.0004f, 0.0f), Vector2D(1.0f, 0.0f)},
        {Vector2D(0.001f, 0.0f), Vector2D(1.0f, 0.0f), Vector2D(1.0f, 0.0f)},
        {Vector2D(0.0001f, 0.0f), Vector2D(0.0001f, 0.0f), Vector2D(1.0f, 0.0f)},
        {Vector2D(0.0f, 0.0f), Vector2D(0.0f, 0.0f), Vector2D(0.0f, 0.0f)},
        {Vector2D(0.0f, -3.0f), Vector2D(0.0f, -1.0f), Vector2D(0.0f, -1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.input.x << ", " << c.input.y << ")");
        Vector2D inPlace = c.input;
        inPlace.Normalize();
        EXPECT_EQ(inPlace, c.normalizedInPlace);
        EXPECT_EQ(Math::Normalized(c.input), c.normalizedCopy);
    }
    EXPECT_FLOAT_EQ(Vector2D(3.0f, 4.0f).Length(), 5.0f);
}

TEST(Vector2D, InRangeIncludesBothEnds) {
    EXPECT_TRUE(Math::InRange(1.0f, 2.0f, 1.0f));
    EXPECT_TRUE(Math::InRange(3.0f, 2.0f, 1.0f));
    EXPECT_FALSE(Math::InRange(3.01f, 2.0f, 1.0f));
    EXPECT_FALSE(Math::InRange(0.99f, 2.0f, 1.0f));
}

TEST(Vector2D, ClassifiesAPointAgainstACircle) {
    const Math::Circle2D unit(Vector2D(0.0f, 0.0f), 1.0f);
    EXPECT_EQ(Vector2D(0.0f, 1.0f).ClassifyToCircle(unit), Math::ClassifyResult::Intersecting);
    EXPECT_EQ(Vector2D(-1.0f, 0.0f).ClassifyToCircle(unit), Math::ClassifyResult::Intersecting);
    EXPECT_EQ(Vector2D(0.5f, 0.5f).ClassifyToCircle(unit), Math::ClassifyResult::Inside);
    EXPECT_EQ(Vector2D(2.0f, 0.0f).ClassifyToCircle(unit), Math::ClassifyResult::Outside);
    // A circle of radius 0 behaves as a point.
    const Math::Circle2D point(Vector2D(1.0f, 1.0f), 0.0f);
    EXPECT_EQ(Vector2D(1.0f, 1.0f).ClassifyToCircle(point), Math::ClassifyResult::Intersecting);
}

TEST(Vector2D, DistanceToLineThroughGivesTheFootForAnyDirectionLength) {
    Vector2D foot = MathTest::Untouched();
    EXPECT_FLOAT_EQ(Vector2D(3.0f, 4.0f).DistanceToLineThrough(Vector2D(0.0f, 0.0f), Vector2D(2.0f, 0.0f), foot), 4.0f);
    EXPECT_EQ(foot, Vector2D(3.0f, 0.0f));
    EXPECT_FLOAT_EQ(Vector2D(0.0f, 0.0f).DistanceToLineThrough(Vector2D(1.0f, 1.0f), Vector2D(-3.0f, 3.0f), foot),
                    std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(foot.x, 1.0f);
    EXPECT_FLOAT_EQ(foot.y, 1.0f);
    EXPECT_EQ(Vector2D(0.0f, 2.0f).DistanceToLineThrough(Vector2D(1.0f, 1.0f), Vector2D(-3.0f, 3.0f), foot), 0.0f);
    EXPECT_EQ(foot, Vector2D(0.0f, 2.0f));
}

TEST(Vector2D, DistanceToLineWithZeroDirectionMeasuresToTheCallersFoot) {
    const Math::Line2D line(Vector2D(7.0f, 7.0f), Vector2D(0.0f, 0.0f));
    Vector2D foot(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(Vector2D(3.0f, 4.0f).DistanceToLine(line, foot), 5.0f);
    EXPECT_EQ(foot, Vector2D(0.0f, 0.0f));

    const Math::Line2D xAxis(Vector2D(1.0f, 0.0f), Vector2D(1.0f, 0.0f));
    EXPECT_FLOAT_EQ(Vector2D(3.0f, -4.0f).DistanceToLine(xAxis, foot), 4.0f);
    EXPECT_EQ(foot, Vector2D(3.0f, 0.0f));
}

TEST(Vector2DFile, WritesXThenYAsTwoFourByteLittleEndianFloats) {
    MathTest::RecordingFile file;
    Math::WriteVector2D(Math::WriteVector2D(file, Vector2D(1.0f, -2.5f)), Vector2D(0.25f, 8.0f));
    EXPECT_EQ(file.Bytes(), MathTest::LittleEndian({1.0f, -2.5f, 0.25f, 8.0f}));
    EXPECT_EQ(file.writeSizes, (std::vector<std::size_t>{4, 4, 4, 4}));

    MathTest::RecordingFile member;
    Vector2D(1.0f, -2.5f).Save(member);
    EXPECT_EQ(member.Bytes(), MathTest::LittleEndian({1.0f, -2.5f}));
}

TEST(Vector2DFile, RoundTripIsBitExactForNegativeZeroAndNaNPayloads) {
    const Vector2D written(MathTest::NegativeZero(), MathTest::PayloadNaN());
    Core::MemoryFile file;
    written.Save(file);
    ASSERT_EQ(file.GetSize(), 8u);

    Core::MemoryFile reader(file.GetData(), file.GetSize());
    Vector2D read(5.0f, 5.0f);
    Vector2D chained;
    EXPECT_TRUE(read.Load(reader));
    EXPECT_EQ(MathTest::Bits(read.x), 0x80000000u);
    EXPECT_EQ(MathTest::Bits(read.y), 0x7FC12345u);

    Core::MemoryFile again(file.GetData(), file.GetSize());
    EXPECT_FALSE(Math::ReadVector2D(again, chained).Fail());
    EXPECT_EQ(MathTest::Bits(chained.y), 0x7FC12345u);
}

TEST(Vector2DFile, TruncatedLoadFailsAndKeepsTheVector) {
    const std::vector<std::uint8_t> bytes = MathTest::LittleEndian({1.0f, 2.0f});
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        Core::MemoryFile file(bytes.data(), size);
        Vector2D value(7.0f, 9.0f);
        EXPECT_FALSE(value.Load(file));
        EXPECT_TRUE(file.Fail());
        EXPECT_EQ(value, Vector2D(7.0f, 9.0f));

        Core::MemoryFile freeForm(bytes.data(), size);
        EXPECT_TRUE(Math::ReadVector2D(freeForm, value).Fail());
        EXPECT_EQ(value, Vector2D(7.0f, 9.0f));
    }
}
