/*
 * Checks the scroll bar's geometry, its range rules, its reaction to the mouse, its skin frames,
 * its saved record and its Lua class. The geometry and range tests call a bar directly, while the
 * mouse tests put one on the HUD and feed it one input frame per update, so held buttons repeat in
 * exact steps of 1/64 s. The y axis points up: a vertical bar has its minimum at the top, and a
 * falling mouse raises the value. The record tests save a bar, overwrite or cut its bytes and
 * expect the load to fail.
 */
#include "gui/Gui_ScrollBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <lua.hpp>

#include "GuiTestSupport.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_ScriptClasses.h"
#include "script/Lua_TestSupport.h"

namespace GUI {
namespace {

using testing::FakeTexture;

constexpr float kFrame = 1.0f / 64.0f;  // an exact binary step, so that the repeat sums have no rounding

// Fixture for the tests that need a live HUD and mouse input. It counts value change events next
// to the bar's own state, so a test can tell a changed value from a reported one.
class ScrollBarTest : public testing::HudInputTest {
protected:
    void SetUp() override {
        HudInputTest::SetUp();
    }
    void TearDown() override {
        HudInputTest::TearDown();
    }

    // A bar on the HUD, its value changes counted.
    Core::RefPtr<ScrollBar> Bar(std::int32_t orientation, float x, float y, float w, float h) {
        Core::RefPtr<ScrollBar> bar(TAV_NEW ScrollBar(orientation));
        bar->SetPosition(x, y);
        bar->SetControlSize(Math::Vector2D(w, h));
        // Subscribed before the caller gets the bar, so whatever event the test causes afterwards
        // is counted in changes_.
        SubscribeOnce(bar->valueChangedHandlers, this, &ScrollBarTest::Changed);
        // The HUD takes a reference to the same bar through its base type; the returned pointer
        // shares it, so the test drives the very control that the HUD updates.
        hud_->AddForm(Core::RefPtr<Control>(bar.Get()));
        return bar;
    }
    void Changed(Control*) { ++changes_; }

    // Runs one frame. The mouse state has to be fed before the update, since the update is where
    // the bar reacts to it; dt is the time that the repeat counters advance.
    void Step(float x, float y, bool left, float dt = kFrame) {
        feed_.Frame(x, y, left);
        hud_->Update(dt);
    }

    // Starts at 0 for each test, because the test framework builds a new fixture object for every
    // one.
    int changes_ = 0;
};

TEST_F(ScrollBarTest, TheThumbShowsTheLargeChangeAgainstTheRange) {
    Core::RefPtr<ScrollBar> bar(TAV_NEW ScrollBar(ScrollBar::kHorizontal));
    bar->SetControlSize(Math::Vector2D(200, 16));
    // Track 200 - 2 x 16 = 168; thumb 168 / (100 / 10) = 16.8; at 50 the thumb sits
    // 50 / 100 x (168 - 16.8) = 75.6 from the track's start.
    EXPECT_FLOAT_EQ(bar->GetTrackLength(), 168.0f);
    EXPECT_FLOAT_EQ(bar->GetThumbLength(), 16.8f);
    bar->SetValue(50);
    EXPECT_FLOAT_EQ(bar->GetThumbOffset(), 75.6f);
    // The origin includes the 16 wide decrement arrow that lies before the track: 16 + 75.6 = 91.6
    // for a bar that was left at its starting position.
    EXPECT_FLOAT_EQ(bar->GetThumbOrigin().x, 16.0f + 75.6f);

    // Vertical: the minimum puts the thumb under the top (decrement) arrow.
    Core::RefPtr<ScrollBar> vertical(TAV_NEW ScrollBar(ScrollBar::kVertical));
    vertical->SetControlSize(Math::Vector2D(16, 200));
    EXPECT_FLOAT_EQ(vertical->GetThumbOrigin().y, 200.0f - 16.0f - 16.8f);
}

// The state expected after one or more setter calls on a new bar, which starts with range 0 to
// 100, small change 1, large change 10 and value 0.
struct RangeCase {
    const char* name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*apply)(ScrollBar&);
    float minimum, maximum, small, large, value;
};

TEST_F(ScrollBarTest, RangeSettersKeepTheChangesAndTheValueInside) {
    // The rules behind the table: minimum < maximum, small change <= large change, and the value
    // within the range. A setter either pulls its argument or the dependent fields into line, as
    // when a large change of 0.5 stops at the small change 1, or it refuses the call and changes
    // nothing.
    const RangeCase cases[] = {
        {"maximum 0 becomes 1 and lowers both changes", [](ScrollBar& b) { b.SetMaximum(0); }, 0, 1, 1, 1, 0},
        {"large change below the small change", [](ScrollBar& b) { b.SetLargeChange(0.5f); }, 0, 100, 1, 1, 0},
        {"small change above the large change", [](ScrollBar& b) { b.SetSmallChange(20); }, 0, 100, 10, 10, 0},
        {"negative minimum becomes 0", [](ScrollBar& b) { b.SetMinimum(-5); }, 0, 100, 1, 10, 0},
        {"minimum raises the value", [](ScrollBar& b) { b.SetMinimum(30); }, 30, 100, 1, 10, 30},
        {"maximum lowers the value",
         [](ScrollBar& b) {
             // The value goes up to 90 first, so that lowering the maximum to 40 has something to
             // pull down.
             b.SetValue(90);
             b.SetMaximum(40);
         },
         0, 40, 1, 10, 40},
        // A range that would be empty or inverted is refused: the thumb never divides by zero.
        {"minimum at the maximum", [](ScrollBar& b) { b.SetMinimum(100); }, 0, 100, 1, 10, 0},
        {"minimum above the maximum", [](ScrollBar& b) { b.SetMinimum(500); }, 0, 100, 1, 10, 0},
        {"maximum below the minimum",
         [](ScrollBar& b) {
             // The first call succeeds and lifts the value to 50. The second is refused, so the
             // maximum stays 100 and does not drop to 20.
             b.SetMinimum(50);
             b.SetMaximum(20);
         },
         50, 100, 1, 10, 50},
        {"value not a number", [](ScrollBar& b) { b.SetValue(std::nanf("")); }, 0, 100, 1, 10, 0},
        {"infinite maximum", [](ScrollBar& b) { b.SetMaximum(INFINITY); }, 0, 100, 1, 10, 0},
    };
    for (const RangeCase& c : cases) {
        Core::RefPtr<ScrollBar> bar(TAV_NEW ScrollBar(ScrollBar::kHorizontal));
        bar->SetControlSize(Math::Vector2D(200, 16));
        c.apply(*bar);
        EXPECT_EQ(bar->GetMinimum(), c.minimum) << c.name;
        EXPECT_EQ(bar->GetMaximum(), c.maximum) << c.name;
        EXPECT_EQ(bar->GetSmallChange(), c.small) << c.name;
        EXPECT_EQ(bar->GetLargeChange(), c.large) << c.name;
        EXPECT_EQ(bar->GetValue(), c.value) << c.name;
        // Thumb length and offset are quotients over the range, so an empty range or a stored NaN
        // would show up here even if the getters above looked right.
        EXPECT_TRUE(std::isfinite(bar->GetThumbLength()) && std::isfinite(bar->GetThumbOffset())) << c.name;
        EXPECT_TRUE(std::isfinite(bar->GetThumbOrigin().x)) << c.name;
    }
}

TEST_F(ScrollBarTest, ATinyShareOfTheRangeStillGivesAThumbEightLong) {
    Core::RefPtr<ScrollBar> bar(TAV_NEW ScrollBar(ScrollBar::kHorizontal));
    bar->SetControlSize(Math::Vector2D(200, 16));
    bar->SetMaximum(10000);
    bar->SetLargeChange(1);  // 168 / 10000 would be 0.0168
    EXPECT_EQ(bar->GetThumbLength(), 8.0f);
    bar->SetValue(10000);
    // The free length shrinks with the enforced thumb length: 168 - 8 = 160. At the maximum the
    // thumb therefore ends exactly where the track ends.
    EXPECT_FLOAT_EQ(bar->GetThumbOffset(), 168.0f - 8.0f);
}

TEST_F(ScrollBarTest, AHeldArrowStepsAtThePressAfterAboutHalfASecondAndThenEvery50ms) {
    Core::RefPtr<ScrollBar> bar = Bar(ScrollBar::kHorizontal, 100, 100, 200, 16);
    bar->SetValue(50);
    Step(108, 108, false);  // over the decrement arrow: hovered from the next frame
    std::vector<int> stepFrames;
    float last = bar->GetValue();
    // 48 frames are 0.75 s: long enough for the press, the initial delay and four repeats.
    for (int frame = 0; frame < 48; ++frame) {
        Step(108, 108, true);
        if (bar->GetValue() != last) stepFrames.push_back(frame);
        last = bar->GetValue();
    }
    // The press steps and starts the repeat time at -0.5; each frame then adds 1/64 s (the press
    // frame's included). -0.5 + 36/64 = 0.0625 reaches 0.05 at frame 35, 36/64 = 0.5625 s of
    // frames after the press began; then every 4 frames (4/64 = 0.0625, the first sum >= 0.05).
    EXPECT_EQ(stepFrames, (std::vector<int>{0, 35, 39, 43, 47}));
    EXPECT_EQ(bar->GetValue(), 45.0f);
    // Five events for five steps: the SetValue(50) above came after the handler was attached and
    // still added none, so setting the value from code does not raise the event here.
    EXPECT_EQ(changes_, 5);
    Step(108, 108, false);
    // Sampled after the release frame. The 40 frames that follow last longer than the 35 frame
    // delay, so a repeat that was still running would move the value.
    const float released = bar->GetValue();
    for (int frame = 0; frame < 40; ++frame) Step(108, 108, false);
    EXPECT_EQ(bar->GetValue(), released);
}

TEST_F(ScrollBarTest, AHeldTrackStepsByTheLargeChangeUntilTheThumbReachesTheMouse) {
    // Vertical, 16 x 200 at (100, 100): track from y 116 to 284, thumb 16.8 long at the top.
    Core::RefPtr<ScrollBar> bar = Bar(ScrollBar::kVertical, 100, 100, 16, 200);
    Step(108, 160, false);
    Step(108, 160, true);
    EXPECT_EQ(bar->GetValue(), 10.0f);  // below the thumb: towards the maximum
    // At 70 the thumb spans about y 161.4 to 178.2 and still misses 160, so one more step is due.
    // With the arrow's timing the step to 80 falls near frame 59; the remaining frames would
    // expose a repeat that runs on past the mouse.
    for (int frame = 0; frame < 200; ++frame) Step(108, 160, true);
    // The thumb's span at value v is [284 - 16.8 - v / 100 x 151.2, 284 - v / 100 x 151.2]:
    // y 160 lies in it for v = 80 (137.2 ... 163.0), where the repeat stops.
    EXPECT_EQ(bar->GetValue(), 80.0f);
    EXPECT_TRUE(bar->GetPartRectangle(ScrollBar::kThumb).IsInside(108, 160));
}

TEST_F(ScrollBarTest, DraggingAVerticalThumbDownwardsRaisesTheValue) {
    Core::RefPtr<ScrollBar> bar = Bar(ScrollBar::kVertical, 100, 100, 16, 200);
    // The thumb spans y 267.2 ... 284 at value 0.
    Step(108, 275, false);
    // The press on the thumb starts a drag without moving anything: the value follows the distance
    // from the grab point, not the mouse position itself.
    Step(108, 275, true);
    EXPECT_TRUE(bar->IsDragging());
    EXPECT_EQ(bar->GetValue(), 0.0f);
    Step(108, 275 - 75.6f, true);  // half the free length of 151.2
    EXPECT_NEAR(bar->GetValue(), 50.0f, 0.5f);
    // Far below the bar, whose bottom is at y 100: the drag goes on outside the bar and the value
    // stops at the maximum.
    Step(108, 0, true);
    EXPECT_EQ(bar->GetValue(), 100.0f);
    Step(108, 0, false);
    EXPECT_FALSE(bar->IsDragging());
}

// Each group has four frames in the order normal, pressed, hovered, disabled, added to the frame
// base. The arrows start at 0 and 4, the thumb at 16, and both track areas share the group at 12:
// the increment area shows 12 at rest and the decrement area 12 + 3 = 15 when disabled.
TEST_F(ScrollBarTest, EachPartShowsItsFrameOfTheSkinTable) {
    Core::RefPtr<ScrollBar> bar = Bar(ScrollBar::kHorizontal, 100, 100, 200, 16);
    bar->SetFrameBase(6);
    Step(500, 500, false);
    EXPECT_EQ(bar->GetFrame(ScrollBar::kDecrementArrow), 6 + 0);
    EXPECT_EQ(bar->GetFrame(ScrollBar::kIncrementArrow), 6 + 4);
    EXPECT_EQ(bar->GetFrame(ScrollBar::kThumb), 6 + 16);
    EXPECT_EQ(bar->GetFrame(ScrollBar::kIncrementArea), 6 + 12);
    Step(108, 108, false);
    // The second frame is needed because hovering counts from the frame after the mouse arrives.
    Step(108, 108, false);
    EXPECT_EQ(bar->GetFrame(ScrollBar::kDecrementArrow), 6 + 2);  // hovered
    // Input alone, with no HUD update: the frame is worked out from the current button state when
    // it is asked for.
    feed_.Frame(108, 108, true);
    EXPECT_EQ(bar->GetFrame(ScrollBar::kDecrementArrow), 6 + 1);  // pressed
    // The button is still held over the arrow here, so this also shows that the disabled frame
    // wins over the pressed one.
    bar->SetEnabledValue(false);
    EXPECT_EQ(bar->GetFrame(ScrollBar::kDecrementArrow), 6 + 3);
    EXPECT_EQ(bar->GetFrame(ScrollBar::kIncrementArrow), 6 + 7);
    EXPECT_EQ(bar->GetFrame(ScrollBar::kThumb), 6 + 19);
    EXPECT_EQ(bar->GetFrame(ScrollBar::kDecrementArea), 6 + 15);
}

TEST_F(ScrollBarTest, DrawingQueuesTheFramePartsAndTheTwoIcons) {
    Core::RefPtr<ScrollBar> bar = Bar(ScrollBar::kHorizontal, 100, 100, 200, 16);
    bar->SetValue(50);
    // Empties the queue first, so the count below comes from this one update. More than two
    // objects means that frame parts were queued besides the two icons.
    queue_->ClearScreenObjects();
    Step(500, 500, false);
    EXPECT_GT(queue_->GetScreenObjectCount(), 2u);
}

// ---------------------------------------------------------------------------------------------
// The record

std::vector<std::uint8_t> Saved(ScrollBar& bar) {
    Core::MemoryFile file;
    file.WriteObject(&bar);
    // Copies the bytes out, because the memory file ends with this function.
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Reads one bar back from the bytes. Success is reported through the stream's fail state, which
// the damage tests check without looking at the returned pointer.
Core::RefPtr<ScrollBar> Loaded(const std::vector<std::uint8_t>& bytes, bool& failed) {
    Core::MemoryFile file(bytes.data(), bytes.size());
    Core::RefPtr<ScrollBar> bar(Core::ReadObjectAs<ScrollBar>(file));
    failed = file.Fail();
    return bar;
}

TEST_F(ScrollBarTest, TheRecordRoundTripsAndADamagedRangeIsRefused) {
    Core::RefPtr<ScrollBar> bar(TAV_NEW ScrollBar(ScrollBar::kVertical));
    bar->SetControlSize(Math::Vector2D(16, 120));
    bar->SetMaximum(40);
    bar->SetValue(25);
    bar->SetFrameBase(6);
    const std::vector<std::uint8_t> bytes = Saved(*bar);
    bool failed = true;
    Core::RefPtr<ScrollBar> loaded = Loaded(bytes, failed);
    ASSERT_FALSE(failed);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetOrientation(), ScrollBar::kVertical);
    EXPECT_EQ(loaded->GetFrameBase(), 6);
    EXPECT_EQ(loaded->GetMaximum(), 40.0f);
    EXPECT_EQ(loaded->GetValue(), 25.0f);
    // Saving the loaded bar again must give identical bytes, which also covers the stored fields
    // that have no getter check above.
    EXPECT_EQ(Saved(*loaded), bytes);

    // The bar's own fields end the record: orientation, frame base, 13 floats, 5 flags.
    const std::size_t tail = bytes.size() - 5 - 13 * 4;
    struct Damage {
        const char* name;
        std::size_t at;
        std::uint32_t value;
    };
    // Gives the bit pattern of a float, so that integers and floats can share one table of 32-bit
    // values.
    const auto f = [](float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return u;
    };
    // The floats are picked against the saved range 0 to 40: a minimum of 40 leaves an empty
    // range, and a value of 41 lies just outside it.
    const Damage cases[] = {
        {"orientation 2", tail - 8, 2},
        {"negative frame base", tail - 4, 0xFFFFFFFFu},
        {"minimum at the maximum", tail + 0, f(40)},
        {"maximum below the minimum", tail + 4, f(-1)},
        {"value outside the range", tail + 8, f(41)},
        {"value not a number", tail + 8, f(std::nanf(""))},
        {"zero small change", tail + 12, f(0)},
    };
    for (const Damage& d : cases) {
        std::vector<std::uint8_t> damaged = bytes;
        // Writes the value low byte first, the order of the record: orientation 2 becomes 02 00 00
        // 00.
        for (int i = 0; i < 4; ++i) damaged[d.at + i] = static_cast<std::uint8_t>(d.value >> (8 * i));
        Loaded(damaged, failed);
        EXPECT_TRUE(failed) << d.name;
    }
    // The bar's own fields take 8 + 52 + 5 = 65 bytes, so cutting up to 80 off the end stops the
    // read inside each of them and a little before.
    for (std::size_t length = bytes.size() - 80; length < bytes.size(); ++length) {
        Loaded(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(length)), failed);
        EXPECT_TRUE(failed) << length;
    }
}

// ---------------------------------------------------------------------------------------------
// Scripts

using ScrollBarScripts = testing::GuiScriptTest;

TEST_F(ScrollBarScripts, ScriptsMakeAndDriveBarsAndAddThemAsControls) {
    // Both ways to construct are used, ScrollBar:new(1) and ScrollBar(). SetValue(70) is cut to
    // the maximum of 50. The last lookup uses index 3 because indices start at 0 and the editor is
    // the fourth child after two bars and the text box.
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        local form = Control(CreatePoint(), { Width = 300, Height = 200 })
        HUD.Get():AddForm(form)
        local bar = ScrollBar:new(1)
        bar:SetControlSize({ Width = 16, Height = 100 })
        bar:SetMaximum(50)
        bar:SetLargeChange(5)
        bar:SetSmallChange(2)
        bar:SetValue(70)
        assert(bar:GetValue() == 50 and bar:GetMaximum() == 50)
        assert(bar:GetSkin() == '' and bar:GetWidth() == 16)
        assert(bar:GetLargeChange() == 5 and bar:GetSmallChange() == 2)
        bar:SetMinimum(50)   -- refused: the range would be empty
        assert(bar:GetMinimum() == 0)
        form:AddControl(bar)
        assert(form:GetControlsCount() == 1)
        local horizontal = ScrollBar()
        assert(horizontal:GetMaximum() == 100)
        form:AddControl(horizontal)
        -- text controls made by scripts have their parts, so they update and draw like any other
        local box = TextBox()
        form:AddControl(box)
        box:SetText('typed')
        assert(box:GetText() == 'typed')
        local edit = TextEdit:new()
        form:AddControl(edit)
        edit:SetText('a\r\nb')
        assert(edit:GetText() == 'a\nb')
        assert(form:GetControl(3):GetText() == 'a\nb')
    )"), "");
    // Two full updates with the script's controls in the tree: a control made without its inner
    // parts would fail here and not in the script.
    hud_->Update(0.016f);
    hud_->Update(0.016f);
}

}  // namespace
}  // namespace GUI
