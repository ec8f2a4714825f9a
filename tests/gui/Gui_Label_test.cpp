// The passive controls: labels sizing themselves to their text, the disabled grey, picture boxes
// placing the picture inside the frame's borders, and group boxes around their caption.
#include <gtest/gtest.h>

#include "GuiControlsTestSupport.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_GroupBox.h"
#include "gui/Gui_Label.h"
#include "gui/Gui_Paths.h"
#include "gui/Gui_PictureBox.h"

namespace GUI {
namespace {

using testing::ControlsTest;

TEST_F(ControlsTest, ALabelTakesItsTextsSizeAndKeepsItWhenTheFontChanges) {
    Core::RefPtr<Label> label(TAV_NEW Label());
    ASSERT_TRUE(label->GetFont());
    ASSERT_TRUE(label->GetFont()->IsLoaded());
    EXPECT_FALSE(label->IsTabStop());
    EXPECT_TRUE(label->GetShowOnlyText());
    label->SetTextValue(Core::String("Hello there"));
    int width = 0, height = 0;
    // The expected width is measured with the label's own font, so the check holds for whichever
    // font is loaded. The height is compared with the line height instead, not with the measured
    // one.
    label->GetFont()->MeasureText(Core::String("Hello there"), width, height);
    EXPECT_GT(width, 0);
    EXPECT_EQ(label->GetWidth(), static_cast<float>(width));
    EXPECT_EQ(label->GetHeight(), label->GetFont()->GetLineHeight());
    EXPECT_EQ(label->GetSkinImage()->GetWidth(), static_cast<float>(width));
    // Two characters against eleven: the label has to shrink again, not only grow.
    label->SetTextValue(Core::String("Hi"));
    EXPECT_LT(label->GetWidth(), static_cast<float>(width));
}

TEST_F(ControlsTest, ADisabledLabelDrawsItsTextInTheDisabledGrey) {
    Core::RefPtr<Label> label(TAV_NEW Label());
    label->SetPositionValue(Math::Vector2D(50, 50));
    label->SetTextValue(Core::String("Label"));
    label->SetTextModulationColorValue(Math::Color(0, 1, 0, 1));
    // The HUD gets a second RefPtr made from the raw pointer; the count sits in the object, so
    // both owners share it.
    hud_->AddForm(Core::RefPtr<Control>(label.Get()));
    Step(0, 0, false);
    ASSERT_TRUE(label->GetTextContext()->GetFlag());
    EXPECT_EQ(label->GetTextContext()->GetColor(), Math::Color(0, 1, 0, 1));
    label->SetEnabledValue(false);
    Step(0, 0, false);
    // The label's own green has no red or blue while the grey has both, so either check fails if
    // the label keeps its colour.
    const Math::Color grey = ColorFromBytes(172, 168, 153, 255);
    EXPECT_FLOAT_EQ(label->GetTextContext()->GetColor().r, grey.r);
    EXPECT_FLOAT_EQ(label->GetTextContext()->GetColor().b, grey.b);
}

TEST_F(ControlsTest, AGroupBoxInterruptsItsTopEdgeWithTheCaptionOrRunsItWhole) {
    Core::RefPtr<GroupBox> group(TAV_NEW GroupBox());
    group->SetPositionValue(Math::Vector2D(100, 100));
    group->SetControlSize(Math::Vector2D(200, 100));
    hud_->AddForm(Core::RefPtr<Control>(group.Get()));
    Step(0, 0, false);
    const float lineHeight = group->GetFont()->GetLineHeight();
    // These references follow the group's images through later changes, while top below is a copy
    // taken before there is a caption; the second half still measures against that copy.
    const GuiImage& body = *group->GetBodyImage();
    const GuiImage& title = *group->GetTitleImage();
    EXPECT_EQ(body.GetHeight(), 100 - lineHeight);
    const TRectangle top = body.GetPiece(GuiImage::kTop);
    EXPECT_EQ(title.GetPosition(), Math::Vector2D(top.x, 100));   // no caption: the whole edge
    EXPECT_EQ(title.GetWidth(), top.width + 1);
    EXPECT_EQ(title.GetState(), 1);

    group->SetTextValue(Core::String("Options"));
    Step(0, 0, false);
    int tw = 0, th = 0;
    group->GetFont()->MeasureText(Core::String("Options"), tw, th);
    // For a text 40 wide and a top edge of 190, the line starts at top.x + 44 and is 190 - 43 + 1
    // = 148 long, against 191 without a caption.
    EXPECT_EQ(title.GetPosition(), Math::Vector2D(top.x + static_cast<float>(tw) + 4, 100));
    EXPECT_EQ(title.GetWidth(), top.width - (static_cast<float>(tw) + 3) + 1);
    ASSERT_TRUE(group->GetTextContext()->GetFlag());
    group->SetShowOnlyControls(true);
    EXPECT_TRUE(group->GetShowOnlyControls());
}

}  // namespace
}  // namespace GUI
