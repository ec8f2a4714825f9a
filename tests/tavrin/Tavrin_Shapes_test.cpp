// Circle and line game objects: their outline nodes follow the object, and their records.
#include <gtest/gtest.h>

#include "TavrinTestSupport.h"
#include "core/Core_File.h"
#include "tavrin/Tavrin_Circle.h"
#include "tavrin/Tavrin_Line.h"

namespace Tavrin::testing {
namespace {

using Shapes = GameFixture;

// A radius of zero is valid input: the outline still exists and hangs under the circle's scene
// node, only with all its points at the origin.
TEST_F(Shapes, ACircleOfRadiusZeroCollapsesOntoItsOrigin) {
    Core::RefPtr<Circle> circle(TAV_NEW Circle(0.0f));
    ASSERT_TRUE(circle->GetOutline());
    for (const Math::Vector3& point : circle->GetOutline()->GetPoints()) {
        EXPECT_EQ(point.x, 0.0f);
        EXPECT_EQ(point.y, 0.0f);
    }
    EXPECT_EQ(circle->GetOutline()->GetParent(), circle->GetSceneNode().Get());
}

// Position, colour and opacity are set before the radius, so a SetRadius that reset any of them
// while changing the outline would be noticed.
TEST_F(Shapes, SetRadiusChangesOnlyTheOutline) {
    Core::RefPtr<Circle> circle(TAV_NEW Circle(5.0f));
    circle->SetPositionXYValue(10.0f, 20.0f);
    circle->SetColorValue(Math::Color(0.5f, 0.25f, 1.0f, 1.0f));
    circle->SetOpacityValue(0.5f);
    circle->SetRadius(8.0f);
    EXPECT_EQ(circle->GetPositionValue().x, 10.0f);
    EXPECT_EQ(circle->GetOpacityValue(), 0.5f);
    EXPECT_EQ(circle->GetColorValue().g, 0.25f);
    // The outline starts at angle 0 on the new radius.
    ASSERT_GE(circle->GetOutline()->GetPoints().size(), 4u);
    // Outline points are relative to the object: with the circle at x = 10 the first point is at
    // 8, not 18.
    EXPECT_NEAR(circle->GetOutline()->GetPoints()[0].x, 8.0f, 1e-5f);
}

TEST_F(Shapes, OpacityAndColourReachTheOutlineAtTheNextTick) {
    Core::RefPtr<Line> line(TAV_NEW Line(Math::Vector2D(0, 0), Math::Vector2D(10, 0)));
    layer_->AddGameObjectValue(line.Get());
    // Takes the queued line into the layer, so that the next update is an ordinary tick for it.
    layer_->UpdateObjects(0.1f);
    line->SetOpacityValue(0.0f);
    line->SetColorValue(Math::Color(1, 0, 0, 1));
    // The setters change only the object. Its outline node keeps the old opacity until the layer's
    // next update passes the new values on.
    EXPECT_EQ(line->GetOutline()->GetOpacity(), 1.0f);
    layer_->UpdateObjects(0.1f);
    EXPECT_EQ(line->GetOutline()->GetOpacity(), 0.0f);
    EXPECT_EQ(line->GetOutline()->GetColor().g, 0.0f);
    EXPECT_TRUE(line->GetVisibleValue());   // the object itself stays visible
}

TEST_F(Shapes, AZeroLengthLineGetsLengthWhenAPointMoves) {
    Core::RefPtr<Line> line(TAV_NEW Line(Math::Vector2D(3, 3), Math::Vector2D(3, 3)));
    // Even with both ends at (3, 3) the outline keeps its one segment, so moving an end later has
    // something to stretch.
    EXPECT_EQ(line->GetOutline()->GetSegmentCount(), 1);
    line->SetLineEnd(Math::Vector2D(6, 7));
    EXPECT_EQ(line->GetLineEnd().x, 6.0f);
    EXPECT_EQ(line->GetLineEnd().y, 7.0f);
    EXPECT_EQ(line->GetLineStart().x, 3.0f);
}

TEST_F(Shapes, SavedShapesComeBackByNameWithTheirGeometry) {
    Core::RefPtr<Line> line(TAV_NEW Line(Math::Vector2D(0, 0), Math::Vector2D(1, 1)));
    // The ends are moved after construction, so the record must carry the current geometry and not
    // the constructor's. The circle below does the same, going from 4 to 6.5.
    line->SetLineStart(Math::Vector2D(-2, 5));
    line->SetLineEnd(Math::Vector2D(7, -1));
    line->SetVisibleValue(false);
    Core::RefPtr<Circle> circle(TAV_NEW Circle(4.0f));
    circle->SetRadius(6.5f);

    Core::MemoryFile file;
    // The two records stand one after the other in the file and must be read back in the same
    // order.
    file.WriteObject(line.Get());
    file.WriteObject(circle.Get());
    Core::MemoryFile in(file.GetData(), file.GetSize());
    Core::RefPtr<Line> lineBack(Core::ReadObjectAs<Line>(in));
    Core::RefPtr<Circle> circleBack(Core::ReadObjectAs<Circle>(in));
    // These checks are fatal because everything below dereferences both objects.
    ASSERT_FALSE(in.Fail());
    ASSERT_TRUE(lineBack && circleBack);
    EXPECT_EQ(lineBack->GetLineStart().x, -2.0f);
    EXPECT_EQ(lineBack->GetLineStart().y, 5.0f);
    EXPECT_EQ(lineBack->GetLineEnd().x, 7.0f);
    EXPECT_EQ(lineBack->GetLineEnd().y, -1.0f);
    EXPECT_FALSE(lineBack->GetVisibleValue());
    EXPECT_FALSE(lineBack->GetOutline()->IsVisible());   // the new node follows the visibility
    EXPECT_EQ(circleBack->GetRadius(), 6.5f);
    ASSERT_TRUE(circleBack->GetOutline());
    // The outline is not merely present but built from the loaded radius: its first point lies at
    // 6.5.
    EXPECT_NEAR(circleBack->GetOutline()->GetPoints()[0].x, 6.5f, 1e-5f);
    EXPECT_STREQ(circleBack->GetClassName(), "Tavrin::Circle");
}

TEST_F(Shapes, AClonedCircleHasItsOwnOutline) {
    Core::RefPtr<Circle> circle(TAV_NEW Circle(4.0f));
    // The cast is needed because Clone's declared result is not a Circle pointer; the reference
    // then holds the copy for the rest of the test.
    Core::RefPtr<Circle> copy(static_cast<Circle*>(circle->Clone()));
    ASSERT_TRUE(copy->GetOutline());
    // A shared node could hang under only one of the two objects. The copy therefore needs an
    // outline of its own, under its own scene node, and an object id of its own, while the radius
    // carries over.
    EXPECT_NE(copy->GetOutline().Get(), circle->GetOutline().Get());
    EXPECT_EQ(copy->GetOutline()->GetParent(), copy->GetSceneNode().Get());
    EXPECT_EQ(copy->GetRadius(), 4.0f);
    EXPECT_NE(copy->GetObjectIdValue(), circle->GetObjectIdValue());
}

}  // namespace
}  // namespace Tavrin::testing
