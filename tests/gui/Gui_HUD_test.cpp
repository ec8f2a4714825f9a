// The HUD and the control update: event orders for scripted mouse input, capture, the hover pick
// over overlapping forms, bringing a form to the front, Tab order, and destruction in every state
// without a dangling pointer. Input comes from a playback mouse and keyboard fed frame by frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/Gui_HUD.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "pal/PAL_Window.h"

namespace GUI {
namespace {

using testing::FakeTexture;

// Feeds one frame of input at a time.
class Feed {
public:
    Feed() : mouse(Input::CreatePlaybackMouse()), keyboard(Input::CreatePlaybackKeyboard()) {}

    // The mouse at (x, y) with the left button down or up; every key up.
    void Frame(float x, float y, bool left) {
        // The button records outlive the call, so each Update follows on from the frame before:
        // two frames with the button down are a press and then a hold.
        buttons_[0].Update(left);
        buttons_[1].Update(false);
        buttons_[2].Update(false);
        std::uint8_t block[Input::kMouseSnapshotSize] = {};
        for (int b = 0; b < 3; ++b) buttons_[b].ToBytes(block + Input::kSnapshotButtonsOffset + b * Input::KeyRecord::kSize);
        WriteI32(block + Input::kSnapshotXOffset, static_cast<std::int32_t>(x));
        WriteI32(block + Input::kSnapshotYOffset, static_cast<std::int32_t>(y));
        block[Input::kSnapshotInWindowOffset] = 1;
        ASSERT_TRUE(mouse->ImportSnapshot(block, sizeof(block)));
        // An empty record list lifts every key, so a key pressed in one frame is up again in the
        // next.
        keyboard->InjectRecords(nullptr, 0);
    }

    // This frame, `engineKey` went down.
    void Key(int engineKey) {
        // Frame lifts all keys, so a test calls Frame first, then this, then HUD::Update. The
        // record is new on each call, so calling this in successive frames gives a new press every
        // time instead of a held key.
        Input::KeyRecord record;
        record.Update(true);
        std::uint8_t bytes[Input::kKeyStateRecordSize] = {};
        record.ToBytes(bytes);
        WriteI32(bytes + 8, Input::EngineKeyToVirtualKey(engineKey));
        keyboard->InjectRecords(bytes, sizeof(bytes));
    }

    Core::RefPtr<Input::MouseImp> mouse;
    Core::RefPtr<Input::KeyboardImp> keyboard;

private:
    static void WriteI32(std::uint8_t* at, std::int32_t value) {
        for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
    }
    Input::KeyRecord buttons_[3];
};

// Logs its events as "name:Event".
class Recorder : public Control {
public:
    // The control keeps a reference to the caller's list, which therefore has to outlive it.
    Recorder(std::vector<std::string>& log, const char* name, float x, float y, float w, float h)
        : Control(Math::Vector2D(x, y), Math::Vector2D(w, h)), log_(log) {
        SetNameValue(Core::String(name));
    }
    void OnClick() override { Log("Click"); }
    void OnDoubleClick() override { Log("DoubleClick"); }
    void OnAfterClick() override { Log("AfterClick"); }
    void OnAfterDoubleClick() override { Log("AfterDoubleClick"); }
    void OnMouseEnter() override { Log("Enter"); }
    void OnMouseLeave() override { Log("Leave"); }
    // Up is logged before the base class runs. Click and AfterClick still stand ahead of it in the
    // expected lists, because they are raised before this method is called.
    void OnMouseUp(const MouseEventArgs& args) override {
        Log("Up");
        Control::OnMouseUp(args);
    }
    void OnMouseDown(const MouseEventArgs& args) override {
        Log("Down");
        Control::OnMouseDown(args);
    }

    // Expires when the control is freed: a test watches the control's end through it instead of
    // comparing addresses with a freed block's (the allocator hands freed blocks out again).
    std::weak_ptr<const bool> End() const { return life_; }

private:
    void Log(const char* event) { log_.push_back(GetName().ToStd() + ":" + event); }
    std::vector<std::string>& log_;
    // This is the owning pointer and End hands out weak ones, so they expire when the control's
    // members are destroyed, whoever held the last reference to the control. The value itself is
    // not read.
    std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
};

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        queue_ = std::make_unique<Engine::RenderQueue>();
        hud_ = std::make_unique<HUD>(std::make_unique<Graphics>(FakeTexture("White.png", 8, 8)));
        // The HUD is given plain pointers to the devices. feed_ is declared before hud_, so the
        // devices outlive it.
        hud_->SetInput(feed_.mouse.Get(), feed_.keyboard.Get());
    }
    // The HUD has to go first, while the other members still exist. log_ is declared last and
    // would be destroyed before hud_, leaving the recorders that the HUD still owns with a
    // reference to a list that is gone.
    void TearDown() override {
        hud_.reset();
        queue_.reset();
    }

    // The input must be in the devices before Update reads them. Since events come from the
    // previous frame's pick, a test that wants Enter or Leave at a new place has to step there
    // twice.
    void Step(float x, float y, bool left, float dt = 0.016f) {
        feed_.Frame(x, y, left);
        hud_->Update(dt);
    }

    Core::RefPtr<Control> Form(const char* name, float x, float y, float w, float h) {
        Core::RefPtr<Control> form(TAV_NEW Recorder(log_, name, x, y, w, h));
        return form;
    }

    // The position counts from the parent: (50, 50) on a form at (50, 50) starts at (100, 100).
    // The returned pointer is a second owner beside the parent, so a test that waits for the
    // control to be freed must release it.
    Core::RefPtr<Control> Add(const Core::RefPtr<Control>& parent, const char* name, float x, float y, float w, float h) {
        Core::RefPtr<Control> child(TAV_NEW Recorder(log_, name, x, y, w, h));
        parent->AddChildControl(child);
        return child;
    }

    // The cast holds only for controls made as recorders. Controls read from a saved GUI are plain
    // ones and must not be passed here.
    static std::weak_ptr<const bool> End(const Core::RefPtr<Control>& control) {
        return static_cast<const Recorder*>(control.Get())->End();
    }

    // Every HUD pointer, for the checks after destruction.
    std::vector<Control*> Pointers() const {
        // The set-aside test compares whole vectors and expects seven nulls, so an entry added
        // here changes that number too.
        return {hud_->GetActiveForm(), hud_->GetActiveControl(), hud_->GetFocusedControl(), hud_->GetCapturedControl(),
                hud_->GetHoveredControl(), hud_->GetPendingFrontForm(), hud_->GetModalForm()};
    }

    Core::RefPtr<Renderer::FakeRenderer> renderer_{TAV_NEW Renderer::FakeRenderer(1280, 768)};
    std::unique_ptr<Engine::RenderQueue> queue_;
    Feed feed_;
    std::unique_ptr<HUD> hud_;
    std::vector<std::string> log_;
};

// ---------------------------------------------------------------------------------------------
// Event orders

struct Input {
    float x, y;
    bool left;
    float dt;
};

struct Sequence {
    const char* name;
    std::vector<Input> frames;
    std::vector<std::string> events;
};
std::ostream& operator<<(std::ostream& out, const Sequence& s) { return out << s.name; }

// Button A covers (100, 100) ... (180, 130) and B (200, 100) ... (280, 130) on one form.
// The events of a frame come from the pick of the frame before it.
const Sequence kSequences[] = {
    {"PressAndReleaseInside",
     {{110, 110, false, 0.1f}, {110, 110, false, 0.1f}, {110, 110, true, 0.1f}, {110, 110, false, 0.1f}},
     {"A:Enter", "A:Down", "A:Click", "A:AfterClick", "A:Up"}},
    {"ReleaseAfterDraggingOff",
     {{110, 110, false, 0.1f}, {110, 110, false, 0.1f}, {110, 110, true, 0.1f}, {150, 300, true, 0.1f},
      {150, 300, true, 0.1f}, {150, 300, false, 0.1f}},
     {"A:Enter", "A:Down", "A:Leave", "A:Up"}},
    // Second release 0.1 + 0.2 = 0.3 s after the first.
    {"TwoClicks0.3sApartMakeADoubleClick",
     {{110, 110, false, 0.1f}, {110, 110, false, 0.1f}, {110, 110, true, 0.1f}, {110, 110, false, 0.1f},
      {110, 110, true, 0.15f}, {110, 110, false, 0.15f}},
     {"A:Enter", "A:Down", "A:Click", "A:AfterClick", "A:Up", "A:Down", "A:DoubleClick", "A:AfterDoubleClick", "A:Up"}},
    {"TwoClicks0.05sApartAreTwoClicks",
     {{110, 110, false, 0.1f}, {110, 110, false, 0.1f}, {110, 110, true, 0.1f}, {110, 110, false, 0.1f},
      {110, 110, true, 0.025f}, {110, 110, false, 0.025f}},
     {"A:Enter", "A:Down", "A:Click", "A:AfterClick", "A:Up", "A:Down", "A:Click", "A:AfterClick", "A:Up"}},
    {"TwoClicks0.6sApartAreTwoClicks",
     {{110, 110, false, 0.1f}, {110, 110, false, 0.1f}, {110, 110, true, 0.1f}, {110, 110, false, 0.1f},
      {110, 110, true, 0.3f}, {110, 110, false, 0.3f}},
     {"A:Enter", "A:Down", "A:Click", "A:AfterClick", "A:Up", "A:Down", "A:Click", "A:AfterClick", "A:Up"}},
    // A keeps the capture over B: B gets nothing until the button is up, A its up but no click.
    {"PressOnAReleaseOverB",
     {{110, 110, false, 0.1f}, {110, 110, false, 0.1f}, {110, 110, true, 0.1f}, {210, 110, true, 0.1f},
      {210, 110, true, 0.1f}, {210, 110, false, 0.1f}, {210, 110, false, 0.1f}},
     {"A:Enter", "A:Down", "A:Leave", "A:Up", "B:Enter"}},
};

class EventOrders : public HudTest, public ::testing::WithParamInterface<Sequence> {};

// In ReleaseAfterDraggingOff the first frame picks A, the second sends Enter and the third Down.
// The fourth moves to (150, 300), which is on the form but off the button, the fifth sends Leave,
// and the release in the sixth gives Up without Click.
TEST_P(EventOrders, FollowTheInputSequence) {
    Core::RefPtr<Control> form = Form("Form", 50, 50, 400, 300);
    Core::RefPtr<Control> a = Add(form, "A", 50, 50, 80, 30);
    Add(form, "B", 150, 50, 80, 30);
    hud_->AddForm(form);
    // A frame outside the form gets the first update over with; clearing the log then makes it
    // start with the sequence itself.
    Step(0, 0, false);
    log_.clear();
    // The time between two releases is the sum of the frame times after the first one: 0.15 + 0.15
    // = 0.3 s makes a double click, while 0.025 + 0.025 = 0.05 s is too short and 0.3 + 0.3 = 0.6
    // s too long.
    for (const Input& frame : GetParam().frames) Step(frame.x, frame.y, frame.left, frame.dt);
    std::vector<std::string> events;
    // Searching backwards from position 0 can match only at the start, so this drops the form's
    // own events and keeps those of the buttons.
    for (const std::string& e : log_)
        if (e.rfind("Form:", 0) != 0) events.push_back(e);
    EXPECT_EQ(events, GetParam().events);
}

INSTANTIATE_TEST_SUITE_P(Mouse, EventOrders, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<Sequence>& info) {
                             // GoogleTest does not accept a dot in a test name, so 0.3s becomes
                             // 0_3s.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

TEST_F(HudTest, TheCaptureHoldsWhileAButtonIsDownAndEndsWithTheRelease) {
    Core::RefPtr<Control> form = Form("Form", 50, 50, 400, 300);
    Core::RefPtr<Control> a = Add(form, "A", 50, 50, 80, 30);
    Core::RefPtr<Control> b = Add(form, "B", 150, 50, 80, 30);
    hud_->AddForm(form);
    Step(110, 110, false);
    EXPECT_EQ(hud_->GetHoveredControl(), a.Get());
    EXPECT_EQ(hud_->GetCapturedControl(), nullptr);
    Step(110, 110, true);
    EXPECT_EQ(hud_->GetCapturedControl(), a.Get());
    // Hover and capture are separate pointers: the hover follows the mouse to B in the same
    // update, while the capture stays with A until the button is up.
    Step(210, 110, true);
    EXPECT_EQ(hud_->GetHoveredControl(), b.Get());
    EXPECT_EQ(hud_->GetCapturedControl(), a.Get());
    Step(210, 110, false);
    EXPECT_EQ(hud_->GetCapturedControl(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Overlapping forms and the pick

TEST_F(HudTest, TheLaterFormWinsTheHoverUntilAPressBringsTheEarlierToTheFront) {
    // First covers (100, 100) to (400, 300), with its button at (200, 150) to (300, 200). Second
    // covers (200, 150) to (500, 350) and so lies over the whole button. The form that is last in
    // the list wins the pick.
    Core::RefPtr<Control> first = Form("First", 100, 100, 300, 200);
    Core::RefPtr<Control> firstButton = Add(first, "FirstButton", 100, 50, 100, 50);
    Core::RefPtr<Control> second = Form("Second", 200, 150, 300, 200);
    hud_->AddForm(first);
    hud_->AddForm(second);
    Step(0, 0, false);
    EXPECT_EQ(hud_->GetActiveForm(), second.Get());

    // (220, 170) lies in the first form's button and in the second form.
    Step(220, 170, false);
    EXPECT_EQ(hud_->GetHoveredControl(), second.Get());
    // (150, 120) lies only in the first form.
    Step(150, 120, false);
    EXPECT_EQ(hud_->GetHoveredControl(), first.Get());
    // The press makes the form active at once, but the list order, which decides the pick, changes
    // in the following update. One more step is therefore needed before (220, 170) can find the
    // button.
    Step(150, 120, true);
    EXPECT_EQ(hud_->GetActiveForm(), first.Get());
    EXPECT_EQ(hud_->GetForms().back(), second) << "moved at the next update";
    Step(150, 120, false);
    EXPECT_EQ(hud_->GetForms().back(), first);
    Step(220, 170, false);
    EXPECT_EQ(hud_->GetHoveredControl(), firstButton.Get());
}

TEST_F(HudTest, AChildOutsideItsParentsClientAreaIsNeverHovered) {
    Core::RefPtr<Control> form = Form("Form", 100, 100, 200, 200);
    Core::RefPtr<Control> outside = Add(form, "Outside", 250, 0, 50, 50);
    hud_->AddForm(form);
    // The child covers x 350 to 400 and the form ends at 300. The three points lie inside the
    // child's own rectangle, so only the parent's bounds can keep it from being picked.
    for (float x : {360.0f, 375.0f, 399.0f}) {
        Step(x, 120, false);
        EXPECT_NE(hud_->GetHoveredControl(), outside.Get()) << x;
    }
}

// ---------------------------------------------------------------------------------------------
// Focus and Tab

TEST_F(HudTest, TabMovesWithinTheActiveFormSkippingHiddenAndDisabledStopsAndWraps) {
    Core::RefPtr<Control> other = Form("Other", 600, 100, 200, 200);
    Core::RefPtr<Control> otherStop = Add(other, "OtherStop", 0, 0, 10, 10);
    Core::RefPtr<Control> form = Form("Form", 100, 100, 300, 200);
    Core::RefPtr<Control> a = Add(form, "A", 0, 0, 10, 10);
    Core::RefPtr<Control> b = Add(form, "B", 20, 0, 10, 10);
    Core::RefPtr<Control> c = Add(form, "C", 40, 0, 10, 10);
    Core::RefPtr<Control> d = Add(form, "D", 60, 0, 10, 10);
    hud_->AddForm(other);
    hud_->AddForm(form);
    Step(0, 0, false);   // first updates: each form focuses its first stop
    EXPECT_EQ(hud_->GetFocusedControl(), a.Get());
    b->SetVisibleValue(false);
    c->SetEnabledValue(false);
    // After A come B, which is hidden, and C, which is disabled, so Tab goes to D. From there it
    // wraps to A, and the third press reaches D again.
    const std::vector<Control*> expected = {d.Get(), a.Get(), d.Get()};
    for (Control* next : expected) {
        feed_.Frame(0, 0, false);
        feed_.Key(7);
        hud_->Update(0.016f);
        EXPECT_EQ(hud_->GetFocusedControl(), next) << next->GetName();
        EXPECT_TRUE(next->IsFocused());
    }
    EXPECT_FALSE(otherStop->IsFocused() && hud_->GetFocusedControl() == otherStop.Get());
}

TEST_F(HudTest, ASingleEligibleStopKeepsTheFocusAndHidingTheFocusedChildMovesItOn) {
    Core::RefPtr<Control> form = Form("Form", 100, 100, 300, 200);
    Core::RefPtr<Control> a = Add(form, "A", 0, 0, 10, 10);
    Core::RefPtr<Control> b = Add(form, "B", 20, 0, 10, 10);
    hud_->AddForm(form);
    Step(0, 0, false);
    EXPECT_EQ(hud_->GetFocusedControl(), a.Get());
    // The focus has to move within this call, since no update runs before the next check.
    a->SetVisibleValue(false);
    EXPECT_EQ(hud_->GetFocusedControl(), b.Get());
    EXPECT_FALSE(a->IsFocused());
    feed_.Frame(0, 0, false);
    feed_.Key(7);
    hud_->Update(0.016f);
    EXPECT_EQ(hud_->GetFocusedControl(), b.Get()) << "the only eligible stop";
}

// ---------------------------------------------------------------------------------------------
// Destruction

TEST_F(HudTest, DestroyingFocusedHoveredAndCapturedControlsLeavesNoPointerToThem) {
    Core::RefPtr<Control> form = Form("Form", 50, 50, 400, 300);
    Core::RefPtr<Control> a = Add(form, "A", 50, 50, 80, 30);
    hud_->AddForm(form);
    Step(110, 110, false);
    Step(110, 110, true);
    ASSERT_EQ(hud_->GetHoveredControl(), a.Get());
    ASSERT_EQ(hud_->GetCapturedControl(), a.Get());
    ASSERT_EQ(hud_->GetFocusedControl(), a.Get());
    const std::weak_ptr<const bool> end = End(a);
    // The control goes in a later update, not in this call. The test must also give up its own
    // reference below, or the control would live on after the form has dropped it.
    hud_->QueueDestroy(a.Get());
    a.Release();
    // This update empties the HUD's pointers while the button is still held, so even a capture in
    // progress has to end.
    Step(110, 110, true);
    // Every pointer the HUD keeps is empty or the form, the one control left.
    for (Control* pointer : Pointers()) EXPECT_TRUE(pointer == nullptr || pointer == form.Get());
    Step(110, 110, false);   // the form drops the child here
    EXPECT_TRUE(end.expired()) << "the control was freed";
    EXPECT_EQ(form->GetControlsCount(), 0);
    for (Control* pointer : Pointers()) EXPECT_TRUE(pointer == nullptr || pointer == form.Get());
    EXPECT_EQ(hud_->GetControls(), std::vector<Control*>{form.Get()});
}

TEST_F(HudTest, AParentAndItsChildDestroyedInOneFrameInEitherOrderRunClean) {
    for (bool parentFirst : {true, false}) {
        SCOPED_TRACE(parentFirst);
        // The fixture's HUD serves both passes, so the second must not start with the first one's
        // form and capture.
        hud_->Reset();
        Core::RefPtr<Control> form = Form("Form", 50, 50, 400, 300);
        Core::RefPtr<Control> panel = Add(form, "Panel", 10, 10, 200, 200);
        Core::RefPtr<Control> button = Add(panel, "Button", 10, 10, 50, 50);
        hud_->AddForm(form);
        Step(80, 80, false);
        Step(80, 80, true);
        ASSERT_EQ(hud_->GetCapturedControl(), button.Get());
        const std::weak_ptr<const bool> ends[] = {End(panel), End(button)};
        // Queued either way round, the pair must end the same. A child whose parent is queued
        // ahead of it must not remain in the queue as a pointer to a freed control.
        if (parentFirst) {
            hud_->QueueDestroy(panel.Get());
            hud_->QueueDestroy(button.Get());
        } else {
            hud_->QueueDestroy(button.Get());
            hud_->QueueDestroy(panel.Get());
        }
        panel.Release();
        button.Release();
        // The button is held for one update, then released, then the mouse moves by a pixel. That
        // gives both controls time to go and ends with a fresh pick, which finds the form.
        Step(80, 80, true);
        Step(80, 80, false);
        Step(81, 80, false);
        EXPECT_EQ(form->GetControlsCount(), 0);
        for (const std::weak_ptr<const bool>& end : ends) EXPECT_TRUE(end.expired()) << "the control was freed";
        for (Control* pointer : Pointers()) EXPECT_TRUE(pointer == nullptr || pointer == form.Get());
        ASSERT_EQ(hud_->GetControls().size(), 1u);
        EXPECT_EQ(hud_->GetHoveredControl(), form.Get());
    }
}

TEST_F(HudTest, AControlReleasedWithoutDestroyLeavesTheHudAndAFormRemovedLeavesTheList) {
    Core::RefPtr<Control> form = Form("Form", 50, 50, 400, 300);
    hud_->AddForm(form);
    {
        Core::RefPtr<Control> temporary = Add(form, "Temporary", 10, 10, 10, 10);
        EXPECT_EQ(hud_->GetControls().size(), 2u);
        // The end of the scope drops the test's reference, so the control is freed once the form
        // lets go of it. It must then leave the HUD's list by itself, without QueueDestroy.
        form->RemoveChildLater(temporary);
    }
    Step(0, 0, false);
    EXPECT_EQ(hud_->GetControls().size(), 1u);
    // The test still holds the form, so leaving the HUD's lists cannot depend on the form being
    // freed. The control list is checked after one update and the form list after a second.
    hud_->QueueDestroy(form.Get());
    Step(0, 0, false);
    EXPECT_EQ(hud_->GetControls().size(), 0u);
    Step(0, 0, false);
    EXPECT_TRUE(hud_->GetForms().empty());
    EXPECT_EQ(hud_->FindForm(Core::String("Form")), nullptr);
}

TEST_F(HudTest, TheSingletonGoesWithTheHud) {
    EXPECT_EQ(HUD::GetInstance(), hud_.get());
    // The test keeps this form alive past the HUD. It has to be unregistered by then, so that its
    // own end does not reach for a HUD that is gone.
    Core::RefPtr<Control> form = Form("Form", 50, 50, 100, 100);
    hud_->AddForm(form);
    hud_.reset();
    EXPECT_EQ(HUD::GetInstance(), nullptr);
    EXPECT_EQ(GetGraphics(), nullptr);
    EXPECT_EQ(GetCursorManager(), nullptr);
    EXPECT_FALSE(form->IsRegistered());
}

}  // namespace
}  // namespace GUI

namespace GUI {
namespace {

// Loaded controls are new objects at other addresses, so the pointers before and after are
// compared by name. The names in a test must differ, and an unset pointer gets a text of its own.
std::string NameOf(const Control* control) { return control ? control->GetName().ToStd() : "(null)"; }

TEST_F(HudTest, SaveResetLoadRestoresTheFormsThePointersAndTheCursorFlags) {
    Core::RefPtr<Control> first = Form("First", 100, 100, 300, 200);
    Add(first, "A", 10, 10, 50, 20);
    Add(first, "B", 80, 10, 50, 20);
    Core::RefPtr<Control> second = Form("Second", 500, 100, 300, 200);
    Core::RefPtr<Control> c = Add(second, "C", 10, 10, 50, 20);
    hud_->AddForm(first);
    hud_->AddForm(second);
    Step(0, 0, false);
    Step(525, 125, false);
    Step(525, 125, true);   // C: hovered, captured, active control; Second: active form
    hud_->SetCursorVisible(false);
    hud_->GetGraphics().SetDepth(3.5f);
    const std::vector<std::string> before = {NameOf(hud_->GetActiveForm()),     NameOf(hud_->GetActiveControl()),
                                             NameOf(hud_->GetFocusedControl()), NameOf(hud_->GetCapturedControl()),
                                             NameOf(hud_->GetHoveredControl()), NameOf(hud_->GetPendingFrontForm()),
                                             NameOf(hud_->GetModalForm())};
    // This makes sure that a capture exists at all; otherwise the comparison after the load could
    // pass on unset pointers alone.
    EXPECT_EQ(before[3], "C");
    const std::size_t registered = hud_->GetControls().size();
    Core::MemoryFile saved;
    hud_->Save(saved);

    // The HUD's references and the test's own ones all go, so whatever is found after the load
    // must come from the record.
    hud_->Reset();
    first.Release();
    second.Release();
    c.Release();
    EXPECT_TRUE(hud_->GetForms().empty());
    Core::MemoryFile file(saved.GetData(), saved.GetSize());
    hud_->Load(file);
    ASSERT_FALSE(file.Fail());
    EXPECT_EQ(file.Remaining(), 0u);
    EXPECT_FALSE(hud_->IsLoadingState());
    ASSERT_EQ(hud_->GetForms().size(), 2u);
    EXPECT_EQ(NameOf(hud_->GetForms()[0].Get()), "First");
    EXPECT_EQ(NameOf(hud_->GetForms()[1].Get()), "Second");
    EXPECT_EQ(hud_->GetControls().size(), registered);
    const std::vector<std::string> after = {NameOf(hud_->GetActiveForm()),     NameOf(hud_->GetActiveControl()),
                                            NameOf(hud_->GetFocusedControl()), NameOf(hud_->GetCapturedControl()),
                                            NameOf(hud_->GetHoveredControl()), NameOf(hud_->GetPendingFrontForm()),
                                            NameOf(hud_->GetModalForm())};
    EXPECT_EQ(after, before);
    EXPECT_FALSE(hud_->IsCursorVisible());
    EXPECT_EQ(hud_->GetGraphics().GetDepth(), 3.5f);
    // The loaded GUI runs: releasing the button clicks the loaded C, which was pressed and
    // captured when it was saved.
    struct Counter {
        // Loaded controls are plain ones that write nothing to log_, so a subscribed counter
        // catches the click instead.
        int clicks = 0;
        void Clicked(Control*) { ++clicks; }
    } counter;
    Control* loadedC = hud_->GetForms()[1]->FindControl(Core::String("C"));
    ASSERT_NE(loadedC, nullptr);
    SubscribeOnce(loadedC->clickHandlers, &counter, &Counter::Clicked);
    // The feed's button record still says down from before the save, so this frame is a release.
    // (525, 125) lies in C, which covers (510, 110) to (560, 130), and the restored capture turns
    // the release into a click.
    Step(525, 125, false);
    EXPECT_EQ(counter.clicks, 1);
}

// A loaded GUI puts the system cursor back where the saved one was, so the hover and capture it
// restores match what the player sees. The saved position is in client pixels, y up; the cursor is
// set on screen, y down, inside the window's client area.
TEST_F(HudTest, LoadingPutsTheCursorWhereItWasWhenSaved) {
    Core::RefPtr<Control> form = Form("Form", 100, 100, 300, 200);
    hud_->AddForm(form);
    Step(210, 140, false);
    Core::MemoryFile saved;
    hud_->Save(saved);
    hud_->Reset();
    form.Release();

    PAL::Window window(640, 480);
    ::Input::ScriptedMouseStateSource screen;
    screen.SetClientArea(50, 30, 640, 480);
    screen.SetCursor(0, 0);
    // Within this namespace a plain Input now means the struct of scripted frames, so the input
    // library has to be named from the global scope.
    Core::RefPtr<::Input::MouseImp> live(TAV_NEW ::Input::MouseImp(::Input::MouseImp::kLive, &screen));
    live->SetWindow(&window);
    hud_->SetInput(live.Get(), feed_.keyboard.Get());

    Core::MemoryFile file(saved.GetData(), saved.GetSize());
    hud_->Load(file);
    ASSERT_FALSE(file.Fail());
    std::int32_t x = -1, y = -1;
    screen.GetCursorPosition(x, y);
    // The client area starts at (50, 30) on the screen, so x is 50 + 210 = 260. Client y 0 is the
    // lowest of 480 rows, screen row 479 of the area, so y 140 becomes row 339 and lands at 30 +
    // 339 = 369.
    EXPECT_EQ(x, 50 + 210);
    EXPECT_EQ(y, 30 + (480 - 140 - 1));
    live->GetClientPosition(x, y);
    EXPECT_EQ(x, 210);
    EXPECT_EQ(y, 140);
    // The window, the scripted screen and the live mouse are locals that end before TearDown, so
    // the HUD must be given the fixture's devices back before they go.
    hud_->SetInput(feed_.mouse.Get(), feed_.keyboard.Get());
}

TEST_F(HudTest, ADamagedSavedGuiLoadsNothingAndChangesNothing) {
    Core::RefPtr<Control> form = Form("Form", 100, 100, 300, 200);
    Add(form, "A", 10, 10, 50, 20);
    hud_->AddForm(form);
    Step(120, 120, false);
    Core::MemoryFile saved;
    hud_->Save(saved);
    hud_->Reset();
    form.Release();
    hud_->GetGraphics().SetDepth(9.0f);
    // All the lengths are read into the same HUD without a Reset between them, so anything a
    // refused read left behind would show. The depth of 9 differs from the saved one and would
    // reveal graphics state taken over too early.
    for (std::size_t length = 0; length < saved.GetSize(); ++length) {
        Core::MemoryFile file(saved.GetData(), length);
        hud_->Load(file);
        EXPECT_TRUE(file.Fail()) << length;
        EXPECT_TRUE(hud_->GetForms().empty());
        EXPECT_TRUE(hud_->GetControls().empty());
        EXPECT_EQ(hud_->GetHoveredControl(), nullptr);
        EXPECT_EQ(hud_->GetGraphics().GetDepth(), 9.0f);
        EXPECT_FALSE(hud_->IsLoadingState());
    }
}

// A saved GUI read over a running one: set aside, the running HUD leaves the read an empty HUD,
// and put back it holds its own forms again, once each: the same controls (the copies a read makes
// are plain controls, which log nothing), pointers, flags and graphics state, whatever the read
// left.
TEST_F(HudTest, ASetAsideHudTakesItsOwnControlsBackOverWhateverWasReadMeanwhile) {
    Core::RefPtr<Control> form = Form("Running", 100, 100, 300, 200);
    Core::RefPtr<Control> button = Add(form, "Button", 10, 10, 50, 20);
    hud_->AddForm(form);
    Step(0, 0, false);
    Step(125, 125, false);
    Step(125, 125, true);   // the button: hovered, captured, active control
    hud_->SetCursorVisible(false);
    hud_->GetGraphics().SetDepth(3.5f);
    // Addresses are kept here, not names, because putting the HUD back must return the same
    // objects and not equal copies.
    const std::vector<Control*> pointers = Pointers();
    const std::size_t registered = hud_->GetControls().size();
    Core::MemoryFile saved;
    hud_->Save(saved);

    std::unique_ptr<HUD::HeldState> held = hud_->SetAside();
    EXPECT_TRUE(hud_->GetForms().empty());
    EXPECT_TRUE(hud_->GetControls().empty());
    EXPECT_EQ(Pointers(), std::vector<Control*>(7, nullptr));
    EXPECT_FALSE(form->IsRegistered());
    // Read twice over the set-aside HUD, as a check and a load do: the copies, not the running form.
    for (int read = 0; read < 2; ++read) {
        Core::MemoryFile file(saved.GetData(), saved.GetSize());
        hud_->Load(file);
        ASSERT_FALSE(file.Fail());
    }
    hud_->SetCursorVisible(true);
    hud_->GetGraphics().SetDepth(9.0f);
    ASSERT_EQ(hud_->GetForms().size(), 2u);
    EXPECT_NE(hud_->GetForms()[0].Get(), form.Get());

    // The held state is moved in, so it can be put back once. The cursor flag and the depth were
    // changed just before, which shows that both come from the held state.
    hud_->PutBack(std::move(held));
    ASSERT_EQ(hud_->GetForms().size(), 1u);
    EXPECT_EQ(hud_->GetForms()[0].Get(), form.Get());
    EXPECT_EQ(hud_->GetControls().size(), registered);
    EXPECT_TRUE(form->IsRegistered());
    EXPECT_TRUE(button->IsRegistered());
    EXPECT_EQ(Pointers(), pointers);
    EXPECT_FALSE(hud_->IsCursorVisible());
    EXPECT_EQ(hud_->GetGraphics().GetDepth(), 3.5f);
    // The running button, pressed and captured before, clicks on the release.
    log_.clear();
    // The feed still has the button down from before the HUD was set aside. This frame therefore
    // ends that same press, and the click needs the restored capture to reach the button.
    Step(125, 125, false);
    EXPECT_EQ(log_, (std::vector<std::string>{"Button:Click", "Button:AfterClick", "Button:Up"}));
}

}  // namespace
}  // namespace GUI

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>

namespace GUI {
namespace {

// The harness's seeds are written by fuzz/make_gui_hud_seeds.py; those named valid_* must load,
// the others must be refused whole.
TEST_F(HudTest, TheSavedGuiSeedsLoadOrFailAsTheirNamesSay) {
    const char* source = std::getenv("TAVRIN_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string folder = std::string(source) + "/fuzz/corpus/gui_hud_load";
    DIR* dir = opendir(folder.c_str());
    ASSERT_NE(dir, nullptr);
    int valid = 0, refused = 0;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == "README") continue;
        SCOPED_TRACE(name);
        std::ifstream in(folder + "/" + name, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A seed that loaded leaves its forms behind, and the check for refused seeds expects an
        // empty HUD.
        hud_->Reset();
        Core::MemoryFile file(bytes.data(), bytes.size());
        hud_->Load(file);
        // Inputs the fuzzer found are any bytes that reached new code: whatever they hold, the
        // load ends without harm.
        if (name.rfind("libfuzzer_", 0) == 0) continue;
        if (name.rfind("valid_", 0) == 0) {
            ++valid;
            EXPECT_FALSE(file.Fail());
            EXPECT_EQ(file.Remaining(), 0u);
            // One update with the mouse on the loaded GUI shows that it can also run, not merely
            // be read.
            Step(120, 120, false);
        } else {
            ++refused;
            EXPECT_TRUE(file.Fail());
            EXPECT_TRUE(hud_->GetForms().empty());
        }
    }
    closedir(dir);
    // Without these minimums an empty or misnamed folder would let the test pass without checking
    // a single seed.
    EXPECT_GE(valid, 4);
    EXPECT_GE(refused, 4);
    hud_->Reset();
}

}  // namespace
}  // namespace GUI

namespace GUI {
namespace {

// A form that counts the requests for attention.
class Alertable : public Recorder {
public:
    using Recorder::Recorder;
    void AlertBlink() override { ++alerts; }
    int alerts = 0;
};

TEST_F(HudTest, WithAModalFormOnlyItAndItsDirectChildrenTakeTheMouse) {
    // OtherButton covers (10, 10) to (90, 40), ModalButton (410, 10) to (490, 40), and Nested,
    // inside the group, (510, 110) to (560, 140). The three clicks below aim at one of them each.
    Core::RefPtr<Control> other = Form("Other", 0, 0, 300, 300);
    Core::RefPtr<Control> otherButton = Add(other, "OtherButton", 10, 10, 80, 30);
    Core::RefPtr<Alertable> modal(TAV_NEW Alertable(log_, "Modal", 400, 0, 300, 300));
    Core::RefPtr<Control> modalButton = Add(Core::RefPtr<Control>(modal.Get()), "ModalButton", 10, 10, 80, 30);
    Core::RefPtr<Control> group = Add(Core::RefPtr<Control>(modal.Get()), "Group", 100, 100, 150, 150);
    Core::RefPtr<Control> nested = Add(group, "Nested", 10, 10, 50, 30);
    hud_->AddForm(other);
    hud_->AddForm(Core::RefPtr<Control>(modal.Get()));
    hud_->SetModalForm(modal.Get());
    Step(0, 0, false);
    log_.clear();
    // The first step makes the pick, the second lets Enter arrive, and the last two press and
    // release.
    const auto click = [this](float x, float y) {
        Step(x, y, false);
        Step(x, y, false);
        Step(x, y, true);
        Step(x, y, false);
    };
    click(20, 20);   // the other form's button: no events, the modal form is alerted
    EXPECT_EQ(modal->alerts, 1);
    click(420, 20);  // the modal form's own button works
    click(520, 120); // a control inside a group box on the modal form gets nothing
    // The pick still finds the nested control. The modal rule holds back its events, not its
    // hover, so GetHoveredControl alone does not tell whether a control takes the mouse.
    EXPECT_EQ(hud_->GetHoveredControl(), nested.Get());
    std::vector<std::string> events;
    // The colon matters in this prefix: it drops the modal form's own events but keeps those of
    // ModalButton, whose name begins with the same letters.
    for (const std::string& e : log_)
        if (e.rfind("Modal:", 0) != 0) events.push_back(e);
    EXPECT_EQ(events, (std::vector<std::string>{"ModalButton:Enter", "ModalButton:Down", "ModalButton:Click",
                                                "ModalButton:AfterClick", "ModalButton:Up", "ModalButton:Leave"}));
}

}  // namespace
}  // namespace GUI
