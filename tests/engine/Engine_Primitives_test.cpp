// Lines, circles and particle systems: segment lists, circle building and its refusal of bad
// steps, copies, the line item, and the particle mesh, billboard, blending and copies.
#include <gtest/gtest.h>

#include <cmath>

#include "LeafTestSupport.h"
#include "engine/Engine_Lines.h"
#include "engine/Engine_ParticleSystem.h"
#include "engine/Internal_RenderQueue.h"

namespace Engine {
namespace {

using testing::FakeSheet;

// The tolerance is absolute, per axis and strict. It is needed because points built with sine and
// cosine miss exact zeros slightly. A NaN coordinate makes the result false.
bool Near(const Math::Vector3& a, const Math::Vector3& b) {
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f && std::fabs(a.z - b.z) < 1e-4f;
}

// `segments` includes the zero-length segment that opens the list, so it is 360 / step rounded
// down, plus one: step 90 gives 4 + 1 = 5 and step 100 gives 3 + 1 = 4. `closed` holds when the
// step divides 360.
struct CircleCase {
    const char* name;
    int step;
    int segments;
    bool closed;
};
// Lets the test framework print a case by its name when it fails.
std::ostream& operator<<(std::ostream& out, const CircleCase& c) { return out << c.name; }
class CircleTable : public ::testing::TestWithParam<CircleCase> {};

TEST_P(CircleTable, HoldsOneZeroSegmentThenOnePerStep) {
    const CircleCase& c = GetParam();
    Core::RefPtr<Circle> circle(TAV_NEW Circle(5.0f, c.step));
    ASSERT_EQ(circle->GetSegmentCount(), c.segments);
    const std::vector<Math::Vector3>& p = circle->GetPoints();
    // The opening segment has both ends at (radius, 0, 0), so the first real arc starts at index
    // 2.
    EXPECT_EQ(p[0], Math::Vector3(5, 0, 0));
    EXPECT_EQ(p[1], Math::Vector3(5, 0, 0));
    // Compared as a boolean so that it fails both ways: a full circle that stays open, and an open
    // one that closes.
    EXPECT_EQ(Near(p.back(), Math::Vector3(5, 0, 0)), c.closed);
    // Points are stored as start and end pairs, so an even index from 2 on is a start and the one
    // before it is the previous end. They must be exactly equal, not merely near.
    for (std::size_t i = 2; i + 1 < p.size(); i += 2) EXPECT_EQ(p[i], p[i - 1]) << "segments join";
}

INSTANTIATE_TEST_SUITE_P(Steps, CircleTable,
                         ::testing::Values(CircleCase{"Quarter", 90, 5, true}, CircleCase{"Hundred", 100, 4, false},
                                           CircleCase{"Five", 5, 73, true}, CircleCase{"Ten", 10, 37, true}),
                         [](const ::testing::TestParamInfo<CircleCase>& info) { return std::string(info.param.name); });

TEST(Circle, QuarterStepsGoCounterclockwiseAndOpenStepsEndBelow360) {
    Core::RefPtr<Circle> quarter(TAV_NEW Circle(5.0f, 90));
    // Ten points make five segments: the zero one, then the four quarters from +x through +y, -x
    // and -y back to +x.
    const Math::Vector3 expected[10] = {{5, 0, 0}, {5, 0, 0}, {5, 0, 0}, {0, 5, 0}, {0, 5, 0}, {-5, 0, 0}, {-5, 0, 0}, {0, -5, 0}, {0, -5, 0}, {5, 0, 0}};
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Near(quarter->GetPoints()[i], expected[i])) << i;
    Core::RefPtr<Circle> open(TAV_NEW Circle(5.0f, 100));
    // Steps of 100 degrees reach 100, 200 and 300; the next, 400, would pass 360. The last point
    // is therefore at 300 degrees, about (2.5, -4.33).
    const double a = 300.0 * 3.14159265358979323846 / 180.0;
    EXPECT_TRUE(Near(open->GetPoints().back(), Math::Vector3(static_cast<float>(5 * std::cos(a)), static_cast<float>(5 * std::sin(a)), 0)));
}

TEST(Circle, AStepBelowOneDegreeIsRefusedAndTheOldPointsStay) {
    // The constructor refuses the step as well, leaving a usable circle without segments.
    Core::RefPtr<Circle> bad(TAV_NEW Circle(5.0f, 0));
    EXPECT_EQ(bad->GetSegmentCount(), 0);
    Core::RefPtr<Circle> circle(TAV_NEW Circle(5.0f, 90));
    // A step of zero or less would never advance to 360. The refusal has to come before the old
    // points are cleared, so the five segments remain.
    EXPECT_FALSE(circle->Build(3.0f, 0));
    EXPECT_FALSE(circle->Build(3.0f, -10));
    EXPECT_EQ(circle->GetSegmentCount(), 5);
    // A successful build replaces the list instead of adding to it: 360 / 180 + 1 = 3 segments.
    EXPECT_TRUE(circle->Build(3.0f, 180));
    EXPECT_EQ(circle->GetSegmentCount(), 3);
}

TEST(Lines, CopiesOfLinesTurnWhiteButCopiesOfCirclesKeepTheirColour) {
    Core::RefPtr<Lines> lines(TAV_NEW Lines());
    lines->AddLine(Math::Vector3(1, 2, 3), Math::Vector3(4, 5, 6));
    lines->SetColor(Math::Color(1, 0, 0, 1));
    lines->SetOpacity(0.5f);
    // The copy takes the points, while colour and opacity return to opaque white. Code that clones
    // lines has to set them again.
    Core::RefPtr<Lines> copy(lines->Clone());
    EXPECT_EQ(copy->GetColor(), Math::Color(1, 1, 1, 1));
    EXPECT_EQ(copy->GetOpacity(), 1.0f);
    EXPECT_EQ(copy->GetLineEnd(0), Math::Vector3(4, 5, 6));
    Core::RefPtr<Circle> circle(TAV_NEW Circle(2.0f, 90));
    circle->SetColor(Math::Color(1, 0, 0, 1));
    Core::RefPtr<Circle> circleCopy(circle->Clone());
    EXPECT_EQ(circleCopy->GetColor(), Math::Color(1, 0, 0, 1));
    EXPECT_EQ(circleCopy->GetSegmentCount(), 5);
}

TEST(Lines, SegmentIndicesOutsideTheListAreIgnored) {
    Core::RefPtr<Lines> lines(TAV_NEW Lines());
    lines->AddLine(Math::Vector3(1, 2, 3), Math::Vector3(4, 5, 6));
    // With one segment only index 0 is valid; 1 is just past the end and -1 is below it. Such
    // writes are dropped without growing the list, and such reads give the origin.
    lines->SetLineStart(1, Math::Vector3(9, 9, 9));
    lines->SetLineEnd(-1, Math::Vector3(9, 9, 9));
    lines->SetLineStart(0, Math::Vector3(7, 8, 9));
    EXPECT_EQ(lines->GetLineStart(0), Math::Vector3(7, 8, 9));
    EXPECT_EQ(lines->GetLineStart(1), Math::Vector3(0, 0, 0));
    EXPECT_EQ(lines->GetLineEnd(-3), Math::Vector3(0, 0, 0));
    EXPECT_EQ(lines->GetPoints().size(), 2u);
}

class PrimitiveSceneTest : public testing::LeafSceneTest {};

TEST_F(PrimitiveSceneTest, EmptyLinesSubmitNothingAndOneSegmentIsALineItemOfTwoVertices) {
    Core::RefPtr<Lines> lines = Place(TAV_NEW Lines(), 30.0f, 0.0f);
    RenderFrame();
    EXPECT_TRUE(renderer_->draws.empty());
    lines->AddLine(Math::Vector3(0, 0, 0), Math::Vector3(10, 0, 0));
    lines->SetColor(Math::Color(0.5f, 0.5f, 0.5f, 1.0f));
    lines->SetOpacity(0.25f);
    RenderFrame();
    ASSERT_EQ(renderer_->draws.size(), 1u);
    EXPECT_EQ(renderer_->draws[0].world.m[12], 30.0f) << "the parent's matrix from the update";
    // The drawn alpha is the 0.25 opacity, while red, green and blue arrive unscaled.
    EXPECT_EQ(renderer_->draws[0].color, Math::Color(0.5f, 0.5f, 0.5f, 0.25f));
}

TEST_F(PrimitiveSceneTest, AHundredParticlesMakeSixHundredVerticesAndIndicesInOneItem) {
    Core::RefPtr<ParticleSystem> particles = Place(TAV_NEW ParticleSystem(FakeSheet("spark.png", 32, 16), 100), 0.0f, 0.0f);
    const Mesh& mesh = *particles->GetMesh();
    // A particle takes six vertices of its own, so 100 make 600. Nothing is shared between
    // triangles, hence the indices simply count from 0 to 599.
    EXPECT_EQ(mesh.GetVertexCount(), 600u);
    EXPECT_EQ(mesh.GetIndexCount(), 600u);
    EXPECT_EQ(mesh.GetColorCount(), 600u);
    EXPECT_EQ(mesh.GetPart(0).last, 599);
    for (std::uint32_t i = 0; i < 600; ++i) ASSERT_EQ(mesh.GetIndices()[i], i);
    // Vertices 7 and 10 are the second and fifth of particle 1, which shows that texture
    // coordinates are filled in beyond the first particle.
    EXPECT_EQ(mesh.GetTextureCoordinates()[7].u, 1.0f);
    EXPECT_EQ(mesh.GetTextureCoordinates()[10].v, 1.0f);
    for (Particle& p : particles->GetParticles()) p = Particle{0, 0, 0, 1, 1, 0, 1, 1, 1, 1};
    RenderFrame();
    EXPECT_EQ(renderer_->draws.size(), 1u);
    EXPECT_EQ(particles->GetSourceBlendFactor(), Renderer::kBlendSourceAlpha);
    EXPECT_EQ(particles->GetDestinationBlendFactor(), Renderer::kBlendOneMinusSourceAlpha);
}

TEST_F(PrimitiveSceneTest, ARotatedParticleSpansItsWidthAlongTheViewsVerticalAxis) {
    Core::RefPtr<ParticleSystem> particles = Place(TAV_NEW ParticleSystem(FakeSheet("spark.png", 32, 16), 1), 0.0f, 0.0f);
    // A 32 by 16 texture scaled by 2 and 1 gives a 64 by 16 quad. The 90-degree turn puts the 64
    // along y and the 16 along x, still centred on (10, 20).
    particles->GetParticles()[0] = Particle{10, 20, 0, 2, 1, 90, 1, 0.5f, 0.25f, 0.75f};
    RenderFrame();
    const Math::Vector3* v = particles->GetMesh()->GetVertices();
    // The extremes start inverted so that the first vertex replaces them.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int i = 0; i < 6; ++i) {
        minX = std::min(minX, v[i].x), maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y), maxY = std::max(maxY, v[i].y);
    }
    EXPECT_NEAR(maxX - minX, 16.0f, 1e-3f);
    EXPECT_NEAR(maxY - minY, 64.0f, 1e-3f);
    EXPECT_NEAR((minX + maxX) / 2, 10.0f, 1e-3f);
    EXPECT_NEAR((minY + maxY) / 2, 20.0f, 1e-3f);
    EXPECT_EQ(particles->GetMesh()->GetColors()[3], Math::Color(1, 0.5f, 0.25f, 0.75f));
}

TEST_F(PrimitiveSceneTest, LocalCoordinatesFollowTheParentAndWorldCoordinatesDoNot) {
    Core::RefPtr<ParticleSystem> particles = Place(TAV_NEW ParticleSystem(FakeSheet("spark.png", 8, 8), 1), 50.0f, 0.0f);
    particles->SetBoundsSize(1000.0f);
    particles->GetParticles()[0] = Particle{0, 0, 0, 1, 1, 0, 1, 1, 1, 1};
    RenderFrame();
    ASSERT_EQ(renderer_->draws.size(), 1u);
    // In local coordinates the item carries the parent's matrix. In world coordinates, below, that
    // offset must be gone, because the particle positions already are world positions.
    EXPECT_EQ(renderer_->draws[0].world.m[12], 50.0f);
    particles->SetUseLocalCoordinates(false);
    RenderFrame();
    ASSERT_EQ(renderer_->draws.size(), 1u);
    EXPECT_EQ(renderer_->draws[0].world.m[12], 0.0f);
}

TEST_F(PrimitiveSceneTest, AdditiveFactorsReachTheParticleEffectAndHeadUpParticlesAreNeverCulled) {
    // At x = 100000 the system lies far outside the view. Its position stays the same below, so
    // the head-up flag alone brings it back.
    Core::RefPtr<ParticleSystem> particles = Place(TAV_NEW ParticleSystem(FakeSheet("spark.png", 8, 8), 4), 100000.0f, 0.0f);
    RenderFrame();
    EXPECT_TRUE(renderer_->draws.empty()) << "culled";
    particles->SetHUDObject(true);
    particles->SetBlendFactors(Renderer::kBlendSourceAlpha, Renderer::kBlendOne);
    RenderFrame();
    ASSERT_EQ(renderer_->draws.size(), 1u);
    EXPECT_EQ(renderer_->draws[0].textureName, "spark.png");
}

TEST(ParticleSystem, ACloneHasItsOwnMeshAndRecords) {
    Core::RefPtr<ParticleSystem> source(TAV_NEW ParticleSystem(FakeSheet("spark.png", 8, 8), 3));
    source->SetBlendFactors(Renderer::kBlendSourceAlpha, Renderer::kBlendOne);
    Core::RefPtr<ParticleSystem> copy(source->Clone());
    // Writing through the copy must leave the source's record at 0; of the parts compared here,
    // only the texture is shared.
    copy->GetParticles()[0].x = 42.0f;
    EXPECT_EQ(source->GetParticles()[0].x, 0.0f);
    EXPECT_NE(copy->GetMesh().Get(), source->GetMesh().Get());
    EXPECT_EQ(copy->GetTexture().Get(), source->GetTexture().Get());
    EXPECT_EQ(copy->GetDestinationBlendFactor(), Renderer::kBlendOne);
    // A negative count is taken as none. Converted straight to an unsigned size, -5 would ask for
    // an enormous list.
    Core::RefPtr<ParticleSystem> none(TAV_NEW ParticleSystem(FakeSheet("spark.png", 8, 8), -5));
    EXPECT_TRUE(none->GetParticles().empty());
}

}  // namespace
}  // namespace Engine
