// The "Control" and "HUD" script classes driven from Lua.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <lua.hpp>

#include "GuiTestSupport.h"
#include "gui/Gui_ScriptClasses.h"
#include "script/Lua_TestSupport.h"

namespace GUI {
namespace {

using testing::FakeTexture;

using GuiScriptClasses = testing::GuiScriptTest;

// The select('#', ...) == 0 checks count the returned values: a lookup that finds nothing has to
// return no value at all, which a comparison with nil could not tell apart from a returned nil.
TEST_F(GuiScriptClasses, ScriptsBuildAndQueryATreeThroughTheControlAndHudTables) {
    // RunLua hands back the error text, so an empty string means the chunk ran to its end and its
    // asserts held. Rectangles are in screen coordinates: with the form at (100, 50) and the
    // control at (30, 45) inside it, left is 100 + 30 = 130 and bottom is 50 + 45 = 95.
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        local hud = HUD.Get()
        assert(hud and hud:IsCursorVisible() == true and hud:IsLoading() == false)
        local at = CreatePoint() at.X = 100 at.Y = 50
        local form = Control(at, { Width = 300, Height = 200 })
        hud:AddForm(form)
        form:SetName('Main')
        local ok = Control(CreatePoint(), { Width = 75, Height = 25 })
        ok:SetName('OK')
        form:AddControl(ok)
        local cancel = Control(CreatePoint(), { Width = 75, Height = 25 })
        form:AddControl(cancel)

        -- a point or two numbers
        ok:SetPosition(10, 20)
        local p = ok:GetPosition() assert(p.X == 10 and p.Y == 20)
        local q = CreatePoint() q.X = 30 q.Y = 40
        cancel:SetPosition(q)
        assert(cancel:GetPositionX() == 30 and cancel:GetPositionY() == 40)
        cancel:SetPositionY(45) assert(cancel:GetPositionX() == 30 and cancel:GetPositionY() == 45)
        local r = cancel:GetRectangle()
        assert(r:GetLeft() == 130 and r:GetBottom() == 95 and r:GetWidth() == 75)

        -- children by index and by name; nothing outside the list
        assert(form:GetControlsCount() == 2)
        assert(form:GetControl(0):GetName() == 'OK')
        assert(form:GetControl('OK'):GetPositionX() == 10)
        assert(select('#', form:GetControl(2)) == 0)
        assert(select('#', form:GetControl(-1)) == 0)
        assert(select('#', form:GetControl('Missing')) == 0)
        assert(ok:GetParent():GetName() == 'Main')
        assert(select('#', form:GetParent()) == 0)

        -- missing arguments do nothing
        ok:SetPosition() ok:SetWidth() ok:SetText() ok:SetName() ok:SetVisible()
        assert(ok:GetPositionX() == 10 and ok:GetName() == 'OK' and ok:GetVisible())
        assert(select('#', form:GetControl()) == 0)

        ok:SetText('Press') assert(ok:GetText() == 'Press')
        ok:SetOpacity(2) assert(ok:GetOpacity() == 1)
        ok:SetControlSize({ Width = 80 }) local size = ok:GetControlSize() assert(size.Width == 80 and size.Height == 0)
        ok:SetFont('../../x') assert(ok:GetFont() == '')
        ok:SetUserData(cancel) assert(ok:GetUserData() == cancel or ok:GetUserData():GetName() == cancel:GetName())
        ok:SetTabStop(false) assert(ok:GetTabStop() == false and cancel:GetTabIndex() == 0)

        -- forms by index and name
        assert(hud:GetForm(0):GetName() == 'Main')
        assert(hud:GetForm('Main'):GetControlsCount() == 2)
        assert(select('#', hud:GetForm(1)) == 0)
        assert(select('#', hud:GetForm(-1)) == 0)
        assert(select('#', hud:GetForm()) == 0)
        assert(HUD:new() == nil)
    )"),
              "");
    // The HUD keeps two lists. The form list holds top-level controls, here one, while the control
    // list also counts the children: the form plus its two buttons makes 3.
    ASSERT_EQ(hud_->GetForms().size(), 1u);
    EXPECT_EQ(hud_->GetForms()[0]->GetControlsCount(), 2);
    EXPECT_EQ(hud_->GetControls().size(), 3u);
}

TEST_F(GuiScriptClasses, ObjectArgumentsMustBeControls) {
    // Form is a Lua global because each RunLua call is a chunk of its own; a local would be gone
    // before the calls in the loop below could use it.
    ASSERT_EQ(LuaTest::RunLua(L, "Form = Control(CreatePoint(), { Width = 10, Height = 10 }) HUD.Get():AddForm(Form)"), "");
    // One argument of each wrong kind: a number, an object of another class and a plain table.
    // Each must stop with an error that names the expected class.
    for (const char* call : {"Form:AddControl(5)", "Form:AddControl(NRectangle())", "HUD.Get():AddForm({})"}) {
        SCOPED_TRACE(call);
        const std::string error = LuaTest::RunLua(L, call);
        EXPECT_NE(error.find("Control expected"), std::string::npos) << error;
    }
    // User data is any object, but an object: a text is refused.
    const std::string error = LuaTest::RunLua(L, "Form:SetUserData('text')");
    EXPECT_NE(error.find("bad argument #1 to 'SetUserData' (object expected, got string)"), std::string::npos) << error;
    // The refused calls must leave the tree as it was: still one form, and no child added to it.
    EXPECT_EQ(hud_->GetForms().size(), 1u);
    EXPECT_EQ(hud_->GetForms()[0]->GetControlsCount(), 0);
}

TEST_F(GuiScriptClasses, DestroyQueuesTheControlAndHudGetGivesNothingWithoutAHud) {
    ASSERT_EQ(LuaTest::RunLua(L, "Form = Control(CreatePoint(), { Width = 10, Height = 10 }) HUD.Get():AddForm(Form) Form:Destroy()"),
              "");
    // Destroy takes effect over two updates: after the first the control has left the control
    // list, and after the second the form list has let go of it too.
    hud_->Update(0.016f);
    EXPECT_TRUE(hud_->GetControls().empty());
    hud_->Update(0.016f);
    EXPECT_TRUE(hud_->GetForms().empty());
    ASSERT_EQ(LuaTest::RunLua(L, "Form = nil"), "");
    // With the HUD gone, HUD.Get() must return no value instead of a stale object.
    hud_.reset();
    EXPECT_EQ(LuaTest::RunLua(L, "assert(select('#', HUD.Get()) == 0)"), "");
}

}  // namespace
}  // namespace GUI
