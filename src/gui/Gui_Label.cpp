/*
 * Shows a line of text, with an optional skin image behind it. Setting the text or the font goes
 * through FitText, which resizes the label to the text, so its size follows from its content. Draw
 * passes position, depth, opacity and clip to the image and the text anew each time.
 */
#include "gui/Gui_Label.h"

#include "gui/Gui_Button.h"
#include "gui/Gui_ControlMethods.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_Paths.h"
#include "gui/Gui_ScriptFaces.h"
#include "script/Lua_Converters.h"

namespace GUI {
TAV_REGISTER_CLASS(Label, "GUI::Label", &Label::Create)

Core::Object* Label::Create() { return TAV_NEW Label(); }

Label::Label() : Control(Math::Vector2D(), Math::Vector2D(64.0f, 64.0f)) {
    tabStop_ = false;
    // While a HUD is loading, the default skin and font are skipped, as Load supplies the saved
    // state.
    if (IsHudLoading()) return;
    skinName_ = Core::String("DefaultLabelSkin");
    skinImage_ = Core::RefPtr<GuiImage>(TAV_NEW GuiImage(GetSkinPathFromName(skinName_), GetControlSize()));
    showOnlyText_ = true;
    SetFontValue(Core::String("DefaultFont"));
}

// Without a table as first argument the label stays at the default position.
Label::Label(lua_State* L) : Label() {
    if (lua_gettop(L) >= 1 && lua_istable(L, 1)) SetPositionValue(LuaToPoint2D(L, 1));
}

Label::~Label() = default;

void Label::FitText() {
    int measuredWidth = 0, measuredHeight = 0;
    if (font_) font_->MeasureText(text_, measuredWidth, measuredHeight);
    // Uses the font's line height, not the measured height, so even an empty text keeps one line.
    // Without a font both sizes become 0.
    SetHeight(font_ ? font_->GetLineHeight() : 0.0f);
    SetWidth(static_cast<float>(measuredWidth));
    // The rectangles follow at once: a label whose text was just set draws it in the same frame.
    UpdateLayout();
}

void Label::SetTextValue(const Core::String& text) {
    text_ = text;
    FitText();
}

void Label::OnFontChanged() { FitText(); }

// The resize event is not fired.
void Label::OnResize() {
    if (!skinImage_) return;
    skinImage_->SetWidth(width_);
    skinImage_->SetHeight(height_);
}

void Label::ApplySkin() {
    // Rebuilds from the existing image; a label that has none does not gain one here.
    if (skinImage_) skinImage_ = GuiImage::Rebuild(*skinImage_, GetSkinPathFromName(skinName_));
}

void Label::Draw(float) {
    if (!IsEffectivelyVisible()) return;
    const NRectangle clip = PassiveDrawClip(*this);
    const float opacity = GetEffectiveOpacity();
    const Math::Vector2D at = GetAbsolutePosition();
    if (!showOnlyText_ && skinImage_) {
        skinImage_->SetPosition(at);
        skinImage_->SetModulationColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
        skinImage_->SetWidth(width_);
        skinImage_->SetHeight(height_);
        skinImage_->SetDepth(depth_);
        skinImage_->SetOpacity(opacity);
        skinImage_->Draw(clip);
    }
    Graphics* graphics = GetGraphics();
    if (!graphics || !textContext_) return;
    graphics->Reset();
    graphics->SetOpacity(opacity);
    // Lifts the text just above its own skin: at depth 3 the text lies at 3.1, still below a
    // control at 4.
    graphics->SetDepth(depth_ + 0.1f);
    graphics->SetClip(clip);
    graphics->SetFont(font_);
    graphics->SetColor(IsEffectivelyEnabled() ? textModulationColor_ : DisabledTextColor());
    graphics->DrawText(*textContext_, at.x, at.y, text_, font_);
    graphics->QueueText(textContext_);
}

void Label::Save(Core::File& file) {
    Control::Save(file);
    file.WriteObject(reserved_.Get());
    file.WriteObject(skinImage_.Get());
    file.WriteBool(showOnlyText_);
}

void Label::Load(Core::File& file) {
    Control::Load(file);
    if (file.Fail()) return;
    const Core::RefPtr<Core::Object> reserved(file.ReadObject());
    const Core::RefPtr<GuiImage> image(Core::ReadObjectAs<GuiImage>(file));
    bool showOnlyText = true;
    file.ReadBool(showOnlyText);
    // Everything is read into locals first, so a failure here leaves the label's own three fields
    // unchanged, although the Control part has already been loaded.
    if (file.Fail()) return;
    reserved_ = reserved;
    skinImage_ = image;
    showOnlyText_ = showOnlyText;
}

// ---------------------------------------------------------------------------------------------
// Script methods

int LabelScript::LuaSetShowOnlyText(Label& self, lua_State* L) {
    // Follows Lua truth: nil and false clear the flag, while 0 sets it. A call without arguments
    // changes nothing.
    if (lua_gettop(L) >= 1) self.showOnlyText_ = lua_toboolean(L, 1) != 0;
    return 0;
}

int LabelScript::LuaGetShowOnlyText(Label& self, lua_State* L) {
    lua_pushboolean(L, self.showOnlyText_ ? 1 : 0);
    return 1;
}

}  // namespace GUI

template <>
const char* const LuaBinding<GUI::Label>::className = "Label";
template <>
const LuaTableBase LuaBinding<GUI::Label>::tableBase = LuaInheritTable<GUI::Label, GUI::Control>(nullptr, nullptr);
template <>
const MethodRecord<GUI::Label> LuaBinding<GUI::Label>::methods[] = {
    {"SetShowOnlyText", &GUI::LabelScript::LuaSetShowOnlyText},
    {"GetShowOnlyText", &GUI::LabelScript::LuaGetShowOnlyText},
    {nullptr, nullptr},
};
