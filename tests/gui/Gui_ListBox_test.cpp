/*
 * Runs a list box through simulated HUD frames and checks its scroll bar, selection, sliding,
 * saving and script binding. Tests that need input build a list on the HUD, then feed mouse and
 * key state one frame at a time; clicks that change the selection are recorded by a subscribed
 * handler. Coordinates grow upwards, so item 0 lies just below the list's top at y 200 and later
 * items lie lower. The scroll bar's value, rounded down, is the index of the top item, and both
 * clicks and the sliding lines are worked out from it.
 */
#include "gui/Gui_ListBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_ScriptClasses.h"
#include "script/Lua_TestSupport.h"

namespace GUI {
namespace {

using testing::FakeTexture;

// A power of two, so the frame time is exact in a float and adds up without rounding.
constexpr float kFrame = 1.0f / 64.0f;
constexpr int kUp = 33, kDown = 35;

class ListBoxTest : public testing::HudInputTest {
protected:
    void SetUp() override {
        HudInputTest::SetUp();
    }
    void TearDown() override {
        HudInputTest::TearDown();
    }

    // A list of `count` items named "item 0" ... at (100, 100), 200 x 100, on the HUD.
    Core::RefPtr<ListBox> List(int count) {
        Core::RefPtr<ListBox> list(TAV_NEW ListBox());
        list->SetPosition(100, 100);
        list->SetControlSize(Math::Vector2D(200, 100));
        for (int i = 0; i < count; ++i)
            list->AddItem(Core::RefPtr<ListItem>(TAV_NEW ListItem(Core::String("item " + std::to_string(i)), {})));
        // Subscribing after the items are added keeps anything raised while filling the list out
        // of events_.
        SubscribeOnce(list->selectionChangedHandlers, this, &ListBoxTest::Selected);
        hud_->AddForm(Core::RefPtr<Control>(list.Get()));
        return list;
    }
    void Selected(ListBox*, unsigned int index) { events_.push_back(index); }

    // Input is fed before the update, so the HUD handles it in the same frame; dt is separate so
    // that a test can jump through an animation.
    void Step(float x, float y, bool left, std::initializer_list<int> keys = {}, float dt = kFrame) {
        feed_.Frame(x, y, left, keys);
        hud_->Update(dt);
    }
    // The second frame has no keys down, so the next Press of the same key counts as a new one and
    // not as a held key. The mouse stays at (0, 0), outside the list.
    void Press(int key) {
        Step(0, 0, false, {key});
        Step(0, 0, false);
    }

    std::vector<unsigned int> events_;
};

// No frame is run here: the bar has to follow each added or removed item at once.
TEST_F(ListBoxTest, TheScrollBarAppearsWhenTheItemsDoNotFit) {
    Core::RefPtr<ListBox> list = List(10);
    ASSERT_EQ(list->GetItemHeight(), 15.0f);  // the default font's line height
    // 100 / 15 = 6.67: six items fit, so the bar runs from 0 to 10 - 6 = 4.
    EXPECT_TRUE(list->IsScrollBarNeeded());
    EXPECT_TRUE(list->GetScrollBar()->IsVisible());
    EXPECT_EQ(list->GetScrollBar()->GetMaximum(), 4.0f);
    // The limit case: six lines take 90 of the 100, a seventh would need 105.
    Core::RefPtr<ListBox> six = List(6);
    EXPECT_FALSE(six->IsScrollBarNeeded());
    EXPECT_FALSE(six->GetScrollBar()->IsVisible());
    // Scrolled, then shortened until everything fits: back to the top, not hidden above it.
    list->GetScrollBar()->SetValue(3.0f);
    while (list->GetItemsCount() > 5) list->RemoveItem(list->GetItem(0));
    EXPECT_FALSE(list->GetScrollBar()->IsVisible());
    EXPECT_EQ(list->GetScrollBar()->GetValue(), 0.0f);
    list->ClearItems();
    EXPECT_FALSE(list->GetScrollBar()->IsVisible());
}

TEST_F(ListBoxTest, AClickSelectsTheItemUnderTheMouseCountingFromTheTopItem) {
    Core::RefPtr<ListBox> list = List(10);
    list->GetScrollBar()->SetValue(2.7f);
    // 40 below the top (y 200): trunc(40 / 15 + floor(2.7)) = trunc(2.67 + 2) = 4.
    Step(150, 160, false);
    Step(150, 160, true);
    EXPECT_EQ(list->GetSelectedIndex(), 4u);
    EXPECT_EQ(list->GetSelectedString().ToStd(), "item 4");
    EXPECT_EQ(events_, std::vector<unsigned int>{4});
    // Over the scroll bar's strip the list itself selects nothing.
    Step(150, 160, false);
    // x 295 is still inside the list, which ends at 300. Were the strip not left out, 5 below the
    // top would select trunc(0.33 + 2) = 2 in place of 4.
    Step(295, 195, false);
    Step(295, 195, true);
    EXPECT_EQ(list->GetSelectedIndex(), 4u);
}

TEST_F(ListBoxTest, UpAndDownMoveTheSelectionAndScrollByOneItemWhenItLeavesTheView) {
    Core::RefPtr<ListBox> list = List(10);
    Step(0, 0, false);
    // Focus is given directly because a click would select an item and put an entry in events_,
    // which must stay empty here.
    list->GotFocus();
    // Item 6 still shows at y 95 ... 110 with the view at the top. Items 7, 8 and 9 would each lie
    // at y 80 ... 95, so each moves the view by one, from 0 to 3.
    for (int i = 0; i < 9; ++i) Press(kDown);
    EXPECT_EQ(list->GetSelectedIndex(), 9u);
    // A partly shown item counts as in view: at top index 3 item 9's line spans y 95 ... 110 and
    // meets the list (y 100 ... 200), so the view stopped there.
    EXPECT_EQ(list->GetScrollBar()->GetValue(), 3.0f);
    Press(kDown);  // on the last item: nothing
    EXPECT_EQ(list->GetSelectedIndex(), 9u);
    EXPECT_EQ(list->GetScrollBar()->GetValue(), 3.0f);
    EXPECT_TRUE(events_.empty());  // keyboard selection raises no event

    for (int i = 0; i < 8; ++i) Press(kUp);
    ASSERT_EQ(list->GetSelectedIndex(), 1u);
    list->GetScrollBar()->SetValue(4.0f);  // item 1's line (y 230 ... 245) is out of view
    // The view moves by a single item, from 4 to 3, even though item 0 then still lies above the
    // list at y 230 ... 245.
    Press(kUp);
    EXPECT_EQ(list->GetSelectedIndex(), 0u);
    EXPECT_EQ(list->GetScrollBar()->GetValue(), 3.0f);
}

TEST_F(ListBoxTest, ANewTopItemSlidesIntoPlaceOverAThirdOfASecond) {
    Core::RefPtr<ListBox> list = List(10);
    Step(0, 0, false);
    const float start = list->GetTopLineY();  // 100 + 100 - 15 = 185
    EXPECT_EQ(start, 185.0f);
    list->GetScrollBar()->SetValue(3.0f);
    // The distance is 3 items of 15, or 45, and 0.15 s covers half of it, so the whole slide lasts
    // 0.3 s. The next step brings the time to 0.35 s, and the line must stop at 230 without
    // overshooting.
    Step(0, 0, false, {}, 0.15f);  // half way
    EXPECT_FLOAT_EQ(list->GetTopLineY(), 185.0f + 45.0f * 0.5f);
    EXPECT_TRUE(list->IsSliding());
    Step(0, 0, false, {}, 0.2f);
    EXPECT_FALSE(list->IsSliding());
    EXPECT_EQ(list->GetTopLineY(), 185.0f + 45.0f);
}

TEST_F(ListBoxTest, RemovingTheSelectedItemKeepsTheIndex) {
    Core::RefPtr<ListBox> list = List(3);
    Step(150, 190, false);
    Step(150, 190, true);  // 10 below the top: item 0
    Step(150, 180, false);
    Step(150, 180, true);  // 20 below: item 1
    ASSERT_EQ(list->GetSelectedIndex(), 1u);
    // Index 1 stays selected and now names the item that moved up. After the second removal it
    // points past the single item left, which must give an empty string and no data, not a bad
    // access.
    list->RemoveItem(list->GetItem(1));
    EXPECT_EQ(list->GetSelectedString().ToStd(), "item 2");
    list->RemoveItem(list->GetItem(1));
    EXPECT_EQ(list->GetSelectedString().ToStd(), "");
    EXPECT_FALSE(list->GetSelectedData());
    EXPECT_EQ(list->GetItem(5), nullptr);
}

TEST_F(ListBoxTest, AnItemHoldsItsDataAndASavedListComesBackWithItsItems) {
    Core::RefPtr<ListBox> list(TAV_NEW ListBox());
    list->SetControlSize(Math::Vector2D(200, 100));
    Core::RefPtr<Control> data(TAV_NEW Control());
    data->SetNameValue(Core::String("attached"));
    for (const char* name : {"alpha", "beta", "gamma"})
        list->AddItem(Core::RefPtr<ListItem>(TAV_NEW ListItem(Core::String(name), data)));
    EXPECT_STREQ(list->GetItem(0)->GetClassName(), "GUI::ListItem");
    const int held = data->GetRefCount();
    EXPECT_GE(held, 4);  // ours and one per item

    Core::MemoryFile file;
    file.WriteObject(list.Get());
    file.WriteU32(0xC0FFEEu);  // what follows the list in a larger stream stays in step
    Core::MemoryFile in(file.GetData(), file.GetSize());
    Core::RefPtr<ListBox> loaded(Core::ReadObjectAs<ListBox>(in));
    ASSERT_FALSE(in.Fail());
    ASSERT_TRUE(loaded);
    std::uint32_t marker = 0;
    ASSERT_TRUE(in.ReadU32(marker));
    EXPECT_EQ(marker, 0xC0FFEEu);
    ASSERT_EQ(loaded->GetItemsCount(), 3u);
    EXPECT_EQ(loaded->GetItem(2)->GetName().ToStd(), "gamma");
    ASSERT_TRUE(loaded->GetItem(0)->GetData());
    EXPECT_STREQ(loaded->GetItem(0)->GetData()->GetClassName(), "GUI::Control");
    EXPECT_EQ(loaded->GetItem(0)->GetData(), loaded->GetItem(1)->GetData());  // one object, written once

    // Cut short anywhere in the list's own fields: refused.
    for (std::size_t length = file.GetSize() - 4 - 60; length < file.GetSize() - 4; ++length) {
        Core::MemoryFile cut(file.GetData(), length);
        Core::RefPtr<ListBox> none(Core::ReadObjectAs<ListBox>(cut));
        EXPECT_TRUE(cut.Fail()) << length;
    }
}

// --- scripts ---

using ListScripts = testing::GuiScriptTest;

// Indices count from 0 in scripts too, and index 0 is selected without any click, which is why
// removing the first item makes 'second' the selected one. The pcall expects adding a plain
// Control to raise an error.
TEST_F(ListScripts, ScriptsFillAndQueryAList) {
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        local form = Control(CreatePoint(), { Width = 300, Height = 200 })
        HUD.Get():AddForm(form)
        local list = ListBox()
        form:AddControl(list)
        list:SetControlSize({ Width = 200, Height = 100 })
        local tag = Control(CreatePoint(), { Width = 1, Height = 1 })
        list:AddItem(ListItem:new('first', tag))
        list:AddItem(ListItem('second'))
        assert(list:GetItemsCount() == 2)
        assert(list:GetItem(0):GetName() == 'first')
        assert(list:GetItem(0):GetData():GetWidth() == 1)
        assert(list:GetItem(1):GetData() == nil)
        assert(list:GetItem(2) == nil and list:GetItem(-1) == nil)
        assert(list:GetSelectedIndex() == 0 and list:GetSelectedString() == 'first')
        assert(list:GetSelectedData():GetWidth() == 1)
        list:RemoveItem(list:GetItem(0))
        assert(list:GetSelectedString() == 'second')
        assert(not pcall(list.AddItem, list, tag))   -- not a list item
        list:ClearItems()
        assert(list:GetItemsCount() == 0 and list:GetSelectedString() == '')
    )"), "");
    // Runs one frame with the emptied list still on the form that the script added to the HUD.
    hud_->Update(0.016f);
}

}  // namespace
}  // namespace GUI
