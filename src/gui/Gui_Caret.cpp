/*
 * Draws a blinking caret and saves and loads its state. Update first settles whether the caret is
 * shown, restarting the blink on input and otherwise counting time, and then queues the image if
 * it is. The texture is not part of the record: a caret made by Create loads its own, while the
 * other constructor takes one from the caller.
 */
#include "gui/Gui_Caret.h"

#include <cmath>
#include <string>

#include "core/Core_Path.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Paths.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "renderer/Internal_TextureOGL.h"
#include "renderer/Renderer_IRenderer.h"

namespace GUI {
namespace {

Core::RefPtr<Renderer::ITexture> LoadCaretTexture() {
    const std::string file = Core::ToNativePath(GetCursorPathFromName(Core::String("Caret.png")).ToStd());
    return Renderer::TextureOGL::Load(file.c_str(), true);
}

}  // namespace

TAV_REGISTER_CLASS(Caret, "GUI::Caret", &Caret::Create)

Core::Object* Caret::Create() { return TAV_NEW Caret(); }

Caret::Caret() : Caret(LoadCaretTexture()) {}

Caret::Caret(const Core::RefPtr<Renderer::ITexture>& texture)
    : texture_(texture), clipRectangle_(ScreenRectangle()), context_(TAV_NEW ImageRenderContext()) {}

void Caret::Update(float dt) {
    // A disabled caret also stops its blink clock, so it goes on from the same point once enabled.
    if (!enabled_) return;
    const HUD* hud = HUD::GetInstance();
    const Input::KeyboardImp* keyboard = hud ? hud->GetKeyboard() : nullptr;
    const Input::MouseImp* mouse = hud ? hud->GetMouse() : nullptr;
    // Input restarts the blink with the caret shown, so it does not vanish while someone is
    // typing.
    if ((keyboard && keyboard->AnyKey()) || (mouse && mouse->IsTriggered(0))) {
        blinkTime_ = 0.0f;
        shown_ = true;
    } else {
        blinkTime_ += dt;
    }
    // The clock restarts at 0 and drops any overshoot: with a period of 0.5 and a time of 0.52 the
    // caret flips once and the next phase starts at 0, not 0.02. A period of 0 flips it in every
    // update.
    if (blinkPeriod_ <= blinkTime_) {
        blinkTime_ = 0.0f;
        shown_ = !shown_;
    }
    if (!shown_) return;
    Graphics* graphics = GetGraphics();
    if (!graphics) return;
    graphics->Reset();
    graphics->SetClip(clipRectangle_);
    graphics->SetDepth(depth_);
    graphics->SetOpacity(opacity_);
    graphics->DrawImageInto(*context_, TRectangle(position_.x, position_.y, width_, height_), texture_);
    graphics->QueueImage(context_);
}

void Caret::Save(Core::File& file) {
    file.WriteF32(position_.x);
    file.WriteF32(position_.y);
    WriteRectangle(file, clipRectangle_);
    for (float value : {depth_, width_, height_, blinkPeriod_, blinkTime_, opacity_}) file.WriteF32(value);
    file.WriteBool(enabled_);
    file.WriteBool(shown_);
}

void Caret::Load(Core::File& file) {
    float values[12] = {};
    for (int i = 0; i < 2; ++i) file.ReadF32(values[i]);
    NRectangle clip;
    ReadRectangle(file, clip);
    // Slots 0 and 1 hold the position, read before the clip rectangle; slots 2 to 7 take the six
    // floats after it, in Save's order.
    for (int i = 2; i < 8; ++i) file.ReadF32(values[i]);
    bool enabled = false, shown = false;
    file.ReadBool(enabled);
    file.ReadBool(shown);
    if (file.Fail()) return;
    // One NaN or infinity in the rectangle or the eight floats fails the file before any field
    // changes.
    bool sound = std::isfinite(clip.GetX()) && std::isfinite(clip.GetY()) && std::isfinite(clip.GetWidth()) &&
                 std::isfinite(clip.GetHeight());
    for (int i = 0; i < 8; ++i) sound = sound && std::isfinite(values[i]);
    if (!sound) {
        file.SetFailed();
        return;
    }
    position_ = Math::Vector2D(values[0], values[1]);
    clipRectangle_ = clip;
    depth_ = values[2];
    width_ = values[3];
    height_ = values[4];
    blinkPeriod_ = values[5];
    blinkTime_ = values[6];
    opacity_ = values[7];
    enabled_ = enabled;
    shown_ = shown;
}

}  // namespace GUI
