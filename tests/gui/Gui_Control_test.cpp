// The control base: the tree and its tab order, layout with the three clip modes, the inherited
// visibility, enablement and opacity, events with their delegates, and the script constructor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <lua.hpp>

#include "GuiTestSupport.h"
#include "gui/Gui_Classes.h"
#include "gui/Gui_Control.h"
#include "script/Lua_TestSupport.h"

namespace GUI {
namespace {

// Objects are made by name below: the classes must be linked and registered.
[[maybe_unused]] const bool kClassesRegistered = (RegisterGuiClasses(), true);

using testing::GuiTest;

// A control with a frame: its client area starts 8 pixels in and stops 32 below the top.
class Framed : public Control {
public:
    // Lays itself out again because a virtual call made while the base is being constructed cannot
    // reach the override below; without this the client rectangle would not have the frame's
    // margins.
    Framed(const Math::Vector2D& position, const Math::Vector2D& size) : Control(position, size) { UpdateLayout(); }
    Math::Vector2D GetClientOffset() const override { return Math::Vector2D(8, 8); }
    // The margins are 8 at the left, top and right and 32 at the bottom, so a 200 x 140 control at
    // the origin has the client area (8, 8, 184, 100).
    void UpdateClientRectangle() override {
        clientRectangle_ = NRectangle(rectangle_.x + 8, rectangle_.y + 8, rectangle_.width - 16, rectangle_.height - 40);
    }
};

// Records the order of the hooks it sees.
class Probe : public Control {
public:
    // Only a reference to the log is kept, so the log must outlive the probe. The tests declare it
    // first, which destroys it last.
    Probe(std::vector<std::string>& log, const char* name) : Control(Math::Vector2D(), Math::Vector2D(10, 10)), log_(log) {
        SetNameValue(Core::String(name));
    }
    void OnOpacityChanged() override { log_.push_back(GetName().ToStd() + ".opacity"); }
    void OnEnabledChanged() override { log_.push_back(GetName().ToStd() + ".enabled"); }
    // Names both the receiver and the sender, so one log shows which subscriber ran and for which
    // control.
    void Clicked(Control* sender) { log_.push_back(GetName().ToStd() + ".clicked by " + sender->GetName().ToStd()); }
    void Resized(Control*) { log_.push_back(GetName().ToStd() + ".resized"); }

private:
    std::vector<std::string>& log_;
};

// Leaves everything but place and size at the defaults: visible, enabled, a tab stop, and clipped
// to the parent's client area.
Core::RefPtr<Control> Child(float x, float y, float w, float h) {
    return Core::RefPtr<Control>(TAV_NEW Control(Math::Vector2D(x, y), Math::Vector2D(w, h)));
}

// A position is relative to the parent's client area, while the rectangle is in screen coordinates
// and has to be worked out again whenever an ancestor moves.
TEST_F(GuiTest, MovingAFormMovesItsDescendantsOnScreenButNotTheirPositions) {
    Core::RefPtr<Control> form(TAV_NEW Framed(Math::Vector2D(100, 100), Math::Vector2D(300, 200)));
    Core::RefPtr<Control> panel = Child(10, 10, 100, 100);
    Core::RefPtr<Control> button = Child(5, 6, 20, 10);
    form->AddChildControl(panel);
    panel->AddChildControl(button);
    form->UpdateLayout();
    // 100 + 8 (client offset) + 10 + 5 = 123; 100 + 8 + 10 + 6 = 124.
    EXPECT_EQ(button->GetRectangle(), NRectangle(123, 124, 20, 10));
    // No UpdateLayout call follows here, so the setter has to reach the grandchild itself: 200 + 8
    // + 10 + 5 = 223 and 50 + 8 + 10 + 6 = 74.
    form->SetPosition(200, 50);
    EXPECT_EQ(button->GetPosition(), Math::Vector2D(5, 6));
    EXPECT_EQ(button->GetAbsolutePosition(), Math::Vector2D(223, 74));
    EXPECT_EQ(button->GetRectangle(), NRectangle(223, 74, 20, 10)) << "SetPositionValue lays out the descendants";
}

TEST_F(GuiTest, ClipModesCutTheRectanglesToTheParentsRegions) {
    Core::RefPtr<Control> form(TAV_NEW Framed(Math::Vector2D(0, 0), Math::Vector2D(200, 140)));
    // Client area (8, 8, 184, 100): a child at client (150, 50) sized 60 x 30 sticks out right and
    // up: absolute (158, 58) ... (218, 88), cut at x 192 and fully below y 108.
    Core::RefPtr<Control> partly = Child(150, 50, 60, 30);
    Core::RefPtr<Control> outside = Child(300, 0, 10, 10);
    Core::RefPtr<Control> byFrame = Child(150, 50, 60, 30);
    // The same place and size as the first child, but cut by the whole frame, which ends at x 200,
    // instead of the client area, which ends at x 192.
    byFrame->SetClipMode(kClipToParent);
    Core::RefPtr<Control> unclipped = Child(300, 0, 10, 10);
    unclipped->SetClipMode(kClipNone);
    for (const auto& child : {partly, outside, byFrame, unclipped}) form->AddChildControl(child);
    form->UpdateLayout();

    // 192 - 158 = 34 pixels remain of the 60. The height keeps its 30, since y 88 is still above
    // the client area's bottom at 108.
    EXPECT_EQ(partly->GetClippedRectangle(), NRectangle(158, 58, 34, 30));
    EXPECT_EQ(byFrame->GetClippedRectangle(), NRectangle(158, 58, 42, 30)) << "cut at the frame's edge, x 200";
    // The child starts at x 308, past the client area's right edge, and the result is the empty
    // rectangle rather than one with a negative width.
    EXPECT_EQ(outside->GetClippedRectangle(), NRectangle());
    EXPECT_EQ(unclipped->GetClippedRectangle(), NRectangle(308, 8, 10, 10));
    EXPECT_TRUE(partly->IsMouseOver(Math::Vector2D(170, 70)));
    EXPECT_FALSE(partly->IsMouseOver(Math::Vector2D(200, 70))) << "outside the client area";
    // x 195 lies in the strip between the client area's edge and the frame's edge, so the hit test
    // has to use the clipped rectangle of the control's own clip mode.
    EXPECT_TRUE(byFrame->IsMouseOver(Math::Vector2D(195, 70)));
    // The points lie left of the child, on its left edge and in its middle. None may hit, because
    // nothing of the child is left after clipping.
    for (float x : {300.0f, 308.0f, 313.0f}) EXPECT_FALSE(outside->IsMouseOver(Math::Vector2D(x, 12))) << x;
    EXPECT_TRUE(unclipped->IsMouseOver(Math::Vector2D(313, 12)));
    // With no parent to clip it, the form gets the whole 1280 x 768 screen as its region.
    EXPECT_EQ(form->GetClipRegion(), NRectangle(0, 0, 1280, 768));
    EXPECT_EQ(partly->GetClipRegion(), form->GetClippedClientRectangle());
    EXPECT_EQ(byFrame->GetClipRegion(), form->GetClippedRectangle());
    // Hiding the control changes the answer for a point that hit it a few lines above.
    partly->SetVisibleValue(false);
    EXPECT_FALSE(partly->IsMouseOver(Math::Vector2D(170, 70)));
}

TEST_F(GuiTest, OpacityIsClampedAndMultipliesOnlyUnderATranslucentParent) {
    Core::RefPtr<Control> parent = Child(0, 0, 10, 10);
    Core::RefPtr<Control> child = Child(0, 0, 5, 5);
    parent->AddChildControl(child);
    // Values outside 0 to 1 are pulled to the nearer end: 2 becomes 1 and -1 becomes 0.
    parent->SetOpacityValue(2.0f);
    EXPECT_EQ(parent->GetOpacity(), 1.0f);
    parent->SetOpacityValue(-1.0f);
    EXPECT_EQ(parent->GetOpacity(), 0.0f);
    child->SetOpacityValue(0.5f);
    parent->SetOpacityValue(1.0f);
    // The child's own 0.5 stands under an opaque parent. At a parent opacity of 0.5 it becomes 0.5
    // x 0.5 = 0.25, while the child's stored value stays as it was.
    EXPECT_EQ(child->GetEffectiveOpacity(), 0.5f);
    parent->SetOpacityValue(0.5f);
    EXPECT_EQ(child->GetEffectiveOpacity(), 0.25f);
}

TEST_F(GuiTest, VisibilityAndEnablementHoldOnlyAlongTheWholeChain) {
    Core::RefPtr<Control> top = Child(0, 0, 10, 10);
    Core::RefPtr<Control> middle = Child(0, 0, 10, 10);
    Core::RefPtr<Control> leaf = Child(0, 0, 10, 10);
    top->AddChildControl(middle);
    middle->AddChildControl(leaf);
    // Two different ancestors are switched off, the parent for visibility and the grandparent for
    // enablement, so each answer has to climb the chain and not stop at the first parent.
    middle->SetVisibleValue(false);
    top->SetEnabledValue(false);
    EXPECT_FALSE(leaf->IsEffectivelyVisible());
    EXPECT_FALSE(leaf->IsEffectivelyEnabled());
    // The leaf's own flags are untouched. That is why switching the ancestors back on restores it
    // without any call on the leaf.
    EXPECT_TRUE(leaf->IsVisible() && leaf->IsEnabled());
    middle->SetVisibleValue(true);
    top->SetEnabledValue(true);
    EXPECT_TRUE(leaf->IsEffectivelyVisible() && leaf->IsEffectivelyEnabled());
}

TEST_F(GuiTest, OpacityAndEnablementChangesReachEveryDescendantParentFirst) {
    std::vector<std::string> log;
    Core::RefPtr<Control> a(TAV_NEW Probe(log, "a"));
    Core::RefPtr<Control> b(TAV_NEW Probe(log, "b"));
    Core::RefPtr<Control> c(TAV_NEW Probe(log, "c"));
    a->AddChildControl(b);
    b->AddChildControl(c);
    // Starts at the top, so all three probes hear of it. The next call starts at b, so a, which
    // lies above it, must not appear in the log a second time.
    a->SetOpacityValue(0.5f);
    b->SetEnabledValue(false);
    EXPECT_EQ(log, (std::vector<std::string>{"a.opacity", "b.opacity", "c.opacity", "b.enabled", "c.enabled"}));
}

TEST_F(GuiTest, TabStopsAreNumberedInOrderAndResortedOnlyWhenTheListChanges) {
    Core::RefPtr<Control> form = Child(0, 0, 100, 100);
    Core::RefPtr<Control> a = Child(0, 0, 1, 1), b = Child(0, 0, 1, 1), c = Child(0, 0, 1, 1);
    Core::RefPtr<Control> label = Child(0, 0, 1, 1);
    // Set before the control is added, so it becomes a child without taking a tab index and C gets
    // 2, not 3.
    label->SetTabStopValue(false);
    for (const auto& child : {a, b, label, c}) form->AddChildControl(child);
    EXPECT_EQ(a->GetTabIndex(), 0);
    EXPECT_EQ(b->GetTabIndex(), 1);
    EXPECT_EQ(c->GetTabIndex(), 2);
    ASSERT_EQ(form->GetTabList().size(), 3u);

    // Stores the number only. The list and the other indices stay as they are until something
    // sorts it.
    a->SetTabIndex(5);
    EXPECT_EQ(form->GetTabList()[0], a) << "nothing moves until the list is sorted";
    form->AddChildControl(Core::RefPtr<Control>());   // ignored: no sort either
    EXPECT_EQ(form->GetTabList()[0], a);
    // A stop joining takes the last place (index 3), then the list is sorted: B, C, the label, A.
    label->SetTabStopValue(true);
    // Before the sort the indices are A 5, B 1, C 2 and the label 3. Sorting orders them by that
    // number, and they are then renumbered from 0 without gaps, which turns A's 5 into 3.
    EXPECT_EQ(form->GetTabList(), (Control::ChildList{b, c, label, a}));
    EXPECT_EQ(b->GetTabIndex(), 0);
    EXPECT_EQ(a->GetTabIndex(), 3);

    // Leaving the list closes the gap: the label moves from 2 to 1 and A from 3 to 2.
    c->SetTabStopValue(false);
    EXPECT_EQ(form->GetTabList(), (Control::ChildList{b, label, a}));
    EXPECT_EQ(label->GetTabIndex(), 1);
    EXPECT_EQ(a->GetTabIndex(), 2);
}

TEST_F(GuiTest, AfterSetTabIndexTheNextSortPutsTheStopWhereItsIndexSays) {
    Core::RefPtr<Control> form = Child(0, 0, 100, 100);
    Core::RefPtr<Control> a = Child(0, 0, 1, 1), b = Child(0, 0, 1, 1), c = Child(0, 0, 1, 1);
    for (const auto& child : {a, b, c}) form->AddChildControl(child);
    a->SetTabIndex(5);
    Core::RefPtr<Control> picture = Child(0, 0, 1, 1);
    // Not a tab stop, so it takes no index itself and the result shows the effect of the sort
    // alone.
    picture->SetTabStopValue(false);
    form->AddChildControl(picture);   // a child added sorts the list
    // The indices 5, 1 and 2 of A, B and C put A last; renumbering then makes them 2, 0 and 1.
    EXPECT_EQ(form->GetTabList(), (Control::ChildList{b, c, a}));
    EXPECT_EQ(b->GetTabIndex(), 0);
    EXPECT_EQ(c->GetTabIndex(), 1);
    EXPECT_EQ(a->GetTabIndex(), 2);
}

TEST_F(GuiTest, ChildrenAreFoundByIndexAndNameAndLeaveAtTheParentsNextUpdate) {
    Core::RefPtr<Control> form = Child(0, 0, 100, 100);
    Core::RefPtr<Control> a = Child(0, 0, 1, 1), b = Child(0, 0, 1, 1);
    a->SetNameValue(Core::String("OK"));
    b->SetNameValue(Core::String("Cancel"));
    form->AddChildControl(a);
    form->AddChildControl(b);
    // A control that held itself would never be released, and a walk down the tree would not end,
    // so the count below must stay at 2.
    form->AddChildControl(form);   // ignored
    EXPECT_EQ(form->GetControlsCount(), 2);
    EXPECT_EQ(form->GetControl(1), b.Get());
    // An index at or past the count, or below zero, answers null instead of reading outside the
    // list.
    EXPECT_EQ(form->GetControl(2), nullptr);
    EXPECT_EQ(form->GetControl(-1), nullptr);
    EXPECT_EQ(form->FindControl(Core::String("Cancel")), b.Get());
    // Names are compared with their case, so this one does not match "Cancel".
    EXPECT_EQ(form->FindControl(Core::String("cancel")), nullptr);

    // Only marks the child. It keeps its place in the tree until the removals are applied, so the
    // list does not change under code that is walking it.
    form->RemoveChildLater(a);
    EXPECT_EQ(form->GetControlsCount(), 2) << "not before the next update";
    form->ApplyPendingRemovals();
    EXPECT_EQ(form->GetChildren(), (Control::ChildList{b}));
    // The child leaves the tab list together with the child list, its parent pointer is cleared,
    // and the remaining stop moves up from index 1 to 0.
    EXPECT_EQ(form->GetTabList(), (Control::ChildList{b}));
    EXPECT_EQ(b->GetTabIndex(), 0);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_EQ(b->GetParent(), form.Get());
}

TEST_F(GuiTest, AChildThatOutlivesItsParentForgetsIt) {
    Core::RefPtr<Control> child = Child(0, 0, 1, 1);
    {
        // The inner block destroys the parent while the test still holds the child. The child does
        // not keep its parent alive, so the parent has to clear the child's pointer on its way out
        // or it would dangle.
        Core::RefPtr<Control> parent = Child(0, 0, 10, 10);
        parent->AddChildControl(child);
        EXPECT_EQ(child->GetParent(), parent.Get());
    }
    EXPECT_EQ(child->GetParent(), nullptr);
    // Walks up through the parent pointer; with none left it answers the child's own position,
    // here the origin.
    EXPECT_EQ(child->GetAbsolutePosition(), Math::Vector2D());
}

TEST_F(GuiTest, EventsFireTheirDelegatesInOrderAndSubscribingTwiceAddsOne) {
    std::vector<std::string> log;
    Core::RefPtr<Control> button(TAV_NEW Probe(log, "button"));
    Probe first(log, "first"), second(log, "second");
    SubscribeOnce(button->clickHandlers, &first, &Probe::Clicked);
    SubscribeOnce(button->clickHandlers, &second, &Probe::Clicked);
    // The same object and method as the first subscription, so it adds nothing and does not move
    // the first behind the second.
    SubscribeOnce(button->clickHandlers, &first, &Probe::Clicked);
    // A null receiver is turned away at subscription, so firing the event never has to call
    // through it.
    SubscribeOnce(button->clickHandlers, static_cast<Probe*>(nullptr), &Probe::Clicked);
    SubscribeOnce(button->resizeHandlers, &first, &Probe::Resized);
    EXPECT_EQ(button->clickHandlers.size(), 2u);
    button->OnClick();
    // Each of the two setters raises one resize event, the second one too although it changes both
    // width and height.
    button->SetWidth(30);
    button->SetControlSize(Math::Vector2D(5, 5));
    EXPECT_EQ(log, (std::vector<std::string>{"first.clicked by button", "second.clicked by button", "first.resized",
                                             "first.resized"}));
}

TEST_F(GuiTest, TheDefaultControlHasTheDefaultLook) {
    Core::RefPtr<Control> control(TAV_NEW Control(Math::Vector2D(3, 4), Math::Vector2D(50, 20)));
    EXPECT_EQ(control->GetRectangle(), NRectangle(3, 4, 50, 20));
    // White leaves the drawn colours as they are. The script constructor tested below starts from
    // opaque black instead, and without a cursor or a text context.
    EXPECT_EQ(control->GetModulationColor(), Math::Color(1, 1, 1, 1));
    EXPECT_TRUE(control->IsVisible() && control->IsEnabled() && control->IsTabStop());
    EXPECT_EQ(control->GetClipMode(), kClipToParentClient);
    ASSERT_TRUE(control->GetCursor());
    EXPECT_EQ(control->GetCursor()->GetHotSpot(), Math::Vector2D(0, 32));
    EXPECT_TRUE(control->GetTextContext());
    EXPECT_STREQ(control->GetClassName(), "GUI::Control");
}

class ControlScripts : public LuaTest::ScriptingTest {};

TEST_F(ControlScripts, TheScriptConstructorTakesAPointAndASize) {
    ASSERT_EQ(LuaTest::RunLua(L, "At = CreatePoint() At.X = 7 At.Y = 9 Size = { Width = 30, Height = 12 }"), "");
    // The two globals land at stack positions 1 and 2, the point first and then the size, which is
    // where the constructor looks for its arguments.
    lua_getglobal(L, "At");
    lua_getglobal(L, "Size");
    Core::RefPtr<Control> placed(TAV_NEW Control(L));
    // Empties the stack, so the second construction further down sees no arguments and not the
    // leftovers of the first.
    lua_settop(L, 0);
    EXPECT_EQ(placed->GetPosition(), Math::Vector2D(7, 9));
    EXPECT_EQ(placed->GetControlSize(), Math::Vector2D(30, 12));
    EXPECT_EQ(placed->GetModulationColor(), Math::Color(0, 0, 0, 1));
    EXPECT_FALSE(placed->GetCursor());
    EXPECT_FALSE(placed->GetTextContext());
    // Without arguments the constructor still gives a usable control, with a size of zero.
    Core::RefPtr<Control> bare(TAV_NEW Control(L));
    EXPECT_EQ(bare->GetControlSize(), Math::Vector2D());
}

}  // namespace
}  // namespace GUI

namespace GUI {
namespace {

// A control whose saved record can be made unsound before it is written.
class Tampered : public Control {
public:
    Tampered() : Control(Math::Vector2D(), Math::Vector2D(10, 10)) {}
    // Writes to the tab list directly, which gives an entry that is not among the children; adding
    // a control in the normal way would make it a child as well.
    void AddStranger(const Core::RefPtr<Control>& stranger) { tabList_.push_back(stranger); }
    void SetTabs(std::int32_t current, std::int32_t previous) {
        currentTab_ = current;
        previousTab_ = previous;
    }
    void SetRawFontName(const char* name) { fontName_ = Core::String(name); }
    // Takes the pointer without looking for it among the children, so the saved record can name a
    // control from outside the tree.
    void SetActive(Control* child) { activeChild_ = child; }
    // A child listed without AddChildControl, which refuses the control itself (and a loop
    // would recurse in its layout).
    void AddRawChild(Control* child) { children_.push_back(Core::RefPtr<Control>(child)); }
    // Children are held by counted references, so a control in a loop keeps itself alive. A test
    // that builds a loop must call this before its own references go, or the controls leak.
    void ForgetChildren() { children_.clear(); }
};

// Returns a copy of the bytes, so the file may go out of scope and the callers can cut the record
// or read it again.
std::vector<std::uint8_t> SavedTree(Control* root) {
    Core::MemoryFile file;
    file.WriteObject(root);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

TEST_F(GuiTest, SaveThenLoadReproducesTheTree) {
    Core::RefPtr<Control> form(TAV_NEW Control(Math::Vector2D(40, 50), Math::Vector2D(300, 200)));
    form->SetNameValue(Core::String("Options"));
    Core::RefPtr<Control> ok(TAV_NEW Control(Math::Vector2D(10, 10), Math::Vector2D(75, 25)));
    // Nearly everything set on this child differs from the default, so a field that was not saved
    // or was read out of place would show up below.
    ok->SetNameValue(Core::String("OK"));
    ok->SetTextValue(Core::String("Press"));
    ok->SetFontValue(Core::String("DefaultFont"));
    ok->SetModulationColorValue(Math::Color(0.2f, 0.4f, 0.6f, 1.0f));
    ok->SetTextModulationColorValue(Math::Color(1, 0, 0, 1));
    ok->SetOpacityValue(0.5f);
    ok->SetClipMode(kClipToParent);
    ok->SetFocusToParent(true);
    // Placed between the two tab stops so that child order and tab order differ: cancel is child 2
    // but tab stop 1.
    Core::RefPtr<Control> picture(TAV_NEW Control(Math::Vector2D(100, 10), Math::Vector2D(50, 50)));
    picture->SetTabStopValue(false);
    picture->SetVisibleValue(false);
    Core::RefPtr<Control> cancel(TAV_NEW Control(Math::Vector2D(200, 10), Math::Vector2D(75, 25)));
    cancel->SetEnabledValue(false);
    for (const auto& child : {ok, picture, cancel}) form->AddChildControl(child);
    form->UpdateLayout();

    const std::vector<std::uint8_t> bytes = SavedTree(form.Get());
    Core::MemoryFile file(bytes.data(), bytes.size());
    Core::RefPtr<Control> loaded(Core::ReadObjectAs<Control>(file));
    ASSERT_FALSE(file.Fail());
    ASSERT_TRUE(loaded);
    // The load must use up exactly the bytes the save wrote; a remainder would mean that the two
    // disagree about the layout.
    EXPECT_EQ(file.Remaining(), 0u);
    EXPECT_EQ(loaded->GetName(), form->GetName());
    EXPECT_EQ(loaded->GetRectangle(), NRectangle(40, 50, 300, 200));
    ASSERT_EQ(loaded->GetControlsCount(), 3);
    const Control& lok = *loaded->GetControl(0);
    EXPECT_EQ(lok.GetParent(), loaded.Get());
    EXPECT_EQ(lok.GetName(), ok->GetName());
    EXPECT_EQ(lok.GetTextValue(), ok->GetTextValue());
    EXPECT_EQ(lok.GetFontName(), ok->GetFontName());
    ASSERT_TRUE(lok.GetFont());
    // The record carries the font's name, and the load has to end with a font that is ready for
    // use, not just with the name.
    EXPECT_TRUE(lok.GetFont()->IsLoaded());
    EXPECT_EQ(lok.GetModulationColor(), ok->GetModulationColor());
    EXPECT_EQ(lok.GetTextModulationColor(), ok->GetTextModulationColor());
    EXPECT_EQ(lok.GetOpacity(), 0.5f);
    EXPECT_EQ(lok.GetClipMode(), kClipToParent);
    EXPECT_TRUE(lok.GetFocusToParent());
    EXPECT_EQ(lok.GetRectangle(), ok->GetRectangle());
    EXPECT_EQ(lok.GetPosition(), ok->GetPosition());
    EXPECT_EQ(lok.GetControlSize(), ok->GetControlSize());
    ASSERT_TRUE(lok.GetCursor());
    EXPECT_EQ(lok.GetCursor()->GetHotSpot(), Math::Vector2D(0, 32));
    EXPECT_FALSE(loaded->GetControl(1)->IsVisible());
    EXPECT_FALSE(loaded->GetControl(1)->IsTabStop());
    EXPECT_FALSE(loaded->GetControl(2)->IsEnabled());
    ASSERT_EQ(loaded->GetTabList().size(), 2u);
    // Compares addresses, not contents: the tab list must refer to the loaded children themselves
    // and not to second copies of them.
    EXPECT_EQ(loaded->GetTabList()[0].Get(), loaded->GetControl(0));
    EXPECT_EQ(loaded->GetTabList()[1].Get(), loaded->GetControl(2));
    EXPECT_EQ(loaded->GetControl(2)->GetTabIndex(), 1);
    EXPECT_EQ(loaded->GetLastAddedChild(), loaded->GetControl(2));
}

TEST_F(GuiTest, AShortControlRecordReadsNothing) {
    Core::RefPtr<Control> form(TAV_NEW Control(Math::Vector2D(), Math::Vector2D(100, 100)));
    form->AddChildControl(Core::RefPtr<Control>(TAV_NEW Control(Math::Vector2D(), Math::Vector2D(5, 5))));
    const std::vector<std::uint8_t> bytes = SavedTree(form.Get());
    // Cuts the record at every length short of the full one, so the end falls inside the root,
    // inside the child and on the borders between fields. Each cut must give null as well as the
    // failed flag, never a partly filled tree.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        Core::MemoryFile file(bytes.data(), length);
        Core::RefPtr<Control> loaded(Core::ReadObjectAs<Control>(file));
        EXPECT_TRUE(file.Fail()) << length;
        EXPECT_FALSE(loaded) << length;
    }
}

TEST_F(GuiTest, ALoadRefusesTabEntriesAndPointersThatAreNotChildrenAndForeignFontNames) {
    struct Damage {
        const char* name;
        // A plain function pointer is enough, since the lambdas in the table capture nothing and
        // get all they need as arguments.
        void (*apply)(Tampered&, const Core::RefPtr<Control>& stranger);
    };
    const Damage damages[] = {
        {"TabStopThatIsNoChild", [](Tampered& t, const Core::RefPtr<Control>& s) { t.AddStranger(s); }},
        {"CurrentTabPastTheList", [](Tampered& t, const Core::RefPtr<Control>&) { t.SetTabs(1, -1); }},
        {"PreviousTabBelowMinusOne", [](Tampered& t, const Core::RefPtr<Control>&) { t.SetTabs(0, -2); }},
        {"ActiveChildThatIsNoChild", [](Tampered& t, const Core::RefPtr<Control>& s) { t.SetActive(s.Get()); }},
        {"FontOutsideTheFontsFolder", [](Tampered& t, const Core::RefPtr<Control>&) { t.SetRawFontName("../../x"); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        Core::RefPtr<Tampered> root(TAV_NEW Tampered());
        // One proper child gives a tab list with one entry, so 0 is the only index inside it and 1
        // is the first past the end. Each row then breaks a single rule.
        root->AddChildControl(Core::RefPtr<Control>(TAV_NEW Control(Math::Vector2D(), Math::Vector2D(5, 5))));
        // Held here until the end of the round, because the row for the active child passes on
        // only a bare pointer, which must still be valid when the tree is saved.
        const Core::RefPtr<Control> stranger(TAV_NEW Control(Math::Vector2D(), Math::Vector2D(5, 5)));
        damage.apply(*root, stranger);
        const std::vector<std::uint8_t> bytes = SavedTree(root.Get());
        Core::MemoryFile file(bytes.data(), bytes.size());
        Core::RefPtr<Control> loaded(Core::ReadObjectAs<Control>(file));
        EXPECT_TRUE(file.Fail());
        EXPECT_FALSE(loaded);
    }
}

// A tree is drawn and walked by recursion, a child listed twice once for each listing: a saved
// tree that loops, is deeper than 64 or whose walk passes more than 4096 controls is damaged.
TEST_F(GuiTest, ALoadRefusesTreesThatLoopRunTooDeepOrMultiplyTheirWalk) {
    const auto makeControl = [] { return Core::RefPtr<Control>(TAV_NEW Control(Math::Vector2D(), Math::Vector2D(5, 5))); };
    // A chain of `length` controls, each the child of the one before (`times` times over).
    const auto chain = [&](int length, int times) {
        Core::RefPtr<Control> top = makeControl(), last = top;
        for (int k = 1; k < length; ++k) {
            Core::RefPtr<Control> next = makeControl();
            // Listing the same child twice doubles the visits at each level without adding
            // objects: 12 levels give 1 + 2 + 4 + ... + 2048 = 4095 visits to 12 controls.
            for (int t = 0; t < times; ++t) last->AddChildControl(next);
            last = next;
        }
        return top;
    };
    // Saves the tree and reads it back. The callers pass a bare pointer taken from a temporary
    // owner, which lives until the whole call has returned, so the tree exists while it is being
    // saved.
    const auto load = [](Control* root) {
        const std::vector<std::uint8_t> bytes = SavedTree(root);
        Core::MemoryFile file(bytes.data(), bytes.size());
        Core::RefPtr<Control> loaded(Core::ReadObjectAs<Control>(file));
        // Checked on every load in this test: a null result and the failed flag must come
        // together, so the callers need to look at only one of them.
        EXPECT_EQ(file.Fail(), !loaded);
        return loaded;
    };
    // As deep as a tree may go, and a walk of 2^12 - 1 = 4095 controls: both load.
    Core::RefPtr<Control> loaded = load(chain(64, 1).Get());
    ASSERT_TRUE(loaded);
    int depth = 1;
    // Follows the first child down to the control that has none. Counting starts at 1 for the
    // root, so a chain of 64 controls gives 64.
    for (const Control* c = loaded.Get(); c->GetControlsCount() > 0; c = c->GetControl(0)) ++depth;
    EXPECT_EQ(depth, 64);
    EXPECT_TRUE(load(chain(12, 2).Get()));
    // One deeper, and a walk of 2^13 - 1 = 8191 controls over only 13 of them: refused.
    EXPECT_FALSE(load(chain(65, 1).Get()));
    // Only 13 levels deep and therefore far below the depth limit, so it is the count of visits
    // that has to refuse this tree.
    EXPECT_FALSE(load(chain(13, 2).Get()));

    // A control that is its own child, and two that are each other's.
    Core::RefPtr<Tampered> self(TAV_NEW Tampered());
    // From here on the control holds a reference to itself, which is undone after the load.
    self->AddRawChild(self.Get());
    EXPECT_FALSE(load(self.Get()));
    self->ForgetChildren();
    Core::RefPtr<Tampered> a(TAV_NEW Tampered());
    Core::RefPtr<Tampered> b(TAV_NEW Tampered());
    a->AddChildControl(b);
    b->AddRawChild(a.Get());
    EXPECT_FALSE(load(a.Get()));
    // Clearing one side is enough: a is then free to go when its owner here does, and it releases
    // b with it.
    b->ForgetChildren();
}

}  // namespace
}  // namespace GUI
