/*
 * Draws a skinned frame and, stretched over the frame's centre piece, a picture read from a
 * content path. SetPicture and Load both end by replacing the path, the texture and the render
 * context together, and Draw fills and queues that context. The skin image comes first in Draw
 * even when the frame is hidden, because it supplies the picture's rectangle. Scripts work on the
 * same fields through PictureBoxScript, which the binding tables at the end make known to Lua.
 */
#include "gui/Gui_PictureBox.h"

#include <string>

#include "core/Core_Path.h"
#include "gui/Gui_ControlMethods.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_Paths.h"
#include "gui/Gui_ScriptFaces.h"
#include "renderer/Internal_TextureOGL.h"
#include "script/Lua_Converters.h"
#include "script/Lua_MethodArgs.h"

namespace GUI {
namespace {

// The backslashes of a content path are turned into native separators first, and only then is the
// path resolved.
Core::RefPtr<Renderer::ITexture> LoadPicture(const Core::String& path) {
    const std::string native = Core::ResolvePath(Core::ToNativePath(path.ToStd()));
    return Renderer::TextureOGL::Load(native.c_str(), true);
}

}  // namespace

TAV_REGISTER_CLASS(PictureBox, "GUI::PictureBox", &PictureBox::Create)

Core::Object* PictureBox::Create() { return TAV_NEW PictureBox(); }

PictureBox::PictureBox() : Control(Math::Vector2D(), Math::Vector2D(64.0f, 64.0f)) {
    tabStop_ = false;
    // While a HUD is loading, the skin image and the context stay null, since Load supplies both;
    // ApplySkin and Draw test for that.
    if (IsHudLoading()) return;
    pictureContext_ = Core::RefPtr<ImageRenderContext>(TAV_NEW ImageRenderContext());
    skinName_ = Core::String("DefaultPictureBoxSkin");
    skinImage_ = Core::RefPtr<GuiImage>(TAV_NEW GuiImage(GetSkinPathFromName(skinName_), GetControlSize()));
}

PictureBox::PictureBox(lua_State* L) : PictureBox() {
    if (lua_gettop(L) < 2) return;
    SetPositionValue(LuaToPoint2D(L, 1));
    // The skin image was built at 64 x 64 by the delegated constructor; Draw gives it the
    // control's size each time.
    SetControlSize(LuaToSize(L, 2));
}

PictureBox::~PictureBox() = default;

void PictureBox::SetPicture(const Core::String& path) {
    picturePath_ = path;
    picture_ = LoadPicture(path);
    // A new context means the next Draw fills one that holds nothing of the previous picture.
    pictureContext_ = Core::RefPtr<ImageRenderContext>(TAV_NEW ImageRenderContext());
}

void PictureBox::ApplySkin() {
    if (skinImage_) skinImage_ = GuiImage::Rebuild(*skinImage_, GetSkinPathFromName(skinName_));
}

void PictureBox::Draw(float) {
    // Without a skin image nothing is drawn, not even the picture, as there is no centre piece to
    // place it on.
    if (!IsEffectivelyVisible() || !skinImage_) return;
    const NRectangle clip = PassiveDrawClip(*this);
    const float opacity = GetEffectiveOpacity();
    skinImage_->SetOpacity(opacity);
    skinImage_->SetPosition(GetAbsolutePosition());
    // White leaves the frame untinted; the control's modulation colour goes to the picture alone.
    skinImage_->SetModulationColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    skinImage_->SetWidth(width_);
    skinImage_->SetHeight(height_);
    skinImage_->SetDepth(depth_);
    if (!showOnlyPicture_) skinImage_->Draw(clip);

    Graphics* graphics = GetGraphics();
    if (!graphics || !picture_ || !pictureContext_) return;
    // The image's own drawing resets the graphics object: the picture's state is set after it.
    graphics->Reset();
    graphics->SetColor(modulationColor_);
    graphics->SetOpacity(opacity);
    graphics->SetClip(clip);
    // The small step keeps the picture from sharing the frame's depth.
    graphics->SetDepth(depth_ + 0.1f);
    graphics->SetSmooth(true);
    const TRectangle& centre = skinImage_->GetPiece(GuiImage::kCentre);
    // Going through NRectangle drops the texture corners of the skin piece. The new TRectangle
    // runs from 0 to 1 both ways, so the whole picture is shown and not the part the skin uses.
    graphics->DrawImageInto(*pictureContext_, TRectangle(NRectangle(centre.x, centre.y, centre.width, centre.height)), picture_);
    graphics->QueueImage(pictureContext_);
    graphics->SetSmooth(false);
}

void PictureBox::Save(Core::File& file) {
    Control::Save(file);
    Core::WriteString(file, ToSavedResourcePath(picturePath_));
    file.WriteObject(skinImage_.Get());
    file.WriteBool(showOnlyPicture_);
}

// The picture's own fields are read into locals and assigned after the last check, so a failed
// read leaves them as they were; the Control part has already been loaded by then.
void PictureBox::Load(Core::File& file) {
    Control::Load(file);
    if (file.Fail()) return;
    Core::String saved;
    Core::ReadString(file, saved);
    if (file.Fail()) return;
    const Core::String path = FromSavedResourcePath(saved);
    const Core::RefPtr<GuiImage> image(Core::ReadObjectAs<GuiImage>(file));
    bool showOnlyPicture = false;
    file.ReadBool(showOnlyPicture);
    if (file.Fail()) return;
    // The check comes before LoadPicture, so a refused path is never opened.
    if (!IsSavedPicturePathAccepted(path)) {
        file.SetFailed();
        return;
    }
    skinImage_ = image;
    showOnlyPicture_ = showOnlyPicture;
    picturePath_ = path;
    // An empty path stands for a box without a picture and clears the texture.
    picture_ = path.empty() ? Core::RefPtr<Renderer::ITexture>() : LoadPicture(path);
    pictureContext_ = Core::RefPtr<ImageRenderContext>(TAV_NEW ImageRenderContext());
}

// ---------------------------------------------------------------------------------------------
// Script methods

int PictureBoxScript::LuaSetPicture(PictureBox& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    std::size_t length = 0;
    // The length travels with the text, so a zero byte inside the Lua string does not cut the path
    // short.
    const char* path = LuaMethodArgs::CheckedText(L, 1, &length);
    self.SetPicture(Core::String(path, length));
    return 0;
}

int PictureBoxScript::LuaGetPicture(PictureBox& self, lua_State* L) {
    lua_pushlstring(L, self.picturePath_.data(), self.picturePath_.size());
    return 1;
}

int PictureBoxScript::LuaSetShowOnlyPicture(PictureBox& self, lua_State* L) {
    // Lua's truth rules apply: only nil and false turn it off, so the number 0 turns it on.
    if (lua_gettop(L) >= 1) self.showOnlyPicture_ = lua_toboolean(L, 1) != 0;
    return 0;
}

int PictureBoxScript::LuaGetShowOnlyPicture(PictureBox& self, lua_State* L) {
    lua_pushboolean(L, self.showOnlyPicture_ ? 1 : 0);
    return 1;
}

}  // namespace GUI

template <>
const char* const LuaBinding<GUI::PictureBox>::className = "PictureBox";
template <>
const LuaTableBase LuaBinding<GUI::PictureBox>::tableBase = LuaInheritTable<GUI::PictureBox, GUI::Control>(nullptr, nullptr);
template <>
const MethodRecord<GUI::PictureBox> LuaBinding<GUI::PictureBox>::methods[] = {
    {"SetPicture", &GUI::PictureBoxScript::LuaSetPicture},
    {"GetPicture", &GUI::PictureBoxScript::LuaGetPicture},
    {"SetShowOnlyPicture", &GUI::PictureBoxScript::LuaSetShowOnlyPicture},
    {"GetShowOnlyPicture", &GUI::PictureBoxScript::LuaGetShowOnlyPicture},
    {nullptr, nullptr},
};
