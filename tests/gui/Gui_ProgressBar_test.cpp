// Progress bars: the block count from the width, the filled count from the value (never past the
// blocks, nothing for an empty or inverted range), clamping, and the blocks drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GuiControlsTestSupport.h"
#include "gui/Gui_ProgressBar.h"

namespace GUI {
namespace {

using testing::ControlsTest;

struct FillCase {
    float width, minimum, maximum, value;
    int blocks, filled;
};

TEST_F(ControlsTest, ProgressBarBlocksComeFromTheWidthAndTheFillFromTheRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const FillCase table[] = {
        {100, 0, 100, 50, 7, 3},     // ceil(98 / 16) = 7; 50 / (100 / 7) = 3.5
        {100, 0, 100, 100, 7, 7},
        {100, 0, 100, 0, 7, 0},
        {100, 50, 100, 75, 7, 3},    // half of 7
        {2, 0, 100, 100, 0, 0},      // no inner width, no blocks
        {1, 0, 100, 100, 0, 0},
        {18, 0, 100, 100, 1, 1},
        {100, 100, 100, 100, 7, 0},  // an empty range fills nothing
        {100, 100, 0, 50, 7, 0},     // nor does an inverted one
        {100, 0, nan, 50, 7, 0},
        {nan, 0, 100, 50, 0, 0},
    };
    for (const FillCase& c : table) {
        SCOPED_TRACE(::testing::Message() << c.width << " " << c.minimum << " " << c.maximum << " " << c.value);
        Core::RefPtr<ProgressBar> bar(TAV_NEW ProgressBar());
        bar->SetControlSize(Math::Vector2D(c.width, 20));
        bar->SetMinimum(c.minimum);
        bar->SetMaximum(c.maximum);
        bar->SetValue(c.value);
        EXPECT_EQ(bar->GetBlockCount(), c.blocks);
        EXPECT_EQ(static_cast<int>(bar->GetBlocks().size()), c.blocks);
        EXPECT_EQ(bar->GetFilledCount(), c.filled);
    }
}

TEST_F(ControlsTest, ProgressBarValuesAreClampedOnlyWhenSet) {
    Core::RefPtr<ProgressBar> bar(TAV_NEW ProgressBar());
    bar->SetControlSize(Math::Vector2D(100, 20));
    bar->SetValue(150);
    EXPECT_EQ(bar->GetValue(), 100.0f);
    bar->SetValue(-5);
    EXPECT_EQ(bar->GetValue(), 0.0f);
    bar->SetValue(90);
    bar->SetMaximum(50);   // the value stays above the new maximum until it is set again
    EXPECT_EQ(bar->GetValue(), 90.0f);
    EXPECT_EQ(bar->GetFilledCount(), 7);   // never more than the blocks
    bar->SetValue(90);
    EXPECT_EQ(bar->GetValue(), 50.0f);
}

TEST_F(ControlsTest, ProgressBarDrawsTheFilledBlocksSideBySideInsideTheFrame) {
    Core::RefPtr<ProgressBar> bar(TAV_NEW ProgressBar());
    bar->SetPositionValue(Math::Vector2D(200, 300));
    bar->SetControlSize(Math::Vector2D(100, 24));
    bar->SetValue(50);
    hud_->AddForm(Core::RefPtr<Control>(bar.Get()));
    Step(0, 0, false);
    for (int i = 0; i < 3; ++i) {
        const GuiImage& block = *bar->GetBlocks()[static_cast<std::size_t>(i)];
        EXPECT_EQ(block.GetPosition(), Math::Vector2D(201.0f + 16.0f * static_cast<float>(i), 301.0f)) << i;
        EXPECT_EQ(block.GetState(), 1);
        EXPECT_EQ(block.GetHeight(), 22.0f);
        EXPECT_EQ(block.GetDepth(), bar->GetDepth() + 1.0f);
    }
    EXPECT_EQ(bar->GetFrameImage()->GetPosition(), Math::Vector2D(200, 300));
    EXPECT_EQ(bar->GetFrameImage()->GetState(), 0);
    EXPECT_FALSE(bar->IsTabStop());
}

}  // namespace
}  // namespace GUI
