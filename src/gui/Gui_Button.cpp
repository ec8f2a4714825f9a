/*
 * Keeps a visual state in step with mouse, focus and enabling events and shows it through one skin
 * image. The handlers only store the state; Draw maps it to a skin state just before drawing, then
 * adds the text and, for a part of a composite control, the arrow. Changes of position, size,
 * visibility, colour and opacity are passed on to the image as they happen. The image can be
 * missing, so the methods that use it check for null first.
 */
#include "gui/Gui_Button.h"

#include <algorithm>
#include <string>

#include "core/Core_Path.h"
#include "gui/Gui_ControlMethods.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Paths.h"
#include "input/Internal_Mouse.h"
#include "renderer/Internal_TextureOGL.h"
#include "script/Lua_Converters.h"

namespace GUI {
namespace {

Core::RefPtr<Renderer::ITexture> LoadOverlay(const char* name) {
    const std::string path = Core::ToNativePath(GetOverlayPathFromName(Core::String(name)).ToStd());
    return Renderer::TextureOGL::Load(path.c_str(), true);
}

}  // namespace

TAV_REGISTER_CLASS(Button, "GUI::Button", &Button::Create)

Math::Color DisabledTextColor() { return ColorFromBytes(172, 168, 153, 255); }

Core::Object* Button::Create() { return TAV_NEW Button(); }

// While the HUD is loading the button stays without parts: Load reads the skin image from the
// record and loads the arrows itself.
Button::Button() : Control(Math::Vector2D(), Math::Vector2D(64.0f, 64.0f)) {
    if (IsHudLoading()) return;
    BuildParts();
}

// The same parts as the default button: a script's button is drawn and updated like any other.
Button::Button(lua_State* L) : Button() {
    // The point and the size go together; with fewer than two arguments the button keeps its
    // default place and size.
    if (lua_gettop(L) < 2) return;
    SetPositionValue(LuaToPoint2D(L, 1));
    SetControlSize(LuaToSize(L, 2));
}

Button::~Button() = default;

void Button::BuildParts() {
    SetFontValue(Core::String("DefaultFont"));
    skinName_ = Core::String("DefaultButtonSkin");
    // The image starts at 75 x 25, not at the button's 64 x 64; OnResize is what fits it to the
    // button.
    skinImage_ = Core::RefPtr<GuiImage>(TAV_NEW GuiImage(GetSkinPathFromName(skinName_), Math::Vector2D(75.0f, 25.0f)));
    skinImage_->SetPosition(Math::Vector2D());
    visualState_ = focused_ ? kFocused : kNormal;
    LoadArrows();
}

void Button::LoadArrows() {
    arrowTexture_ = LoadOverlay("ComboDown.png");
    arrowDisabledTexture_ = LoadOverlay("ComboDownDisabled.png");
    arrowContext_ = Core::RefPtr<ImageRenderContext>(TAV_NEW ImageRenderContext());
}

// A visual state outside 0 to 4 reads as skin state 0, and SetSkinState ignores it, so neither
// indexes past the table. The map is not the identity: by default kDisabled (3) gives skin state 4
// and kFocused (4) gives 3.
std::int32_t Button::GetSkinState(int visualState) const {
    return visualState >= 0 && visualState < kVisualStates ? skinStates_[visualState] : 0;
}

void Button::SetSkinState(int visualState, std::int32_t skinState) {
    if (visualState >= 0 && visualState < kVisualStates) skinStates_[visualState] = skinState;
}

void Button::PlaceSkinImage() {
    if (skinImage_) skinImage_->SetPosition(GetAbsolutePosition());
}

void Button::ApplyVisualState() {
    if (skinImage_) skinImage_->SetState(GetSkinState(visualState_));
}

// Choosing a different state lays the image's pieces out again.
void Button::RefreshSkinImage() {
    ApplyVisualState();
    PlaceSkinImage();
}

// The base goes first because PlaceSkinImage reads the absolute position, which follows from the
// one being set.
void Button::SetPositionValue(const Math::Vector2D& position) {
    Control::SetPositionValue(position);
    PlaceSkinImage();
}

void Button::UpdatePositionValue() {
    PlaceSkinImage();
    Control::UpdatePositionValue();
}

void Button::SetVisibleValue(bool visible) {
    Control::SetVisibleValue(visible);
    if (skinImage_) skinImage_->SetVisible(visible);
}

void Button::SetModulationColorValue(const Math::Color& color) {
    Control::SetModulationColorValue(color);
    if (skinImage_) skinImage_->SetModulationColor(color);
}

// --- events: a disabled button ignores them all but the double click ---

void Button::OnClick() {
    if (IsEffectivelyEnabled()) Control::OnClick();
}

void Button::OnSpareEvent() {
    if (IsEffectivelyEnabled()) Control::OnSpareEvent();
}

void Button::OnAfterClick() {
    if (IsEffectivelyEnabled()) Control::OnAfterClick();
}

// The double click itself has no override here, which is how it gets past a disabled button; this
// follow-up is held back like the other events.
void Button::OnAfterDoubleClick() {
    if (IsEffectivelyEnabled()) Control::OnAfterDoubleClick();
}

void Button::OnMouseEnter() {
    if (!IsEffectivelyEnabled()) return;
    // Stored before the base call, so whatever that call reaches already finds the hover state.
    // The mouse-up and mouse-down handlers keep the same order.
    visualState_ = kHover;
    Control::OnMouseEnter();
}

void Button::OnMouseHover() {
    if (IsEffectivelyEnabled()) Control::OnMouseHover();
}

void Button::OnMouseLeave() {
    if (!IsEffectivelyEnabled()) return;
    visualState_ = focused_ ? kFocused : kNormal;
    Control::OnMouseLeave();
}

void Button::OnMouseMove(const MouseEventArgs& args) {
    if (IsEffectivelyEnabled()) Control::OnMouseMove(args);
}

void Button::OnMouseUp(const MouseEventArgs& args) {
    if (!IsEffectivelyEnabled()) return;
    visualState_ = kHover;
    Control::OnMouseUp(args);
}

void Button::OnMouseDown(const MouseEventArgs& args) {
    if (!IsEffectivelyEnabled()) return;
    visualState_ = kPressed;
    Control::OnMouseDown(args);
}

// The event handlers return early on a disabled button, so none of them can overwrite kDisabled
// before the button is enabled again.
void Button::OnEnabledChanged() { visualState_ = IsEffectivelyEnabled() ? kNormal : kDisabled; }

void Button::GotFocus() {
    if (!IsEffectivelyEnabled()) return;
    Control::GotFocus();
    // A press that gives the focus keeps showing the press.
    HUD* hud = HUD::GetInstance();
    const Input::MouseImp* mouse = hud ? hud->GetMouse() : nullptr;
    // The focused look is held back only while the pointer is over the button and the left mouse
    // button is down; without a HUD or a mouse it shows at once.
    if (!(IsHovered() && mouse && mouse->IsPressed(Input::kMouseLeft))) visualState_ = kFocused;
}

void Button::LostFocus() {
    if (!IsEffectivelyEnabled()) return;
    Control::LostFocus();
    visualState_ = kNormal;
}

void Button::OnResize() {
    if (skinImage_) {
        skinImage_->SetWidth(width_);
        skinImage_->SetHeight(height_);
    }
    Control::OnResize();
}

void Button::OnOpacityChanged() {
    if (skinImage_) skinImage_->SetOpacity(GetEffectiveOpacity());
}

// Reassigns skinImage_ to the image Rebuild returns, so fetch it again through GetSkinImage after
// a skin change. The result is placed again at the button's position.
void Button::ApplySkin() {
    if (!skinImage_) return;
    skinImage_ = GuiImage::Rebuild(*skinImage_, GetSkinPathFromName(skinName_));
    PlaceSkinImage();
}

// The parts get separate depths: the image depth_, the arrow depth_ + 0.01 and the text depth_ +
// 0.1. The graphics object is needed only for the text and the arrow, so the image is drawn before
// it is checked.
void Button::Draw(float) {
    if (!IsEffectivelyVisible() || !skinImage_) return;
    Graphics* graphics = GetGraphics();
    ApplyVisualState();
    skinImage_->SetDepth(depth_);
    const NRectangle clip = GetClipRegion();
    skinImage_->Draw(clip);
    if (!graphics) return;

    if (!text_.empty()) {
        graphics->Reset();
        graphics->SetOpacity(GetEffectiveOpacity());
        const TRectangle& centre = skinImage_->GetPiece(GuiImage::kCentre);
        NRectangle textClip;
        if (!IntersectRectangles(textClip, centre, clip)) textClip = NRectangle();
        graphics->SetClip(textClip);
        graphics->SetColor(IsEffectivelyEnabled() ? textModulationColor_ : DisabledTextColor());
        graphics->SetDepth(depth_ + 0.1f);
        // Without a font both measures stay 0, which puts the text's origin at the middle of the
        // centre piece, before the shift of 2.
        int textWidth = 0, textHeight = 0;
        if (font_) font_->MeasureText(text_, textWidth, textHeight);
        float x = centre.x, y = centre.y;
        // Text narrower than the piece is centred, wider text starts at its left edge and is cut
        // by the clip. A piece 60 wide with text 40 wide moves x by (60 - 40) * 0.5 = 10, and the
        // fixed shift below makes it 12.
        if (centre.width > static_cast<float>(textWidth)) x += (centre.width - static_cast<float>(textWidth)) * 0.5f;
        const float lineHeight = font_ ? font_->GetLineHeight() : 0.0f;
        if (centre.height > lineHeight) y += (centre.height - lineHeight) * 0.5f;
        x += 2.0f;
        if (textContext_) {
            graphics->DrawText(*textContext_, x, y, text_, font_);
            graphics->QueueText(textContext_);
        }
    }

    if (focusToParent_ && arrowContext_) {
        graphics->Reset();
        graphics->SetOpacity(GetEffectiveOpacity());
        graphics->SetClip(clip);
        graphics->SetDepth(depth_ + 0.01f);
        graphics->SetSmooth(true);
        graphics->SetColor(modulationColor_);
        const float arrowWidth = arrowTexture_ ? static_cast<float>(arrowTexture_->GetWidth()) : 0.0f;
        // The smallest of the three keeps the arrow square and within the button: a 100 x 20
        // button with an arrow image 16 wide gives a side of 16, offset by 42 across and 2 down.
        // The normal arrow's width also sizes the disabled one, and without that texture the side
        // is 0.
        const float side = std::min({width_, height_, arrowWidth});
        const Math::Vector2D at = GetAbsolutePosition();
        const TRectangle square(at.x + (width_ - side) * 0.5f, at.y + (height_ - side) * 0.5f, side, side);
        graphics->DrawImageInto(*arrowContext_, square, IsEffectivelyEnabled() ? arrowTexture_ : arrowDisabledTexture_);
        graphics->QueueImage(arrowContext_);
    }
}

// ---------------------------------------------------------------------------------------------
// The saved record

void Button::Save(Core::File& file) {
    // Load reads the fields in this same order, so a change here needs the matching change there.
    Control::Save(file);
    for (std::int32_t state : skinStates_) file.WriteI32(state);
    file.WriteI32(visualState_);
    file.WriteObject(skinImage_.Get());
}

// Reads into locals and stores them only after the last check, so a bad record leaves the button's
// own fields as they were, though the control part has been loaded by then.
void Button::Load(Core::File& file) {
    Control::Load(file);
    if (file.Fail()) return;
    std::int32_t states[kVisualStates] = {};
    for (std::int32_t& state : states) file.ReadI32(state);
    std::int32_t visual = 0;
    file.ReadI32(visual);
    if (file.Fail()) return;
    const Core::RefPtr<GuiImage> image(Core::ReadObjectAs<GuiImage>(file));
    if (file.Fail()) return;
    // The visual state indexes the state map.
    if (visual < 0 || visual >= kVisualStates) {
        file.SetFailed();
        return;
    }
    std::copy(std::begin(states), std::end(states), skinStates_);
    visualState_ = visual;
    skinImage_ = image;
    // The overlays are not in the record, and a button built while the HUD was loading has none
    // yet.
    LoadArrows();
}

// ---------------------------------------------------------------------------------------------
// Script methods: the control's, which reach the button's overrides.

}  // namespace GUI

template <>
const char* const LuaBinding<GUI::Button>::className = "Button";
template <>
const LuaTableBase LuaBinding<GUI::Button>::tableBase = LuaInheritTable<GUI::Button, GUI::Control>(nullptr, nullptr);
// Only the terminating entry: scripts reach the control's methods through tableBase.
template <>
const MethodRecord<GUI::Button> LuaBinding<GUI::Button>::methods[] = {
    {nullptr, nullptr},
};
