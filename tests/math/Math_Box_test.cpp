/*
 * Pins down how a box is built, enclosed and merged: the fixed order of corners and planes,
 * outward normals, the margin, and the result for no input boxes. MakeBox builds the inputs
 * through Box::Enclose, so a change there reaches every test here. ExpectSameBox compares results
 * field by field without tolerance, and the merge tests use Enclose as the reference for
 * Box::Merge, also when the output is one of the inputs.
 */
#include "math/Math_Box.h"

#include <gtest/gtest.h>

using Math::Box;
using Math::ClassifyResult;
using Math::Vector3;

namespace {

// A box from its extremes, built the way the engine builds every box.
Box MakeBox(const Vector3& least, const Vector3& most) {
    Box seed;
    seed.corners[0] = least;
    // All eight corners must be set, because a default corner is zero and would pull the origin
    // into the result. Enclose takes the extremes over the corners, so it does not matter which
    // slot holds the least one.
    for (int i = 1; i < 8; ++i) seed.corners[i] = most;
    Box box;
    return Box::Enclose(box, &seed, 1, 0.0f);
}

void ExpectSameBox(const Box& a, const Box& b) {
    EXPECT_EQ(a.center, b.center);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(a.corners[i], b.corners[i]) << "corner " << i;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(a.planes[i].point, b.planes[i].point) << "plane " << i;
        EXPECT_EQ(a.planes[i].normal, b.planes[i].normal) << "plane " << i;
        EXPECT_EQ(a.planes[i].d, b.planes[i].d) << "plane " << i;
    }
}

// Reduces a normal to its signs so that an unnormalised one can be compared with a unit axis.
// There is no tolerance: a tiny residue in a component that should be zero shows up as 1 or -1.
Vector3 Direction(const Vector3& v) {
    auto sign = [](float value) { return value > 0.0f ? 1.0f : value < 0.0f ? -1.0f : 0.0f; };
    return Vector3(sign(v.x), sign(v.y), sign(v.z));
}

}  // namespace

TEST(Box, ListsItsCornersTopFaceFirstInTheFixedOrder) {
    const Box box = MakeBox(Vector3(-1, -2, -3), Vector3(1, 2, 3));
    const Vector3 expected[8] = {{1, 2, 3},   {-1, 2, 3},   {-1, 2, -3}, {1, 2, -3},
                                 {1, -2, 3},  {-1, -2, 3},  {-1, -2, -3}, {1, -2, -3}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(box.corners[i], expected[i]) << "corner " << i;
    EXPECT_EQ(box.center, Vector3(0, 0, 0));
}

TEST(Box, PlanesFaceOutwardInTheFixedOrder) {
    const Box box = MakeBox(Vector3(10, 20, 30), Vector3(12, 23, 34));
    const Vector3 outward[6] = {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
    // Index of the corner each plane uses as its reference point. Corner 4 has the greatest x, the
    // least y and the greatest z, so it lies on the bottom, +z and +x faces at once.
    const int through[6] = {0, 4, 4, 6, 4, 5};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Direction(box.planes[i].normal), outward[i]);
        EXPECT_EQ(box.planes[i].point, box.corners[through[i]]);
        // Not normalised: the length is the product of the two edges spanning the face.
        EXPECT_GT(box.planes[i].normal.Length(), 1.5f);
        EXPECT_EQ(box.center.ClassifyToPlane(box.planes[i]), ClassifyResult::Behind);
    }
    EXPECT_FLOAT_EQ(box.planes[Box::kTop].normal.y, 2.0f * 4.0f);
}

TEST(Box, EnclosesEveryCornerOfEveryBoxWithAMargin) {
    const Box boxes[3] = {MakeBox(Vector3(0, 0, 0), Vector3(1, 1, 1)), MakeBox(Vector3(-4, 2, 0), Vector3(-3, 5, 1)),
                          MakeBox(Vector3(0, 0, -9), Vector3(2, 1, -8))};
    Box out;
    Box::Enclose(out, boxes, 3, 0.5f);
    EXPECT_EQ(out.corners[Box::kXYZ], Vector3(2.5f, 5.5f, 1.5f));
    EXPECT_EQ(out.corners[Box::kxyz], Vector3(-4.5f, -0.5f, -9.5f));
    // The centre ignores the margin.
    EXPECT_EQ(out.center, Vector3(-1.0f, 2.5f, -4.0f));
}

TEST(Box, NegativeMarginCountsAsZero) {
    const Box boxes[2] = {MakeBox(Vector3(0, 0, 0), Vector3(1, 1, 1)), MakeBox(Vector3(3, 3, 3), Vector3(4, 4, 4))};
    Box withNegative;
    Box withZero;
    // Taken literally, a margin of -5 would turn the extents 0 to 4 into 5 to -1.
    Box::Enclose(withNegative, boxes, 2, -5.0f);
    Box::Enclose(withZero, boxes, 2, 0.0f);
    ExpectSameBox(withNegative, withZero);
    EXPECT_EQ(withZero.corners[Box::kXYZ], Vector3(4, 4, 4));
}

TEST(Box, EnclosingNoBoxesGivesTheAllZeroBox) {
    // Starts from a non-zero box to show that Enclose overwrites its output even for a count of
    // zero, and that the margin of 3 is then not applied.
    Box out = MakeBox(Vector3(1, 1, 1), Vector3(2, 2, 2));
    Box::Enclose(out, nullptr, 0, 3.0f);
    ExpectSameBox(out, Box());
    EXPECT_EQ(out.corners[7], Vector3(0, 0, 0));
    EXPECT_EQ(out.planes[5].d, 0.0f);
}

TEST(Box, MergeGrowsABoxToEncloseAnotherInPlace) {
    Math::InitBoxScratch();
    Box grown = MakeBox(Vector3(0, 0, 0), Vector3(1, 1, 1));
    const Box other = MakeBox(Vector3(-2, 0.5f, 0.5f), Vector3(-1, 3, 0.75f));
    Box::Merge(grown, grown, other, 0.0f);
    ExpectSameBox(grown, MakeBox(Vector3(-2, 0, 0), Vector3(1, 3, 1)));

    Box intoSecond = other;
    // Here the output is the second input, so Merge may not write a field of it before it has
    // finished reading both boxes.
    Box::Merge(intoSecond, MakeBox(Vector3(0, 0, 0), Vector3(1, 1, 1)), intoSecond, 0.0f);
    ExpectSameBox(intoSecond, grown);
    Math::ReleaseBoxScratch();
}

// Merge is enclosing the pair, field for field, whatever the corners (here not axis-aligned, as
// a turned node's world box is) and the margin, into either box.
TEST(Box, MergeGivesWhatEnclosingThePairGives) {
    Box turned = MakeBox(Vector3(-1, -2, -3), Vector3(4, 5, 6));
    for (int i = 0; i < 8; ++i) {
        const Vector3 c = turned.corners[i];
        // Rotates by a 3-4-5 angle about z, then shifts, and halves z. Only the corners change:
        // the centre and planes of turned still describe the box before the turn.
        turned.corners[i] = Vector3(0.8f * c.x - 0.6f * c.y + 7.25f, 0.6f * c.x + 0.8f * c.y - 1.5f, c.z * 0.5f);
    }
    const Box other = MakeBox(Vector3(-9, 0.25f, -0.5f), Vector3(-3, 11, 2));
    for (float margin : {0.0f, 0.75f, -2.0f}) {
        SCOPED_TRACE(margin);
        const Box pair[2] = {turned, other};
        Box enclosed;
        Box::Enclose(enclosed, pair, 2, margin);
        Box merged;
        ExpectSameBox(Box::Merge(merged, turned, other, margin), enclosed);
        Box intoFirst = turned;
        ExpectSameBox(Box::Merge(intoFirst, intoFirst, other, margin), enclosed);
        Box intoSecond = other;
        ExpectSameBox(Box::Merge(intoSecond, turned, intoSecond, margin), enclosed);
    }
}
