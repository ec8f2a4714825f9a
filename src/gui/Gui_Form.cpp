/*
 * Builds and runs a window of the GUI: four skinned frame images around a client area, a close
 * button kept as an ordinary child, a background picture and a caption text. Changes of geometry
 * lay out the images, which hold screen positions, and the button again. A press on the caption
 * starts a drag that OnUpdate carries on and OnMouseUp ends, while Draw picks the frame colour
 * from the HUD's active form and the blink state. The script methods at the end wrap these
 * operations.
 */
#include "gui/Gui_Form.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <lua.hpp>

#include "core/Core_Path.h"
#include "core/Core_Report.h"
#include "gui/Gui_ControlMethods.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Paths.h"
#include "gui/Gui_ScriptFaces.h"
#include "input/Internal_Mouse.h"
#include "renderer/Internal_TextureOGL.h"
#include "script/Lua_Converters.h"
#include "script/Lua_MethodArgs.h"
#include "script/Lua_ScriptEngine.h"

namespace GUI {
namespace {

using namespace LuaMethodArgs;

// State numbers of the frame pieces in the form skin; the close button's states go on from 4, so
// both share one skin.
enum FrameState { kCaptionState = 0, kLeftState = 1, kRightState = 2, kBottomState = 3 };
// The close button's skin states in the form skin: normal, pressed, hover, disabled, focused.
constexpr std::int32_t kCloseButtonStates[Button::kVisualStates] = {4, 5, 6, 4, 4};
constexpr float kBlinkStep = 0.1f;
constexpr float kBlinkLength = 0.8f;

Core::RefPtr<Renderer::ITexture> LoadPicture(const Core::String& path) {
    const std::string native = Core::ResolvePath(Core::ToNativePath(path.ToStd()));
    return Renderer::TextureOGL::Load(native.c_str(), false);
}

Core::RefPtr<GuiImage> FrameImage(const Core::String& basePath, float width, float height, int state) {
    Core::RefPtr<GuiImage> image(TAV_NEW GuiImage(basePath, Math::Vector2D(width, height)));
    image->SetState(state);
    return image;
}

// Reads the HUD's mouse, so dragging follows the played-back one during a replay. Without a HUD or
// a mouse the result is (0, 0).
Math::Vector2D MousePosition() {
    const HUD* hud = HUD::GetInstance();
    const Input::MouseImp* mouse = hud ? hud->GetMouse() : nullptr;
    return mouse ? mouse->GetPositionVector() : Math::Vector2D();
}

// A form script that did not load or run leaves the form without its controls' setup.
void ReportFormScript(const std::string& message) { Core::Report(Core::Severity::kError, "gui", message); }

}  // namespace

TAV_REGISTER_CLASS(Form, "GUI::Form", &Form::Create)

Core::Object* Form::Create() { return TAV_NEW Form(); }

// The base lays out a plain 64 x 64 control first, and its virtual calls cannot reach Form's
// overrides yet. While the HUD is loading, the form keeps that size until Load fills it in.
Form::Form() : Control(Math::Vector2D(), Math::Vector2D(64.0f, 64.0f)) {
    if (IsHudLoading()) return;
    // The size is stored before the images exist: a resize would lay out images not yet made.
    width_ = 256.0f;
    height_ = 256.0f;
    skinName_ = Core::String("DefaultFormSkin");
    const Core::String skin = GetSkinPathFromName(skinName_);
    captionImage_ = FrameImage(skin, width_, captionHeight_, kCaptionState);
    bottomImage_ = FrameImage(skin, width_, bottomBorderHeight_, kBottomState);
    leftImage_ = FrameImage(skin, leftBorderWidth_, SideHeight(), kLeftState);
    rightImage_ = FrameImage(skin, rightBorderWidth_, SideHeight(), kRightState);

    closeButton_ = Core::RefPtr<Button>(TAV_NEW Button());
    SizeCloseButton();
    PlaceCloseButton();
    closeButton_->SetSkinValue(skinName_);
    for (int state = 0; state < Button::kVisualStates; ++state) closeButton_->SetSkinState(state, kCloseButtonStates[state]);
    closeButton_->RefreshSkinImage();
    // Turned off before AddChildControl, which would otherwise put the button into the form's tab
    // list.
    closeButton_->SetTabStopValue(false);
    // The button lies in the caption, outside the client rectangle, so the default clip mode 2
    // would cut it away; mode 1 cuts it to the whole form.
    closeButton_->SetClipMode(kClipToParent);
    closeButton_->SetNameValue(Core::String("CloseCloseClose"));
    closeButton_->SetClickOnEnter(false);
    SubscribeOnce(closeButton_->clickHandlers, this, &Form::OnCloseButtonClick);
    AddChildControl(Core::RefPtr<Control>(closeButton_.Get()));

    SetPictureValue(GetImagePathFromName(Core::String("Gray.png")));
    // Width and height were stored directly, so no resize has run; this call puts the frame images
    // in place for 256 x 256.
    SetPositionValue(Math::Vector2D());
    SetFontValue(Core::String("DefaultFont"));
    modulationColor_ = ColorFromBytes(2, 106, 254, 255);
    inactiveModulationColor_ = ColorFromBytes(129, 169, 232, 255);
}

Form::~Form() = default;

// ---------------------------------------------------------------------------------------------
// Layout

void Form::UpdateClientRectangle() {
    // The caption is at the top, as y grows upwards. With borders of 4, a caption of 24 and a form
    // of 256 x 256 at (0, 0), the client area starts at (4, 4) and measures 248 x 228.
    clientRectangle_ = NRectangle(rectangle_.x + leftBorderWidth_, rectangle_.y + bottomBorderHeight_,
                                  rectangle_.width - rightBorderWidth_ - leftBorderWidth_, rectangle_.height - captionHeight_ - bottomBorderHeight_);
}

// The images take screen positions, so this must run after a move of the form or of an ancestor.
// An image can be null while a form waits for Load.
void Form::PlaceBorderImages() {
    const Math::Vector2D at = GetAbsolutePosition();
    if (captionImage_) captionImage_->SetPosition(Math::Vector2D(at.x, at.y + height_ - captionHeight_));
    if (bottomImage_) bottomImage_->SetPosition(at);
    if (leftImage_) leftImage_->SetPosition(Math::Vector2D(at.x, at.y + bottomBorderHeight_));
    if (rightImage_) rightImage_->SetPosition(Math::Vector2D(at.x + width_ - rightBorderWidth_, at.y + bottomBorderHeight_));
}

void Form::LayoutBorders() {
    const auto size = [](const Core::RefPtr<GuiImage>& image, float width, float height) {
        if (!image) return;
        image->SetWidth(width);
        image->SetHeight(height);
    };
    size(captionImage_, width_, captionHeight_);
    size(bottomImage_, width_, bottomBorderHeight_);
    size(leftImage_, leftBorderWidth_, SideHeight());
    size(rightImage_, rightBorderWidth_, SideHeight());
}

void Form::SizeCloseButton() {
    if (!closeButton_) return;
    // Two pixels less than the caption, within 2 to 20: a caption of 16 gives 14, one of 30 gives
    // 20 and one of 3 gives 2.
    const float side = std::clamp(captionHeight_ - 2.0f, 2.0f, 20.0f);
    closeButton_->SetControlSize(Math::Vector2D(side, side));
}

// Two pixels inside the form's top-right corner, relative to the client origin.
void Form::PlaceCloseButton() {
    if (!closeButton_) return;
    // The left and bottom borders are taken off because the client origin already lies past them.
    // With a width of 256, a left border of 4 and a button of 20, x is 230; that is 234 from the
    // form's corner, so the button ends at 254.
    closeButton_->SetPositionValue(Math::Vector2D(width_ - leftBorderWidth_ - closeButton_->GetWidth() - 2.0f,
                                                  height_ - bottomBorderHeight_ - closeButton_->GetHeight() - 2.0f));
}

// Run after a border or caption measure changes. The form stays where it is, but its client origin
// may have moved, so the last step places the children again. The button is sized before it is
// placed, as its place depends on its size.
void Form::Relayout() {
    SetPositionValue(position_);
    LayoutBorders();
    SizeCloseButton();
    PlaceCloseButton();
    UpdatePositionValue();
}

void Form::SetCaptionHeightValue(float value) {
    captionHeight_ = value;
    Relayout();
}

void Form::SetBottomBorderHeightValue(float value) {
    bottomBorderHeight_ = value;
    Relayout();
}

void Form::SetLeftBorderWidthValue(float value) {
    leftBorderWidth_ = value;
    Relayout();
}

void Form::SetRightBorderWidthValue(float value) {
    rightBorderWidth_ = value;
    Relayout();
}

void Form::SetPositionValue(const Math::Vector2D& position) {
    Control::SetPositionValue(position);
    PlaceBorderImages();
}

// Called when an ancestor moved, so position_ is unchanged; the frame images move before the base
// passes the call on to the children.
void Form::UpdatePositionValue() {
    PlaceBorderImages();
    Control::UpdatePositionValue();
}

void Form::OnResize() {
    LayoutBorders();
    SizeCloseButton();
    PlaceCloseButton();
    SetPositionValue(position_);
    Control::OnResize();
}

void Form::ApplySkin() {
    const Core::String skin = GetSkinPathFromName(skinName_);
    // Each image is replaced by one rebuilt from it with the new skin, and a missing piece stays
    // missing. SetPositionValue below then places the new images.
    for (Core::RefPtr<GuiImage>* image : {&captionImage_, &bottomImage_, &leftImage_, &rightImage_})
        if (*image) *image = GuiImage::Rebuild(**image, skin);
    if (closeButton_) closeButton_->SetSkinValue(skinName_);
    SetPositionValue(position_);
}

// All three conditions must hold. closeButtonVisible_ keeps the wish by itself, so turning
// show-only-controls on and off again brings back a button that was wanted and leaves an unwanted
// one hidden.
void Form::ApplyCloseButtonRule() {
    if (closeButton_) closeButton_->SetVisibleValue(closeButtonVisible_ && IsEffectivelyVisible() && !showOnlyControls_);
}

void Form::SetVisibleValue(bool visible) {
    Control::SetVisibleValue(visible);
    ApplyCloseButtonRule();
}

void Form::SetShowOnlyControlsValue(bool value) {
    showOnlyControls_ = value;
    ApplyCloseButtonRule();
}

void Form::SetCloseButtonVisibleValue(bool value) {
    closeButtonVisible_ = value;
    ApplyCloseButtonRule();
}

// The path is loaded as given, so a bare file name needs GetImagePathFromName first, as in the
// constructor. A fresh context drops what was drawn for the old picture.
void Form::SetPictureValue(const Core::String& path) {
    picturePath_ = path;
    pictureTexture_ = LoadPicture(path);
    pictureContext_ = Core::RefPtr<ImageRenderContext>(TAV_NEW ImageRenderContext());
}

void Form::OnOpacityChanged() {
    // The images are not in the control tree, so they get the opacity already multiplied down the
    // parent chain.
    const float opacity = GetEffectiveOpacity();
    for (const Core::RefPtr<GuiImage>* image : {&captionImage_, &bottomImage_, &leftImage_, &rightImage_})
        if (*image) (*image)->SetOpacity(opacity);
    if (closeButton_) closeButton_->SetOpacityValue(opacity);
}

// -1 means that no tab stop is chosen. A disabled form keeps its tab state and does not pass the
// call on to its children.
void Form::LostFocus() {
    if (!IsEffectivelyEnabled()) return;
    currentTab_ = previousTab_ = -1;
    // A copy: a child's focus change cannot reorder the list under the walk, but stay safe.
    const ChildList children = children_;
    for (const Core::RefPtr<Control>& child : children) child->LostFocus();
}

// ---------------------------------------------------------------------------------------------
// Behaviour

void Form::SetModal(bool modal) {
    // The HUD holds one modal form. If A is modal and B becomes so, A's flag is cleared directly
    // and the HUD then points to B; a later SetModal(false) on A returns at this test and leaves B
    // modal. Without a HUD only the flag changes.
    if (modal == modal_) return;
    modal_ = modal;
    HUD* hud = HUD::GetInstance();
    if (!hud) return;
    if (modal) {
        if (auto* other = dynamic_cast<Form*>(hud->GetModalForm()); other && other != this) other->modal_ = false;
        hud->SetModalForm(this);
    } else if (hud->GetModalForm() == this) {
        hud->SetModalForm(nullptr);
    }
}

// OnClosing runs while the form is still whole. The destruction is queued rather than done here,
// because this call can come from the click event of the form's own button.
void Form::Close() {
    OnClosing();
    if (HUD* hud = HUD::GetInstance()) hud->QueueDestroy(this);
}

void Form::OnCloseButtonClick(Control*) { Close(); }

void Form::AlertBlink() {
    if (!blinking_) blinking_ = true;
}

bool Form::IsOverCaption() const {
    const Math::Vector2D at = GetAbsolutePosition();
    // The caption strip in screen coordinates. A child form tests only the part left inside its
    // parent's clipped client rectangle, so a hidden piece of caption cannot be grabbed.
    NRectangle strip(at.x, at.y + height_ - captionHeight_, width_, captionHeight_);
    if (parent_) {
        NRectangle cut;
        if (!IntersectRectangles(cut, strip, parent_->GetClippedClientRectangle())) return false;
        strip = cut;
    }
    const Math::Vector2D mouse = MousePosition();
    return strip.IsInside(mouse.x, mouse.y);
}

void Form::OnMouseDown(const MouseEventArgs& args) {
    if (IsOverCaption() && !showOnlyControls_) {
        dragging_ = true;
        // For a child form position_ is relative to the parent, but the difference takes that in,
        // so OnUpdate can subtract it directly. With the form at (100, 50) and the mouse at (130,
        // 290) the offset is (30, 240).
        dragOffset_ = MousePosition() - position_;
    } else {
        dragging_ = false;
        dragOffset_ = Math::Vector2D();
    }
    Control::OnMouseDown(args);
}

void Form::OnMouseUp(const MouseEventArgs& args) {
    if (dragging_) {
        dragging_ = false;
        dragOffset_ = Math::Vector2D();
    }
    Control::OnMouseUp(args);
}

// Runs before the children and Draw in the same frame, so they use the new position. Carrying on
// the example of OnMouseDown, a mouse at (140, 300) minus (30, 240) puts the form at (110, 60). A
// still mouse causes no new layout.
void Form::OnUpdate(float) {
    if (!dragging_) return;
    const HUD* hud = HUD::GetInstance();
    const Input::MouseImp* mouse = hud ? hud->GetMouse() : nullptr;
    if (mouse && mouse->IsMoved()) SetPositionValue(mouse->GetPositionVector() - dragOffset_);
}

void Form::Draw(float dt) {
    if (showOnlyControls_ || !IsEffectivelyVisible()) return;
    const HUD* hud = HUD::GetInstance();
    const bool active = hud && hud->GetActiveForm() == this;
    Math::Color color = active ? modulationColor_ : inactiveModulationColor_;
    // Time runs only while the form is active, so a blink asked for earlier waits until then. With
    // a dt of 0.03 the timer passes 0.1 on the fourth frame and flips the phase; the total passes
    // 0.8 on the 27th, which ends the blink.
    if (active && blinking_) {
        blinkTimer_ += dt;
        if (blinkTimer_ > kBlinkStep) {
            blinkTimer_ = 0.0f;
            blinkPhase_ = !blinkPhase_;
        }
        color = blinkPhase_ ? inactiveModulationColor_ : modulationColor_;
        blinkTotal_ += dt;
        if (blinkTotal_ > kBlinkLength) {
            blinkTimer_ = blinkTotal_ = 0.0f;
            color = modulationColor_;
            blinking_ = false;
            // Left true so that the next blink normally opens on the inactive colour, a visible
            // change at once.
            blinkPhase_ = true;
        }
    }
    frameColor_ = color;

    const NRectangle clip = parent_ ? parent_->GetClientRectangle() : GetClipRegion();
    for (const Core::RefPtr<GuiImage>* image : {&captionImage_, &bottomImage_, &leftImage_, &rightImage_}) {
        if (!*image) continue;
        (*image)->SetDepth(depth_);
        (*image)->SetModulationColor(color);
        (*image)->Draw(clip);
    }

    Graphics* graphics = GetGraphics();
    if (!graphics) return;
    if (pictureContext_ && pictureTexture_) {
        graphics->Reset();
        graphics->SetOpacity(captionImage_ ? captionImage_->GetOpacity() : GetEffectiveOpacity());
        graphics->SetDepth(depth_);
        graphics->SetSmooth(true);
        graphics->DrawImageInto(*pictureContext_, TRectangle(clippedClientRectangle_), pictureTexture_);
        graphics->QueueImage(pictureContext_);
        graphics->SetSmooth(false);
    }

    if (captionImage_ && textContext_) {
        const TRectangle& piece = captionImage_->GetPiece(GuiImage::kCentre);
        graphics->Reset();
        graphics->SetClip(piece);
        graphics->SetFont(font_);
        // Slightly above the frame, which is drawn at depth_ itself, so the caption image does not
        // cover the text.
        graphics->SetDepth(depth_ + 0.1f);
        graphics->SetColor(textModulationColor_);
        graphics->SetOpacity(GetEffectiveOpacity());
        float y = piece.y;
        const float lineHeight = font_ ? font_->GetLineHeight() : 0.0f;
        // Centres the line: a piece 24 high and a line of 14 raise y by 5. A line taller than the
        // piece starts at its bottom edge and is cut by the clip.
        if (lineHeight < piece.height) y += (piece.height - lineHeight) * 0.5f;
        graphics->DrawText(*textContext_, piece.x, y, text_, font_);
        graphics->QueueText(textContext_);
    }
}

// ---------------------------------------------------------------------------------------------
// The form script

bool Form::RunFormScript(const char* fileName, const char* functionName) {
    // Calls the global function with the form's children as arguments. The file is run only when
    // no such function exists yet, so a later form with the same initialiser reuses it. Errors are
    // reported, the Lua stack goes back to `top`, and the result tells whether the initialiser ran
    // to its end.
    lua_State* L = GetMainLuaState();
    if (!L || !functionName) return false;
    const int top = lua_gettop(L);
    const auto report = [&](const char* what) {
        const char* message = lua_tostring(L, -1);
        ReportFormScript(std::string(functionName) + ": " + what + ": " + (message ? message : "(no message)"));
    };
    // The children the initialiser receives: all but the close button, in the order added.
    ChildList arguments;
    // The references are counted, so the controls stay alive even if the script removes them
    // during the call.
    for (const Core::RefPtr<Control>& child : children_)
        if (child.Get() != closeButton_.Get()) arguments.push_back(child);

    bool ran = false;
    lua_getglobal(L, functionName);
    if (!lua_isfunction(L, -1)) {
        lua_settop(L, top);
        const std::string path = fileName ? Core::JoinContained(GetScriptFolder(), fileName) : std::string();
        if (path.empty()) {
            ReportFormScript(std::string(functionName) + ": the form script must lie in the scripts folder");
        } else if (LoadScriptSource(L, path.c_str()) != 0) {
            report("loading the form script failed");
        } else if (lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
            report("running the form script failed");
        }
        // Drops the chunk's results or the error message, then looks the name up again. This
        // happens after a failure too, as a chunk that broke off late may already have defined the
        // function.
        lua_settop(L, top);
        lua_getglobal(L, functionName);
    }
    if (lua_isfunction(L, -1)) {
        // The stack must have a slot for each child before the pushes; three children ask for 3 +
        // LUA_MINSTACK.
        if (!lua_checkstack(L, static_cast<int>(arguments.size()) + LUA_MINSTACK)) {
            ReportFormScript(std::string(functionName) + ": too many controls for the script stack");
        } else {
            for (const Core::RefPtr<Control>& child : arguments) child->PushToLua(L);
            if (lua_pcall(L, static_cast<int>(arguments.size()), 0, 0) != 0) report("the form initialiser failed");
            else ran = true;
        }
    } else {
        ReportFormScript(std::string(functionName) + ": no such form initialiser");
    }
    lua_settop(L, top);
    return ran;
}

// ---------------------------------------------------------------------------------------------
// The saved record

void Form::Save(Core::File& file) {
    // The base record comes first, so that the children are known when Load checks the close
    // button. The order below is the file format, and Load must read it step for step.
    Control::Save(file);
    for (const Core::RefPtr<GuiImage>* image : {&captionImage_, &bottomImage_, &leftImage_, &rightImage_})
        file.WriteObject(image->Get());
    file.WriteObject(closeButton_.Get());
    Core::WriteString(file, ToSavedResourcePath(picturePath_));
    for (bool flag : {closeButtonVisible_, showOnlyControls_, blinking_, blinkPhase_, modal_}) file.WriteBool(flag);
    for (float value : {blinkTimer_, blinkTotal_, captionHeight_, bottomBorderHeight_, leftBorderWidth_, rightBorderWidth_})
        file.WriteF32(value);
    Math::WriteColor(file, inactiveModulationColor_);
    file.WriteBool(dragging_);
    file.WriteF32(dragOffset_.x);
    file.WriteF32(dragOffset_.y);
}

void Form::Load(Core::File& file) {
    Control::Load(file);
    if (file.Fail()) return;
    // Read into locals: a record that ends early or fails a check leaves the form's own fields as
    // they were, though the base's have been loaded by then.
    Core::RefPtr<GuiImage> images[4];
    for (Core::RefPtr<GuiImage>& image : images) image = Core::RefPtr<GuiImage>(Core::ReadObjectAs<GuiImage>(file));
    const Core::RefPtr<Button> close(Core::ReadObjectAs<Button>(file));
    Core::String savedPicture;
    Core::ReadString(file, savedPicture);
    bool flags[5] = {};
    for (bool& flag : flags) file.ReadBool(flag);
    float values[6] = {};
    for (float& value : values) file.ReadF32(value);
    Math::Color inactive;
    Math::ReadColor(file, inactive);
    bool dragging = false;
    file.ReadBool(dragging);
    float offset[2] = {};
    file.ReadF32(offset[0]);
    file.ReadF32(offset[1]);
    if (file.Fail()) return;
    const Core::String picture = FromSavedResourcePath(savedPicture);
    // The close button is one of the children; pictures come from the install's own folders.
    const bool closeIsChild = !close || std::any_of(children_.begin(), children_.end(),
                                                    [&close](const Core::RefPtr<Control>& c) { return c.Get() == close.Get(); });
    // A form without a close button is accepted, and so is an empty picture path. Anything else
    // that fails here marks the file as failed for the caller.
    if (!closeIsChild || !IsSavedPicturePathAccepted(picture)) {
        file.SetFailed();
        return;
    }
    captionImage_ = images[0];
    bottomImage_ = images[1];
    leftImage_ = images[2];
    rightImage_ = images[3];
    closeButton_ = close;
    closeButtonVisible_ = flags[0];
    showOnlyControls_ = flags[1];
    blinking_ = flags[2];
    blinkPhase_ = flags[3];
    modal_ = flags[4];
    blinkTimer_ = values[0];
    blinkTotal_ = values[1];
    captionHeight_ = values[2];
    bottomBorderHeight_ = values[3];
    leftBorderWidth_ = values[4];
    rightBorderWidth_ = values[5];
    inactiveModulationColor_ = inactive;
    dragging_ = dragging;
    dragOffset_ = Math::Vector2D(offset[0], offset[1]);
    // Neither the texture, the context nor the delegate is saved.
    picturePath_ = picture;
    pictureTexture_ = picture.empty() ? Core::RefPtr<Renderer::ITexture>() : LoadPicture(picture);
    pictureContext_ = Core::RefPtr<ImageRenderContext>(TAV_NEW ImageRenderContext());
    // SubscribeOnce matters when the button already carries this delegate: a second one would call
    // Close twice for one click.
    if (closeButton_) SubscribeOnce(closeButton_->clickHandlers, this, &Form::OnCloseButtonClick);
}

// ---------------------------------------------------------------------------------------------
// Script methods

int FormScript::LuaClose(Form& self, lua_State*) {
    self.Close();
    return 0;
}

int FormScript::LuaSetModal(Form& self, lua_State* L) {
    // A missing argument leaves the form as it is. By Lua's rule only nil and false are false, so
    // SetModal(0) makes the form modal.
    if (Has(L, 1)) self.SetModal(lua_toboolean(L, 1) != 0);
    return 0;
}

int FormScript::LuaGetModal(Form& self, lua_State* L) { return PushBool(L, self.modal_); }

int FormScript::LuaSetShowOnlyControls(Form& self, lua_State* L) {
    if (Has(L, 1)) self.SetShowOnlyControlsValue(lua_toboolean(L, 1) != 0);
    return 0;
}

int FormScript::LuaGetShowOnlyControls(Form& self, lua_State* L) { return PushBool(L, self.showOnlyControls_); }

int FormScript::LuaSetPicture(Form& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    std::size_t length = 0;
    const char* text = LuaMethodArgs::CheckedText(L, 1, &length);
    self.SetPictureValue(Core::String(text, length));
    return 0;
}

int FormScript::LuaGetPicture(Form& self, lua_State* L) {
    lua_pushlstring(L, self.picturePath_.data(), self.picturePath_.size());
    return 1;
}

int FormScript::LuaSetInactiveModulationColor(Form& self, lua_State* L) {
    if (Has(L, 1)) self.inactiveModulationColor_ = LuaToColor(L, 1);
    return 0;
}

int FormScript::LuaGetInactiveModulationColor(Form& self, lua_State* L) {
    LuaPushColor(L, self.inactiveModulationColor_);
    return 1;
}

int FormScript::LuaSetCloseButtonVisible(Form& self, lua_State* L) {
    if (Has(L, 1)) self.SetCloseButtonVisibleValue(lua_toboolean(L, 1) != 0);
    return 0;
}

// Returns the stored wish, which can be true while the button is hidden with the form.
int FormScript::LuaGetCloseButtonVisible(Form& self, lua_State* L) { return PushBool(L, self.closeButtonVisible_); }

int FormScript::LuaSetCaptionHeight(Form& self, lua_State* L) {
    // Goes through the setter because the new height also changes the frame images, the close
    // button and the client area.
    if (Has(L, 1)) self.SetCaptionHeightValue(Number(L, 1));
    return 0;
}

int FormScript::LuaGetCaptionHeight(Form& self, lua_State* L) { return PushNumber(L, self.captionHeight_); }

int FormScript::LuaSetBottomBorderHeight(Form& self, lua_State* L) {
    if (Has(L, 1)) self.SetBottomBorderHeightValue(Number(L, 1));
    return 0;
}

int FormScript::LuaGetBottomBorderHeight(Form& self, lua_State* L) { return PushNumber(L, self.bottomBorderHeight_); }

int FormScript::LuaSetLeftBorderWidth(Form& self, lua_State* L) {
    if (Has(L, 1)) self.SetLeftBorderWidthValue(Number(L, 1));
    return 0;
}

int FormScript::LuaGetLeftBorderWidth(Form& self, lua_State* L) { return PushNumber(L, self.leftBorderWidth_); }

int FormScript::LuaSetRightBorderWidth(Form& self, lua_State* L) {
    if (Has(L, 1)) self.SetRightBorderWidthValue(Number(L, 1));
    return 0;
}

int FormScript::LuaGetRightBorderWidth(Form& self, lua_State* L) { return PushNumber(L, self.rightBorderWidth_); }

}  // namespace GUI

// No script class "Form" is registered by the GUI: the table serves form classes that register it.
template <>
GUI::Form* LuaConstruct<GUI::Form>(lua_State*) {
    return TAV_NEW GUI::Form();
}
template <>
const char* const LuaBinding<GUI::Form>::className = "Form";
namespace {
// A form is placed by its own rules: it leaves the control's "UpdatePosition" out.
const char* const kFormLeavesOut[] = {"UpdatePosition", nullptr};
}  // namespace
// Builds on Control's table without the names in the null-ended list above.
template <>
const LuaTableBase LuaBinding<GUI::Form>::tableBase = LuaInheritTable<GUI::Form, GUI::Control>(nullptr, kFormLeavesOut);
// The null pair marks the end of the list, so a new method goes above it.
template <>
const MethodRecord<GUI::Form> LuaBinding<GUI::Form>::methods[] = {
    {"Close", &GUI::FormScript::LuaClose},
    {"SetModal", &GUI::FormScript::LuaSetModal},
    {"GetModal", &GUI::FormScript::LuaGetModal},
    {"SetShowOnlyControls", &GUI::FormScript::LuaSetShowOnlyControls},
    {"GetShowOnlyControls", &GUI::FormScript::LuaGetShowOnlyControls},
    {"SetPicture", &GUI::FormScript::LuaSetPicture},
    {"GetPicture", &GUI::FormScript::LuaGetPicture},
    {"SetInactiveModulationColor", &GUI::FormScript::LuaSetInactiveModulationColor},
    {"GetInactiveModulationColor", &GUI::FormScript::LuaGetInactiveModulationColor},
    {"SetCloseButtonVisible", &GUI::FormScript::LuaSetCloseButtonVisible},
    {"GetCloseButtonVisible", &GUI::FormScript::LuaGetCloseButtonVisible},
    {"SetCaptionHeight", &GUI::FormScript::LuaSetCaptionHeight},
    {"GetCaptionHeight", &GUI::FormScript::LuaGetCaptionHeight},
    {"SetBottomBorderHeight", &GUI::FormScript::LuaSetBottomBorderHeight},
    {"GetBottomBorderHeight", &GUI::FormScript::LuaGetBottomBorderHeight},
    {"SetLeftBorderWidth", &GUI::FormScript::LuaSetLeftBorderWidth},
    {"GetLeftBorderWidth", &GUI::FormScript::LuaGetLeftBorderWidth},
    {"SetRightBorderWidth", &GUI::FormScript::LuaSetRightBorderWidth},
    {"GetRightBorderWidth", &GUI::FormScript::LuaGetRightBorderWidth},
    {nullptr, nullptr},
};
