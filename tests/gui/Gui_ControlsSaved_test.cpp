// The controls through the object stream (every class comes back as itself, a whole form with
// all of them included) and from scripts (every class's script constructor builds a control that
// updates and draws like a default one, and every class is accepted where a control is expected).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <lua.hpp>

#include "GuiControlsTestSupport.h"
#include "gui/Gui_Button.h"
#include "gui/Gui_CheckBox.h"
#include "gui/Gui_Form.h"
#include "gui/Gui_GroupBox.h"
#include "gui/Gui_Label.h"
#include "gui/Gui_Paths.h"
#include "gui/Gui_PictureBox.h"
#include "gui/Gui_ProgressBar.h"
#include "gui/Gui_ScriptClasses.h"
#include "pal/PAL_Paths.h"
#include "script/Lua_TestSupport.h"

namespace GUI {
namespace {

using testing::ControlsTest;
using testing::RoundTrip;
using testing::SavedObject;

// Each factory function makes a default object, which goes through the stream and must come back
// under the same class name. Eight makers share one loop, so a new control class joins the check
// by being added to the array.
TEST_F(ControlsTest, EveryControlClassComesBackFromTheStreamAsItself) {
    Core::Object* (*const makers[])() = {&Button::Create,     &Form::Create,       &ProgressBar::Create, &CheckBox::Create,
                                         &RadioButton::Create, &PictureBox::Create, &GroupBox::Create,    &Label::Create};
    for (auto make : makers) {
        Core::RefPtr<Core::Object> made(make());
        // Names the class in the messages of a failing pass, since the checks below are the same
        // text for each maker.
        SCOPED_TRACE(made->GetClassName());
        Core::RefPtr<Control> loaded = RoundTrip<Control>(made.Get());
        ASSERT_TRUE(loaded);
        EXPECT_STREQ(loaded->GetClassName(), made->GetClassName());
        // The name the stream writes is the name the registry creates.
        Core::RefPtr<Core::Object> again(Core::CreateObjectByName(loaded->GetClassName()));
        EXPECT_TRUE(again);
    }
}

// The values set here are chosen to be recognisable after loading. Button, bar, box, radio,
// picture and group become children 1 to 6, in the order of the list below, because the form's own
// close button already holds index 0.
TEST_F(ControlsTest, AFormWithEveryControlRoundTripsWithItsStateAndItsCloseButtonWired) {
    Core::RefPtr<Form> form(TAV_NEW Form());
    form->SetPositionValue(Math::Vector2D(40, 50));
    form->SetTextValue(Core::String("Gallery"));
    form->SetCaptionHeightValue(24);
    // These fractions are sums of powers of two, so a float holds them exactly and the loaded
    // colour can be compared with plain equality.
    form->SetInactiveModulationColorValue(Math::Color(0.5f, 0.25f, 0.125f, 1));
    Core::RefPtr<Button> button(TAV_NEW Button());
    button->SetSkinState(Button::kHover, 3);
    button->SetTextValue(Core::String("OK"));
    Core::RefPtr<ProgressBar> bar(TAV_NEW ProgressBar());
    bar->SetControlSize(Math::Vector2D(100, 20));
    bar->SetMinimum(10);
    bar->SetValue(60);
    Core::RefPtr<CheckBox> box(TAV_NEW CheckBox());
    box->SetChecked(true);
    Core::RefPtr<RadioButton> radio(TAV_NEW RadioButton());
    Core::RefPtr<PictureBox> picture(TAV_NEW PictureBox());
    picture->SetPicture(GetImagePathFromName(Core::String("Gray.png")));
    picture->SetShowOnlyPicture(true);
    Core::RefPtr<GroupBox> group(TAV_NEW GroupBox());
    // Set to true so that finding false after loading proves the flag does not travel with the
    // stream.
    group->SetShowOnlyControls(true);
    Core::RefPtr<Label> label(TAV_NEW Label());
    label->SetTextValue(Core::String("Name"));
    label->SetShowOnlyText(false);
    // The label sits inside the group, not in the form, so loading has to restore children of
    // children. A second RefPtr made from the raw pointer shares ownership with the first, which
    // works because the count lives in the object itself.
    group->AddChildControl(Core::RefPtr<Control>(label.Get()));
    for (Control* child : std::vector<Control*>{button.Get(), bar.Get(), box.Get(), radio.Get(), picture.Get(), group.Get()})
        form->AddChildControl(Core::RefPtr<Control>(child));

    Core::RefPtr<Form> loaded = RoundTrip<Form>(form.Get());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetText(), Core::String("Gallery"));
    EXPECT_EQ(loaded->GetCaptionHeight(), 24.0f);
    EXPECT_EQ(loaded->GetInactiveModulationColor(), Math::Color(0.5f, 0.25f, 0.125f, 1));
    // The test sets no form picture, so the loaded one is compared with whatever the source form
    // chose by default.
    EXPECT_EQ(loaded->GetPicture(), form->GetPicture());
    // One close button plus the six added controls; the label counts for the group. Eight here
    // would mean the saved close button was added next to one the form had already made.
    ASSERT_EQ(loaded->GetControlsCount(), 7);
    ASSERT_TRUE(loaded->GetCloseButton());
    // Compares addresses: the close button the form remembers must be the very child at index 0,
    // not a copy beside it.
    EXPECT_EQ(loaded->GetControl(0), loaded->GetCloseButton().Get());
    // Exactly one handler: with none the loaded button would do nothing, and with two a click
    // would run the closing code twice.
    EXPECT_EQ(loaded->GetCloseButton()->clickHandlers.size(), 1u);
    EXPECT_EQ(loaded->GetCloseButton()->GetSkinState(Button::kPressed), 5);
    ASSERT_TRUE(loaded->GetCaptionImage());
    // The caption image has to follow the caption height of 24 set above, not the height a new
    // form starts with.
    EXPECT_EQ(loaded->GetCaptionImage()->GetHeight(), 24.0f);

    const char* classes[] = {"GUI::Button",      "GUI::Button",     "GUI::ProgressBar", "GUI::CheckBox",
                             "GUI::RadioButton", "GUI::PictureBox", "GUI::GroupBox"};
    for (int i = 0; i < 7; ++i) EXPECT_STREQ(loaded->GetControl(i)->GetClassName(), classes[i]) << i;
    // Casting to a reference throws std::bad_cast on a wrong class, which ends the test as a
    // failure. The loop above only records mismatches and goes on.
    const auto& lbutton = dynamic_cast<const Button&>(*loaded->GetControl(1));
    EXPECT_EQ(lbutton.GetSkinState(Button::kHover), 3);
    EXPECT_TRUE(lbutton.GetSkinImage());
    EXPECT_TRUE(lbutton.GetArrowContext());
    const auto& lbar = dynamic_cast<const ProgressBar&>(*loaded->GetControl(2));
    EXPECT_EQ(lbar.GetMinimum(), 10.0f);
    EXPECT_EQ(lbar.GetValue(), 60.0f);
    // The bar is 100 by 20 again. The script test below expects the same 7 blocks from a bar of
    // that size whose range and value are left at their defaults.
    EXPECT_EQ(lbar.GetBlocks().size(), 7u);
    EXPECT_TRUE(dynamic_cast<const CheckBox&>(*loaded->GetControl(3)).IsChecked());
    EXPECT_FALSE(dynamic_cast<const RadioButton&>(*loaded->GetControl(4)).IsChecked());
    const auto& lpicture = dynamic_cast<const PictureBox&>(*loaded->GetControl(5));
    EXPECT_TRUE(lpicture.GetShowOnlyPicture());
    EXPECT_TRUE(lpicture.GetPictureContext());
    const auto& lgroup = dynamic_cast<const GroupBox&>(*loaded->GetControl(6));
    EXPECT_FALSE(lgroup.GetShowOnlyControls());   // not saved
    ASSERT_EQ(lgroup.GetControlsCount(), 1);
    const auto& llabel = dynamic_cast<const Label&>(*lgroup.GetControl(0));
    EXPECT_EQ(llabel.GetText(), Core::String("Name"));
    EXPECT_FALSE(llabel.GetShowOnlyText());
    // The label's size is never set by hand, so the source label supplies the expected value.
    EXPECT_EQ(llabel.GetControlSize(), label->GetControlSize());

    // The loaded form works: its close button closes it.
    hud_->AddForm(Core::RefPtr<Control>(loaded.Get()));
    // Calls the click handlers directly, with no mouse involved. A frame is run before the check,
    // so a form that leaves the hud only during its update passes too.
    loaded->GetCloseButton()->OnClick();
    Step(0, 0, false);
    EXPECT_FALSE(loaded->IsRegistered());
}

// Saves a whole hud with a modal form, empties it and loads it back, then drives the result with
// the mouse. Form is missing from the makers because it is the container here.
TEST_F(ControlsTest, AHudWithEveryControlSavesLoadsAndRunsAgain) {
    Core::RefPtr<Form> form(TAV_NEW Form());
    form->SetPositionValue(Math::Vector2D(100, 100));
    form->SetControlSize(Math::Vector2D(500, 400));
    Core::Object* (*const makers[])() = {&Button::Create,     &ProgressBar::Create, &CheckBox::Create, &RadioButton::Create,
                                         &PictureBox::Create, &GroupBox::Create,    &Label::Create};
    float y = 10;
    for (auto make : makers) {
        // The makers return Core::Object pointers and this cast is unchecked, so whatever is added
        // to the array must derive from Control.
        Core::RefPtr<Control> control(static_cast<Control*>(make()));
        control->SetPositionValue(Math::Vector2D(10, y));
        form->AddChildControl(control);
        // Seven controls get y values 10, 50 and so on up to 250, all within the form's height of
        // 400.
        y += 40;
    }
    hud_->AddForm(Core::RefPtr<Control>(form.Get()));
    form->SetModal(true);
    MoveTo(150, 140);
    Core::MemoryFile file;
    hud_->Save(file);
    // The hud is emptied and the test's own reference dropped before loading, so the form found
    // later can only come from the saved bytes.
    hud_->Reset();
    form.Release();

    // Reading goes through a second file built on the same bytes, so it does not depend on where
    // writing left the first one.
    Core::MemoryFile saved(file.GetData(), file.GetSize());
    hud_->Load(saved);
    ASSERT_FALSE(saved.Fail());
    ASSERT_EQ(hud_->GetForms().size(), 1u);
    auto* loaded = dynamic_cast<Form*>(hud_->GetForms()[0].Get());
    ASSERT_TRUE(loaded);
    // The modal form must be the newly loaded object, so the saved reference has to be resolved to
    // it while loading.
    EXPECT_EQ(hud_->GetModalForm(), loaded);
    // The close button and seven made controls. A maker at array index n is therefore child n + 1:
    // ProgressBar is 2 and Label is 7.
    ASSERT_EQ(loaded->GetControlsCount(), 8);
    EXPECT_TRUE(loaded->GetCloseButton());
    EXPECT_TRUE(dynamic_cast<ProgressBar*>(loaded->GetControl(2)));
    EXPECT_TRUE(dynamic_cast<Label*>(loaded->GetControl(7)));
    // Three frames at x 150, 160 and 170, with the flag true only in the middle one, so the loaded
    // controls see it go on and off again.
    for (int frame = 0; frame < 3; ++frame) Step(150 + 10.0f * static_cast<float>(frame), 140, frame == 1);
    // The point is 588, 488, which is 12 short on both axes of 600, 500, the far corner of a 500
    // by 400 form placed at 100, 100. The mouse arrives there in a frame of its own before the
    // click.
    Step(344 + 244, 344 + 144, false);
    Click(344 + 244, 344 + 144);   // the loaded close button still closes its form
    Step(0, 0, false);
    EXPECT_TRUE(hud_->GetForms().empty());
}

// Writes every string record of `bytes` that names content below Resources ("Skins\...",
// "Forms\...", "Cursors\...") again as `prefix` + that path; `count` is how many there were.
std::vector<std::uint8_t> PrefixContentPaths(const std::vector<std::uint8_t>& bytes, const std::string& prefix,
                                             int& count) {
    std::vector<std::uint8_t> out;
    count = 0;
    // The loop header has no increment because the step varies: one byte when nothing matches, a
    // whole record when a path is found. This finds records at any offset without knowing the
    // layout around them.
    for (std::size_t at = 0; at < bytes.size();) {
        std::uint32_t length = 0;
        // Reads a little-endian 32-bit length, so bytes 11, 0, 0, 0 give 11. Near the end, bytes
        // that do not exist count as zero, and the test below turns such a position down.
        for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i) length |= std::uint32_t{bytes[at + i]} << (8 * i);
        // The first condition must stay first: with fewer than four bytes left, the unsigned
        // subtraction at the end would wrap round to a huge number and let a bad length through.
        const bool fits = at + 4 <= bytes.size() && length > 0 && length <= bytes.size() - at - 4;
        const std::string text = fits ? std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at + 4),
                                                     bytes.begin() + static_cast<std::ptrdiff_t>(at + 4 + length))
                                      : std::string();
        bool named = false;
        // rfind with position 0 can match only at the start, so this is a prefix test. The empty
        // text of a position that does not fit matches no folder.
        for (const char* folder : {"Skins\\", "Forms\\", "Cursors\\"}) named = named || text.rfind(folder, 0) == 0;
        if (!named) {
            out.push_back(bytes[at++]);
            continue;
        }
        ++count;
        const std::string path = prefix + text;
        // The length has to grow with the text. For "Skins\a.png", 11 characters, and the prefix
        // "..\", 3 characters, the record is written with length 14, low byte first.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(path.size() >> (8 * i)));
        out.insert(out.end(), path.begin(), path.end());
        // Skips the old length and text together, so the inside of a rewritten path is not scanned
        // again.
        at += 4 + length;
    }
    return out;
}

// A saved GUI names its skins and pictures relative to the Resources folder, so that it loads in a
// copy of the game in another folder; an older save that named them inside another install's
// Resources folder loads too, onto this install's content, and one naming them outside any
// Resources folder is refused.
TEST_F(ControlsTest, SavedControlsNameTheirContentRelativeToResources) {
    // These full paths are what the loaded controls must report in the end, although the stream
    // holds only the part below Resources.
    const Core::String formPicture = GetFormsPath() + "\\MyForm0\\MyForm0.png";
    const Core::String boxPicture = GetImagePathFromName(Core::String("Gray.png"));
    {
        // The inner scope drops the local references, leaving the hud as the holder of the form
        // when it is saved and later reset.
        Core::RefPtr<Form> form(TAV_NEW Form());
        form->SetPictureValue(formPicture);
        Core::RefPtr<PictureBox> picture(TAV_NEW PictureBox());
        picture->SetPicture(boxPicture);
        form->AddChildControl(Core::RefPtr<Control>(TAV_NEW Button()));
        form->AddChildControl(Core::RefPtr<Control>(picture.Get()));
        hud_->AddForm(Core::RefPtr<Control>(form.Get()));
    }
    Core::MemoryFile file;
    hud_->Save(file);
    const std::vector<std::uint8_t> bytes(file.GetData(), file.GetData() + file.GetSize());
    std::string folder = PAL::GetExecutableDirectory();
    // The executable's folder is searched for in both slash spellings, because the saved paths use
    // backslashes while the platform may report forward slashes.
    std::string windowsFolder = folder;
    std::replace(windowsFolder.begin(), windowsFolder.end(), '/', '\\');
    for (const std::string& path : {folder, windowsFolder})
        EXPECT_EQ(std::search(bytes.begin(), bytes.end(), path.begin(), path.end()), bytes.end()) << path;

    // The prefix is put before each content path in the saved bytes, and loads tells whether the
    // result must be accepted. The empty prefix reproduces the bytes unchanged, which also checks
    // the rewriting itself.
    struct Case {
        const char* prefix;
        bool loads;
    };
    const Case cases[] = {
        {"", true},
        {"/elsewhere/Game/Resources/", true},
        {"C:\\Games\\Game\\Resources\\", true},
        {"/elsewhere/Game/", false},
        {"..\\", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        int count = 0;
        const std::vector<std::uint8_t> rewritten = PrefixContentPaths(bytes, c.prefix, count);
        // The form's four frame images and close button, the button and the picture box with
        // its picture: a path each at least.
        EXPECT_GE(count, 8);
        // Clears what the previous case loaded, so the single form counted below belongs to this
        // case.
        hud_->Reset();
        Core::MemoryFile saved(rewritten.data(), rewritten.size());
        hud_->Load(saved);
        EXPECT_EQ(saved.Fail(), !c.loads);
        // A refused load leaves nothing more to compare, and the next pass starts with a reset
        // anyway.
        if (!c.loads) continue;
        ASSERT_EQ(hud_->GetForms().size(), 1u);
        const auto* form = dynamic_cast<const Form*>(hud_->GetForms()[0].Get());
        ASSERT_TRUE(form);
        EXPECT_EQ(form->GetPicture(), formPicture);
        ASSERT_EQ(form->GetControlsCount(), 3);
        const auto* button = dynamic_cast<const Button*>(form->GetControl(1));
        // The cast gives null for a wrong class, and the && keeps the skin from being asked of a
        // null button.
        ASSERT_TRUE(button && button->GetSkinImage());
        EXPECT_EQ(button->GetSkinImage()->GetPath(), GetSkinPathFromName(Core::String("DefaultButtonSkin")));
        const auto* picture = dynamic_cast<const PictureBox*>(form->GetControl(2));
        ASSERT_TRUE(picture && picture->GetSkinImage());
        EXPECT_EQ(picture->GetPicturePath(), boxPicture);
        EXPECT_EQ(picture->GetSkinImage()->GetPath(), GetSkinPathFromName(Core::String("DefaultPictureBoxSkin")));
    }
}

TEST_F(ControlsTest, DamagedControlRecordsFailWithoutTouchingAnything) {
    Core::RefPtr<ProgressBar> bar(TAV_NEW ProgressBar());
    bar->SetControlSize(Math::Vector2D(40, 20));
    const std::vector<std::uint8_t> bytes = SavedObject(bar.Get());
    // Tries the record cut to 0, 3, 6 and so on bytes, always shorter than the whole, and each cut
    // must set the fail flag. The step of 3 keeps the number of reads down.
    for (std::size_t length = 0; length < bytes.size(); length += 3) {
        Core::MemoryFile file(bytes.data(), length);
        // The RefPtr takes whatever the failed read returns, so an object that was made before the
        // data ran out is still released.
        Core::RefPtr<Core::Object> loaded(file.ReadObject());
        EXPECT_TRUE(file.Fail()) << length;
    }

    // A form picture or a picture box picture outside the install is refused.
    Core::RefPtr<Form> form(TAV_NEW Form());
    // The setter and the save both take the path; it is the reading side that has to refuse it.
    form->SetPictureValue(Core::String("/etc/passwd"));
    std::vector<std::uint8_t> formBytes = SavedObject(form.Get());
    Core::MemoryFile formFile(formBytes.data(), formBytes.size());
    Core::RefPtr<Core::Object> loadedForm(formFile.ReadObject());
    EXPECT_TRUE(formFile.Fail());
    Core::RefPtr<PictureBox> picture(TAV_NEW PictureBox());
    // This path starts with the skins folder, but its two parent steps lead above Resources.
    // Comparing the beginning of the text alone would accept it.
    picture->SetPicture(GetSkinsPath() + "\\..\\..\\secret.png");
    std::vector<std::uint8_t> pictureBytes = SavedObject(picture.Get());
    Core::MemoryFile pictureFile(pictureBytes.data(), pictureBytes.size());
    Core::RefPtr<Core::Object> loadedPicture(pictureFile.ReadObject());
    EXPECT_TRUE(pictureFile.Fail());
}

// ---------------------------------------------------------------------------------------------
// Scripts

class ControlScriptClasses : public LuaTest::ScriptingTest {
protected:
    // The base class prepares the Lua state L, which the registration at the end needs. A fatal
    // assertion there only returns from the base SetUp, so it has to be asked about before going
    // on.
    void SetUp() override {
        LuaTest::ScriptingTest::SetUp();
        if (HasFatalFailure()) return;
        queue_ = std::make_unique<Engine::RenderQueue>();
        queue_->SetRenderer(renderer_.Get());
        hud_ = std::make_unique<HUD>(std::make_unique<Graphics>(testing::FakeTexture("White.png", 8, 8)));
        hud_->SetInput(feed_.mouse.Get(), feed_.keyboard.Get());
        RegisterGuiScriptClasses(L);
    }
    void TearDown() override {
        // Takes things down in the reverse order of SetUp: the hud, then the render queue, then
        // the scripting base.
        hud_.reset();
        queue_.reset();
        LuaTest::ScriptingTest::TearDown();
    }

    Core::RefPtr<Renderer::FakeRenderer> renderer_{TAV_NEW Renderer::FakeRenderer(1280, 768)};
    std::unique_ptr<Engine::RenderQueue> queue_;
    testing::InputFeed feed_;
    std::unique_ptr<HUD> hud_;
};

// The script builds the controls and checks their properties, then C++ looks at the parts behind
// them. The container is a plain Control, which brings no close button, so the child count equals
// the ten entries of made.
TEST_F(ControlScriptClasses, ScriptMadeControlsHaveAllTheirPartsAndUpdateAndDraw) {
    // RunLua returns the error text, so an empty string means every assert in the script held. One
    // of them sets a maximum of 10 and a value of 20 and expects 10 back, since the bar clamps its
    // value.
    ASSERT_EQ(LuaTest::RunLua(L, R"(
        local hud = HUD.Get()
        local form = Control(CreatePoint(), { Width = 600, Height = 400 })
        hud:AddForm(form)
        local at = CreatePoint() at.X = 10 at.Y = 20
        local made = {
            Button.new(), Button(at, { Width = 80, Height = 24 }), ProgressBar.new(), ProgressBar(at, { Width = 100, Height = 20 }),
            CheckBox.new(), RadioButton.new(), PictureBox.new(), GroupBox.new(), Label.new(), Label(at),
        }
        for _, control in ipairs(made) do form:AddControl(control) end
        assert(form:GetControlsCount() == #made)
        made[1]:SetText('Press') made[1]:SetEnabled(false) assert(made[1]:GetEnabled() == false)
        made[3]:SetMaximum(10) made[3]:SetValue(20) assert(made[3]:GetValue() == 10) assert(made[3]:GetMaximum() == 10)
        made[5]:SetChecked(true) assert(made[5]:GetChecked())
        made[6]:SetChecked(true) assert(made[6]:GetChecked())
        made[7]:SetPicture(GUI.GetImagePathFromName('Gray.png')) assert(made[7]:GetPicture() ~= '')
        made[7]:SetShowOnlyPicture(true) assert(made[7]:GetShowOnlyPicture())
        made[8]:SetShowOnlyControls(true) assert(made[8]:GetShowOnlyControls())
        made[9]:SetText('Label') assert(made[9]:GetWidth() > 0)
        made[9]:SetShowOnlyText(false) assert(made[9]:GetShowOnlyText() == false)
        assert(made[2]:GetWidth() == 80 and made[2]:GetPositionX() == 10)
        assert(made[10]:GetPositionY() == 20)
        -- every class is a control where one is expected
        form:SetUserData(made[4]) assert(form:GetUserData():GetValue() == 0)
        assert(form:GetControl(3):GetMinimum() == 0)
    )"), "");
    // Frames run after the script has finished, so the controls must stay alive and work with only
    // the hud driving them.
    for (int frame = 0; frame < 3; ++frame) {
        feed_.Frame(50, 40, frame == 1);
        hud_->Update(0.016f);
    }
    // The hud the script reached through HUD.Get() is the fixture's own, so its form shows up
    // here. Stopping on a wrong count protects the index on the next line.
    ASSERT_EQ(hud_->GetForms().size(), 1u);
    const Control& form = *hud_->GetForms()[0];
    // Lua tables count from 1 and GetControl from 0, so made[1] is child 0 and made[9] is child 8.
    EXPECT_TRUE(dynamic_cast<const Button&>(*form.GetControl(0)).GetSkinImage());
    EXPECT_TRUE(dynamic_cast<const Button&>(*form.GetControl(1)).GetSkinImage());
    EXPECT_TRUE(dynamic_cast<const ProgressBar&>(*form.GetControl(2)).GetFrameImage());
    // This is made[4], the bar the script sized 100 by 20.
    EXPECT_EQ(dynamic_cast<const ProgressBar&>(*form.GetControl(3)).GetBlocks().size(), 7u);
    EXPECT_TRUE(dynamic_cast<const CheckBox&>(*form.GetControl(4)).GetSkinImage());
    EXPECT_TRUE(dynamic_cast<const RadioButton&>(*form.GetControl(5)).GetSkinImage());
    EXPECT_TRUE(dynamic_cast<const PictureBox&>(*form.GetControl(6)).GetSkinImage());
    EXPECT_TRUE(dynamic_cast<const GroupBox&>(*form.GetControl(7)).GetBodyImage());
    EXPECT_TRUE(dynamic_cast<const Label&>(*form.GetControl(8)).GetSkinImage());
}

}  // namespace
}  // namespace GUI
