/*
 * Draws a frame with a gap in its top edge for a caption, from two nine-slice images of one skin
 * and a text context. The constructor makes the images from the skin name, ApplySkin replaces them
 * and Load takes saved ones. Draw depends on its order: it sizes and places the body, reads the
 * body's top piece, starts the title image right of the measured caption, and queues the caption
 * last.
 */
#include "gui/Gui_GroupBox.h"

#include <algorithm>

#include "gui/Gui_ControlMethods.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_Paths.h"
#include "gui/Gui_ScriptFaces.h"
#include "script/Lua_Converters.h"

namespace GUI {
namespace {

constexpr int kBodyState = 0;
constexpr int kTitleState = 1;

}  // namespace

TAV_REGISTER_CLASS(GroupBox, "GUI::GroupBox", &GroupBox::Create)

Core::Object* GroupBox::Create() { return TAV_NEW GroupBox(); }

GroupBox::GroupBox() : Control(Math::Vector2D(), Math::Vector2D(64.0f, 64.0f)) {
    tabStop_ = false;
    // While a HUD loads, no default skin or font is set here; Load brings the images from the
    // record.
    if (IsHudLoading()) return;
    skinName_ = Core::String("DefaultGroupBoxSkin");
    const Core::String skin = GetSkinPathFromName(skinName_);
    bodyImage_ = Core::RefPtr<GuiImage>(TAV_NEW GuiImage(skin, GetControlSize()));
    bodyImage_->SetState(kBodyState);
    titleImage_ = Core::RefPtr<GuiImage>(TAV_NEW GuiImage(skin, GetControlSize()));
    // SetState ignores an index the skin lacks, so a skin with a single state leaves the title
    // image in state 0.
    titleImage_->SetState(kTitleState);
    SetFontValue(Core::String("DefaultFont"));
}

GroupBox::GroupBox(lua_State* L) : GroupBox() {
    if (lua_gettop(L) < 2) return;
    SetPositionValue(LuaToPoint2D(L, 1));
    SetControlSize(LuaToSize(L, 2));
}

GroupBox::~GroupBox() = default;

// The resize event is not fired.
void GroupBox::OnResize() {
    for (const Core::RefPtr<GuiImage>* image : {&bodyImage_, &titleImage_}) {
        if (!*image) continue;
        (*image)->SetWidth(width_);
        (*image)->SetHeight(height_);
    }
}

void GroupBox::ApplySkin() {
    const Core::String skin = GetSkinPathFromName(skinName_);
    // Rebuild keeps size, state and look but not the position, which Draw sets again before
    // drawing.
    for (Core::RefPtr<GuiImage>* image : {&bodyImage_, &titleImage_})
        if (*image) *image = GuiImage::Rebuild(**image, skin);
}

void GroupBox::Draw(float) {
    if (showOnlyControls_ || !IsEffectivelyVisible() || !bodyImage_ || !titleImage_) return;
    const NRectangle clip = PassiveDrawClip(*this);
    const float opacity = GetEffectiveOpacity();
    const Math::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    const Math::Vector2D at = GetAbsolutePosition();
    const float lineHeight = font_ ? font_->GetLineHeight() : 0.0f;
    // The frame ends one text line below the control's top: height 100 with line height 16 gives
    // 84.
    const float bodyHeight = height_ - lineHeight;

    bodyImage_->SetPosition(at);
    bodyImage_->SetOpacity(opacity);
    bodyImage_->SetModulationColor(white);
    bodyImage_->SetWidth(width_);
    bodyImage_->SetHeight(bodyHeight);
    bodyImage_->SetDepth(depth_);
    bodyImage_->Draw(clip);

    // Valid only after the body has its new place and size, since the caption and title are laid
    // out from this piece.
    const TRectangle& top = bodyImage_->GetPiece(GuiImage::kTop);
    int measuredWidth = 0, measuredHeight = 0;
    if (!text_.empty() && font_) font_->MeasureText(text_, measuredWidth, measuredHeight);
    const float tw = std::min(static_cast<float>(measuredWidth), top.width);
    const float th = static_cast<float>(measuredHeight);
    const bool caption = !text_.empty();

    // With top.x 10, top.width 100 and a caption 40 wide, the title starts at 54 and is 58 wide. A
    // caption as wide as the edge gives width -2, which GuiImage clamps to columns of 0.
    titleImage_->SetPosition(Math::Vector2D(caption ? top.x + tw + 4.0f : top.x, at.y));
    titleImage_->SetWidth(caption ? top.width - (tw + 3.0f) + 1.0f : top.width + 1.0f);
    titleImage_->SetHeight(bodyHeight);
    titleImage_->SetOpacity(opacity);
    titleImage_->SetModulationColor(white);
    titleImage_->SetDepth(depth_);
    titleImage_->Draw(clip);

    Graphics* graphics = GetGraphics();
    if (!caption || !graphics || !textContext_) return;
    // Must follow both image draws, because they may reset and change the same shared graphics
    // object.
    graphics->Reset();
    graphics->SetOpacity(opacity);
    NRectangle captionClip;
    // The text is centred on the lower side of the top piece: top.y 90 and text height 16 start it
    // at 82.
    if (!IntersectRectangles(captionClip, NRectangle(top.x, top.y - th * 0.5f, tw + 1.0f, th + 4.0f), clip))
        captionClip = NRectangle();
    graphics->SetClip(captionClip);
    graphics->SetFont(font_);
    // A slightly greater depth draws the caption after, and so over, the frame.
    graphics->SetDepth(depth_ + 0.1f);
    graphics->SetColor(textModulationColor_);
    graphics->DrawText(*textContext_, top.x, top.y - th * 0.5f, text_, font_);
    graphics->QueueText(textContext_);
}

void GroupBox::Save(Core::File& file) {
    Control::Save(file);
    file.WriteObject(bodyImage_.Get());
    file.WriteObject(titleImage_.Get());
}

void GroupBox::Load(Core::File& file) {
    Control::Load(file);
    if (file.Fail()) return;
    // Both images are read into locals first, so a failed read keeps the old pair.
    const Core::RefPtr<GuiImage> body(Core::ReadObjectAs<GuiImage>(file));
    const Core::RefPtr<GuiImage> title(Core::ReadObjectAs<GuiImage>(file));
    if (file.Fail()) return;
    bodyImage_ = body;
    titleImage_ = title;
    showOnlyControls_ = false;
}

// ---------------------------------------------------------------------------------------------
// Script methods

int GroupBoxScript::LuaSetShowOnlyControls(GroupBox& self, lua_State* L) {
    // Lua counts only nil and false as false, so the number 0 sets the flag; a call without
    // arguments changes nothing.
    if (lua_gettop(L) >= 1) self.showOnlyControls_ = lua_toboolean(L, 1) != 0;
    return 0;
}

int GroupBoxScript::LuaGetShowOnlyControls(GroupBox& self, lua_State* L) {
    lua_pushboolean(L, self.showOnlyControls_ ? 1 : 0);
    return 1;
}

}  // namespace GUI

template <>
const char* const LuaBinding<GUI::GroupBox>::className = "GroupBox";
template <>
const LuaTableBase LuaBinding<GUI::GroupBox>::tableBase = LuaInheritTable<GUI::GroupBox, GUI::Control>(nullptr, nullptr);
template <>
const MethodRecord<GUI::GroupBox> LuaBinding<GUI::GroupBox>::methods[] = {
    {"SetShowOnlyControls", &GUI::GroupBoxScript::LuaSetShowOnlyControls},
    {"GetShowOnlyControls", &GUI::GroupBoxScript::LuaGetShowOnlyControls},
    {nullptr, nullptr},
};
