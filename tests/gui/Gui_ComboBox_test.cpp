#include "gui/Gui_ComboBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GuiTestSupport.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_ScriptClasses.h"
#include "script/Lua_TestSupport.h"

namespace GUI {
namespace {

using testing::FakeTexture;

constexpr float kFrame = 1.0f / 64.0f;

// A combo box at (100, 400), 200 wide, with ten items, on a form covering the screen. With the
// default font's line height of 15 the box is 15 high, the button sits at (283, 402) with size
// 16 x 11, and the open list is 8 x 15 = 120 high with its top at y 402.
class ComboBoxTest : public testing::HudInputTest {
protected:
    void SetUp() override {
        HudInputTest::SetUp();
        form_ = Core::RefPtr<Control>(TAV_NEW Control(Math::Vector2D(0, 0), Math::Vector2D(1280, 768)));
        hud_->AddForm(form_);
        combo_ = Core::RefPtr<ComboBox>(TAV_NEW ComboBox());
        combo_->SetPosition(100, 400);
        combo_->SetControlSize(Math::Vector2D(200, 15));
        for (int i = 0; i < 10; ++i)
            combo_->GetList()->AddItem(Core::RefPtr<ListItem>(TAV_NEW ListItem(Core::String("item " + std::to_string(i)), {})));
        SubscribeOnce(combo_->selectionChangedHandlers, this, &ComboBoxTest::Selected);
        form_->AddChildControl(Core::RefPtr<Control>(combo_.Get()));
        Step(0, 0, false);
    }
    void TearDown() override {
        combo_ = Core::RefPtr<ComboBox>();
        form_ = Core::RefPtr<Control>();
        HudInputTest::TearDown();
    }
    void Selected(Control* sender, unsigned int index) { events_.emplace_back(sender, index); }

    void Step(float x, float y, bool left, bool right = false, float dt = kFrame) {
        feed_.Frame(x, y, left, {}, right);
        hud_->Update(dt);
    }
    // Hover, press, release: the click comes with the release. The pause first keeps two clicks
    // from making a double click.
    void Click(float x, float y) {
        for (int i = 0; i < 40; ++i) Step(600, 700, false);
        Step(x, y, false);
        Step(x, y, true);
        Step(x, y, false);
    }
    // Opens the list and lets it finish sliding.
    void Open() {
        Click(290, 407);
        for (int i = 0; i < 20; ++i) Step(600, 700, false);
        ASSERT_TRUE(combo_->IsOpen());
        ASSERT_FALSE(combo_->IsSliding());
    }

    Core::RefPtr<Control> form_;
    Core::RefPtr<ComboBox> combo_;
    std::vector<std::pair<Control*, unsigned int>> events_;
};

TEST_F(ComboBoxTest, TheListSlidesOpenAt780PixelsASecond) {
    ASSERT_EQ(combo_->GetHeight(), 15.0f);
    EXPECT_EQ(combo_->GetDropHeight(), 120.0f);
    EXPECT_FALSE(combo_->GetList()->IsVisible());
    Open();
    // Open: the list's top 2 above the box's bottom edge.
    EXPECT_EQ(combo_->GetList()->GetPosition().y, 2.0f - 120.0f);
    EXPECT_EQ(combo_->GetList()->GetRectangle().GetTop(), 402.0f);
    EXPECT_TRUE(combo_->GetList()->IsVisible());

    Click(290, 407);  // closes in one update ...
    Step(600, 700, false);
    EXPECT_FALSE(combo_->IsOpen());
    EXPECT_FALSE(combo_->GetList()->IsVisible());
    EXPECT_EQ(combo_->GetList()->GetPosition().y, 2.0f);  // ... back behind the button

    // From there the list runs 120 pixels: 120 / 780 = 0.154 s. After 9 frames of 1/64 s it has
    // come 9 / 64 x 780 = 109.7, after 10 frames 121.9, so it arrives in the tenth.
    Click(290, 407);
    EXPECT_TRUE(combo_->IsOpen());
    for (int frame = 0; frame < 9; ++frame) Step(600, 700, false);
    EXPECT_TRUE(combo_->IsSliding());
    EXPECT_TRUE(combo_->GetList()->IsVisible());
    EXPECT_LT(combo_->GetDropClipRectangle().GetHeight(), 120.0f);
    Step(600, 700, false);
    EXPECT_FALSE(combo_->IsSliding());
    EXPECT_EQ(combo_->GetList()->GetPosition().y, -118.0f);
}

TEST_F(ComboBoxTest, HoveringSelectsAndAClickTakesTheNameAndCloses) {
    Open();
    // List from y 282 to 402; y 350 is 52 below its top: item trunc(52 / 15) = 3.
    Step(150, 351, false);
    Step(150, 350, false);
    EXPECT_EQ(combo_->GetList()->GetSelectedIndex(), 3u);
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.back(), std::make_pair(static_cast<Control*>(combo_.Get()), 3u));
    EXPECT_EQ(combo_->GetTextValue().ToStd(), "");  // hovering leaves the text
    Step(150, 350, true);
    Step(150, 350, false);
    EXPECT_EQ(combo_->GetTextValue().ToStd(), "item 3");
    Step(600, 700, false);
    EXPECT_FALSE(combo_->IsOpen());
    EXPECT_FALSE(combo_->GetList()->IsVisible());
}

TEST_F(ComboBoxTest, APressOutsideClosesButAPressOnTheListsScrollBarDoesNot) {
    Open();
    ASSERT_TRUE(combo_->GetList()->GetScrollBar()->IsVisible());  // 10 items, 8 fit
    Step(290, 300, false);
    Step(290, 300, true);  // on the scroll bar (x 283 ... 299)
    EXPECT_EQ(hud_->GetHoveredControl(), combo_->GetList()->GetScrollBar().Get());
    Step(290, 300, false);
    EXPECT_TRUE(combo_->IsOpen());
    Step(600, 100, false);
    Step(600, 100, false, true);  // right button, outside
    Step(600, 100, false);
    EXPECT_FALSE(combo_->IsOpen());
    EXPECT_FALSE(combo_->GetList()->IsVisible());
}

TEST_F(ComboBoxTest, TogglingTwiceInOneFrameLeavesItClosedAndSnappingShut) {
    combo_->Toggle(nullptr);
    combo_->Toggle(nullptr);
    EXPECT_FALSE(combo_->IsOpen());
    EXPECT_TRUE(combo_->IsSliding());
    Step(600, 700, false);
    EXPECT_FALSE(combo_->IsSliding());
    EXPECT_FALSE(combo_->GetList()->IsVisible());
}

TEST_F(ComboBoxTest, GetTextAnswersTheTextTheBoxShows) {
    combo_->SetTextValue(Core::String("shown"));
    EXPECT_EQ(combo_->GetTextValue().ToStd(), "shown");
    EXPECT_EQ(combo_->GetTextBox()->GetTextValue().ToStd(), "shown");
}

TEST_F(ComboBoxTest, ALoadedComboBoxHasEachHandlerOnce) {
    Core::RefPtr<ComboBox> alone(TAV_NEW ComboBox());
    alone->SetControlSize(Math::Vector2D(200, 15));
    alone->GetList()->AddItem(Core::RefPtr<ListItem>(TAV_NEW ListItem(Core::String("one"), {})));
    Core::MemoryFile file;
    file.WriteObject(alone.Get());
    for (int round = 0; round < 2; ++round) {
        Core::MemoryFile in(file.GetData(), file.GetSize());
        Core::RefPtr<ComboBox> loaded(Core::ReadObjectAs<ComboBox>(in));
        ASSERT_FALSE(in.Fail());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->GetList()->clickHandlers.size(), 1u);
        EXPECT_EQ(loaded->GetList()->selectionChangedHandlers.size(), 1u);
        EXPECT_EQ(loaded->GetButton()->clickHandlers.size(), 1u);
        EXPECT_EQ(loaded->GetList()->GetItem(0)->GetName().ToStd(), "one");
        loaded->GetButton()->OnClick();
        EXPECT_TRUE(loaded->IsOpen());  // one toggle, not two
    }
}

// --- scripts ---

using ComboScripts = testing::GuiScriptTest;

TEST_F(ComboScripts, ScriptsFillAComboBoxAndReadItsText) {
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        local form = Control(CreatePoint(), { Width = 300, Height = 200 })
        HUD.Get():AddForm(form)
        local combo = ComboBox()
        form:AddControl(combo)
        combo:AddItem(ListItem:new('red'))
        combo:AddItem(ListItem:new('green'))
        assert(combo:GetItemsCount() == 2 and combo:GetItem(1):GetName() == 'green')
        assert(combo:GetItem(2) == nil)
        assert(combo:GetSelectedString() == 'red' and combo:GetSelectedIndex() == 0)
        combo:SetText('blue')
        assert(combo:GetText() == 'blue')
        combo:ClearItems()
        assert(combo:GetItemsCount() == 0 and combo:GetText() == '')
    )"), "");
    hud_->Update(0.016f);
}

}  // namespace
}  // namespace GUI
