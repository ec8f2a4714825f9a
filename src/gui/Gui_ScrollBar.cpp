/*
 * Draws and drives a scroll bar: the value, range and bar size give a thumb rectangle, Layout
 * derives the arrow and track rectangles around it, and both hit testing and drawing read those
 * rectangles. A mouse press either starts a drag or steps the value and marks a part as held;
 * OnUpdate then follows the drag or repeats the step. Value changes pass through SetValue, which
 * clamps and re-places the thumb, while SetValueNotify also calls the handlers. Thumb size must be
 * computed before the thumb is placed, and Layout must run before rectangles are tested. Save and
 * Load share one fixed field order.
 */
#include "gui/Gui_ScrollBar.h"
#include "gui/Gui_ScriptFaces.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <lua.hpp>

#include "core/Core_Path.h"
#include "gui/Gui_ControlMethods.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Paths.h"
#include "input/Internal_Mouse.h"
#include "renderer/Internal_TextureOGL.h"
#include "renderer/Renderer_IRenderer.h"
#include "script/Lua_MethodArgs.h"

namespace GUI {
namespace {

Core::RefPtr<Renderer::ITexture> LoadOverlay(const char* name) {
    const std::string file = Core::ToNativePath(GetOverlayPathFromName(Core::String(name)).ToStd());
    return Renderer::TextureOGL::Load(file.c_str(), true);
}

const char* SkinFor(std::int32_t orientation) {
    // These strings are lookup keys for GetSkinPathFromName, so their spelling has to match the
    // skin names exactly.
    return orientation == ScrollBar::kVertical ? "DefaultVerticalScroolbarSkin" : "DefaultHorizontalScroolbarSkin";
}

Math::Vector2D MousePosition() {
    const HUD* hud = HUD::GetInstance();
    const Input::MouseImp* mouse = hud ? hud->GetMouse() : nullptr;
    // Without a HUD or a mouse the result is a default vector, so callers need no null check of
    // their own.
    return mouse ? mouse->GetPositionVector() : Math::Vector2D();
}

bool LeftHeld() {
    const HUD* hud = HUD::GetInstance();
    const Input::MouseImp* mouse = hud ? hud->GetMouse() : nullptr;
    return mouse && mouse->IsPressed(0);
}

void Fire(EventList& list, Control* sender) {
    // The count is taken before the first call, so handlers that add others cannot lengthen the
    // loop; testing the live size as well keeps the index valid when a handler removes entries.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count && i < list.size(); ++i) list[i]->Invoke(sender);
}

void WritePoint(Core::File& file, const Math::Vector2D& p) {
    file.WriteF32(p.x);
    file.WriteF32(p.y);
}

void ReadPoint(Core::File& file, Math::Vector2D& p) {
    file.ReadF32(p.x);
    file.ReadF32(p.y);
}

// Frames of the skin table, per part: disabled, blocked, dragging, pressed, hovered, otherwise.
struct FrameRow {
    // The columns stand in the order GetFrame tests them, so the first condition that holds wins.
    int disabled, blocked, dragging, pressed, hovered, otherwise;
};
// Rows are indexed by Part and must keep the enum's order. Blocked equals otherwise in every row,
// so a blocked part simply looks idle. The -1 entries are never used, because GetFrame skips the
// dragging test for areas.
constexpr FrameRow kFrames[ScrollBar::kPartCount] = {
    {3, 0, 0, 1, 2, 0},        // decrement arrow
    {7, 4, 4, 5, 6, 4},        // increment arrow
    {15, 12, -1, 8, 12, 12},   // decrement area (dragging is not tested)
    {15, 12, -1, 8, 12, 12},   // increment area
    {19, 16, 17, 16, 18, 16},  // thumb
};

}  // namespace

TAV_REGISTER_CLASS(ScrollBar, "GUI::ScrollBar", &ScrollBar::Create)

Core::Object* ScrollBar::Create() { return TAV_NEW ScrollBar(); }

ScrollBar::ScrollBar() : ScrollBar(kHorizontal) {}

ScrollBar::ScrollBar(std::int32_t orientation) : Control(Math::Vector2D(), Math::Vector2D(64.0f, 64.0f)) {
    orientation_ = orientation == kVertical ? kVertical : kHorizontal;
    // While the HUD is loading, the images, icons and icon contexts stay null; Load fills them
    // from the record instead. Draw therefore checks for missing images and contexts.
    if (!IsHudLoading()) Initialise(orientation_);
}

ScrollBar::ScrollBar(lua_State* L) : Control(Math::Vector2D(), Math::Vector2D(64.0f, 64.0f)) {
    // lua_isnumber also accepts a string that converts to a number, so "1" gives a vertical bar as
    // well. A missing or non-numeric argument counts as 0, horizontal.
    const std::int32_t orientation = lua_gettop(L) >= 1 && lua_isnumber(L, 1) ? static_cast<std::int32_t>(lua_tointeger(L, 1)) : 0;
    orientation_ = orientation == kVertical ? kVertical : kHorizontal;
    Initialise(orientation_);
}

ScrollBar::~ScrollBar() = default;

void ScrollBar::Initialise(std::int32_t orientation) {
    orientation_ = orientation;
    tabStop_ = false;
    clipRectangle_ = ScreenRectangle();
    const Core::String path = GetSkinPathFromName(Core::String(SkinFor(orientation_)));
    // Each part owns a separate image, because Draw gives every part its own size, frame and
    // position.
    for (Core::RefPtr<GuiImage>& image : images_)
        image = Core::RefPtr<GuiImage>(TAV_NEW GuiImage(path, Math::Vector2D(128.0f, 128.0f)));
    // The size comes first: SetValue places the thumb, and that placement reads the thumb's
    // length.
    ComputeThumbSize();
    SetValue(value_);
    LoadIcons();
}

// Chooses the icons by orientation_, which must already be set. It also creates the two contexts
// Draw needs, so Load calls it too, since the record holds neither icons nor contexts.
void ScrollBar::LoadIcons() {
    const bool vertical = orientation_ == kVertical;
    decrementIcon_ = LoadOverlay(vertical ? "Up.png" : "Left.png");
    incrementIcon_ = LoadOverlay(vertical ? "Down.png" : "Right.png");
    decrementIconDisabled_ = LoadOverlay(vertical ? "UpDisabled.png" : "LeftDisabled.png");
    incrementIconDisabled_ = LoadOverlay(vertical ? "DownDisabled.png" : "RightDisabled.png");
    decrementIconContext_ = Core::RefPtr<ImageRenderContext>(TAV_NEW ImageRenderContext());
    incrementIconContext_ = Core::RefPtr<ImageRenderContext>(TAV_NEW ImageRenderContext());
}

// --- the range ---

void ScrollBar::LimitChanges() {
    // Both changes are only ever lowered here, and by the same limit, so a small change below the
    // large one stays so. With changes 1 and 10, a range cut to 5 gives 1 and 5; widening the
    // range later does not bring the 10 back.
    const float range = maximum_ - minimum_;
    smallChange_ = std::min(smallChange_, range);
    largeChange_ = std::min(largeChange_, range);
    ComputeThumbSize();
    // Clamps the old value into the new range and moves the thumb. No event is raised, even if the
    // value changes.
    SetValue(value_);
}

void ScrollBar::SetMinimum(float value) {
    // NaN and infinities are ignored, which keeps the range finite, as Load also demands of a
    // record.
    if (!std::isfinite(value)) return;
    value = std::max(value, 0.0f);
    if (value >= maximum_) return;  // an empty or inverted range has no thumb place
    minimum_ = value;
    LimitChanges();
}

void ScrollBar::SetMaximum(float value) {
    if (!std::isfinite(value)) return;
    // The replacement 1 still has to pass the next test: with a minimum of 5, SetMaximum(0)
    // becomes 1 and is refused.
    if (value <= 0.0f) value = 1.0f;
    if (value <= minimum_) return;
    maximum_ = value;
    LimitChanges();
}

void ScrollBar::SetSmallChange(float value) {
    if (!std::isfinite(value)) return;
    if (value <= 0.0f) value = 1.0f;
    // With a large change of 10 and a range of 100, asking for 50 gives 10. To raise both changes,
    // set the large one first.
    smallChange_ = std::min(std::min(value, largeChange_), maximum_ - minimum_);
    ComputeThumbSize();
    SetValue(value_);
}

void ScrollBar::SetLargeChange(float value) {
    if (!std::isfinite(value)) return;
    if (value <= 0.0f) value = 1.0f;
    // The range limit is applied last and so wins over the small change. With a small change of 5
    // and a range of 100, asking for 2 gives 5 and asking for 500 gives 100.
    largeChange_ = std::min(std::max(value, smallChange_), maximum_ - minimum_);
    ComputeThumbSize();
    SetValue(value_);
}

void ScrollBar::SetValue(float value) {
    // std::clamp would let NaN through, since every comparison with it is false. Infinities need
    // no special case: they clamp to an end of the range.
    if (std::isnan(value)) value = minimum_;
    value_ = std::clamp(value, minimum_, maximum_);
    PlaceThumb();
}

void ScrollBar::SetValueNotify(float value) {
    SetValue(value);
    OnValueChanged();
}

void ScrollBar::OnValueChanged() { Fire(valueChangedHandlers, this); }

// --- the thumb and the layout ---

void ScrollBar::ComputeThumbSize() {
    trackLength_ = BarLength() - 2.0f * arrowSize_;
    const float range = maximum_ - minimum_;
    // The thumb takes the share of the track that the large change takes of the range. For a 64
    // long bar with 16 long arrows the track is 32; a range of 100 and a large change of 10 give
    // 3.2, which the next line raises to the minimum of 8.
    float length = range > 0.0f && largeChange_ > 0.0f ? trackLength_ / (range / largeChange_) : trackLength_;
    length = std::max(length, kMinThumbLength);
    if (orientation_ == kHorizontal) {
        thumbWidth_ = length;
        thumbHeight_ = height_;
    } else {
        thumbWidth_ = width_;
        thumbHeight_ = length;
    }
}

float ScrollBar::GetThumbOffset() const {
    const float range = maximum_ - minimum_;
    if (!(range > 0.0f)) return 0.0f;
    // Scales the value over the free track, which is the track less the thumb, so the thumb
    // touches the far arrow exactly at the maximum. With a 32 long track, an 8 long thumb and a
    // range of 0 to 100, value 50 gives 0.5 * 24 = 12.
    return (value_ - minimum_) / range * (BarLength() - 2.0f * arrowSize_ - GetThumbLength());
}

void ScrollBar::PlaceThumb() {
    const Math::Vector2D p = GetAbsolutePosition();
    const float offset = GetThumbOffset();
    if (orientation_ == kHorizontal) thumbOrigin_ = Math::Vector2D(p.x + offset + arrowSize_, p.y);
    else thumbOrigin_ = Math::Vector2D(p.x, p.y + height_ - arrowSize_ - offset - thumbHeight_);
}

// Recomputes every part's rectangle from the current position, size and value. It does not resize
// the thumb, so ComputeThumbSize must have run since the last change of range, large change or bar
// size.
void ScrollBar::Layout() {
    barPosition_ = GetAbsolutePosition();
    const float x = barPosition_.x, y = barPosition_.y, a = arrowSize_;
    trackLength_ = BarLength() - 2.0f * a;
    PlaceThumb();
    const bool enabled = IsEffectivelyEnabled();
    if (orientation_ != kHorizontal) {
        trackOrigin_ = Math::Vector2D(x, y + a);
        decrementArrowOrigin_ = Math::Vector2D(x, y + height_ - a);
        incrementArrowOrigin_ = Math::Vector2D(x, y);
        const float thumbTop = thumbOrigin_.y + thumbHeight_;
        decrementAreaOrigin_ = Math::Vector2D(x, thumbTop);
        decrementAreaLength_ = (y + height_ - a) - thumbTop;
        incrementAreaOrigin_ = Math::Vector2D(x, y + a);
        // A disabled bar shows no thumb, so this one area covers the whole track and Draw leaves
        // out the other one. The horizontal branch does the same with the decrement area.
        incrementAreaLength_ = enabled ? thumbOrigin_.y - (y + a) : trackLength_;
    } else {
        trackOrigin_ = Math::Vector2D(x + a, y);
        decrementArrowOrigin_ = Math::Vector2D(x, y);
        incrementArrowOrigin_ = Math::Vector2D(x + a + trackLength_, y);
        decrementAreaOrigin_ = Math::Vector2D(x + a, y);
        // For a bar at x 0, 64 long, with an 8 long thumb at 28, this gives 28 - 16 = 12; the
        // increment area starts at 36 and is 48 - 36 = 12 long.
        decrementAreaLength_ = enabled ? thumbOrigin_.x - (x + a) : trackLength_;
        incrementAreaOrigin_ = Math::Vector2D(thumbOrigin_.x + thumbWidth_, y);
        incrementAreaLength_ = (x + a + trackLength_) - (thumbOrigin_.x + thumbWidth_);
    }
}

// Reads the origins and lengths stored by the last Layout, so the result is only as fresh as that
// call. Arrows and areas always span the bar's full thickness.
NRectangle ScrollBar::GetPartRectangle(Part part) const {
    const bool horizontal = orientation_ == kHorizontal;
    const float across = Thickness();
    const auto along = [&](const Math::Vector2D& origin, float length) {
        return horizontal ? NRectangle(origin.x, origin.y, length, across) : NRectangle(origin.x, origin.y, across, length);
    };
    switch (part) {
        case kDecrementArrow: return along(decrementArrowOrigin_, arrowSize_);
        case kIncrementArrow: return along(incrementArrowOrigin_, arrowSize_);
        case kDecrementArea: return along(decrementAreaOrigin_, decrementAreaLength_);
        case kIncrementArea: return along(incrementAreaOrigin_, incrementAreaLength_);
        case kThumb: return NRectangle(thumbOrigin_.x, thumbOrigin_.y, thumbWidth_, thumbHeight_);
        default: return NRectangle();
    }
}

bool ScrollBar::MouseOverThumb() const {
    const Math::Vector2D m = MousePosition();
    return GetPartRectangle(kThumb).IsInside(m.x, m.y);
}

ScrollBar::Part ScrollBar::PartUnderMouse() const {
    if (!IsHovered()) return kPartCount;
    const Math::Vector2D m = MousePosition();
    // The thumb is left out because OnMouseDown tests it first. If two rectangles both accept a
    // point, the arrow wins over the area.
    for (Part part : {kDecrementArrow, kIncrementArrow, kDecrementArea, kIncrementArea})
        if (GetPartRectangle(part).IsInside(m.x, m.y)) return part;
    return kPartCount;
}

// Steps go through SetValueNotify, so handlers are called even when the value already sits at the
// end of the range and does not move.
void ScrollBar::StepPart(Part part) {
    switch (part) {
        case kDecrementArrow: SetValueNotify(value_ - smallChange_); break;
        case kIncrementArrow: SetValueNotify(value_ + smallChange_); break;
        case kDecrementArea: SetValueNotify(value_ - largeChange_); break;
        case kIncrementArea: SetValueNotify(value_ + largeChange_); break;
        default: break;
    }
}

// True when another modal form or another control's mouse capture has the input; the bar itself or
// its direct parent being the modal form does not count. It only affects which frame is shown, as
// the mouse handlers do not consult it.
bool ScrollBar::Blocked() const {
    const HUD* hud = HUD::GetInstance();
    if (!hud) return false;
    const Control* modal = hud->GetModalForm();
    const Control* captured = hud->GetCapturedControl();
    return (modal && modal != this && modal != parent_) || (captured && captured != this);
}

int ScrollBar::GetFrame(Part part) const {
    if (part < 0 || part >= kPartCount) return frameBase_;
    const FrameRow& row = kFrames[part];
    const bool area = part == kDecrementArea || part == kIncrementArea;
    const Math::Vector2D m = MousePosition();
    const bool inside = IsHovered() && GetPartRectangle(part).IsInside(m.x, m.y);
    int frame = row.otherwise;
    if (!IsEffectivelyEnabled()) frame = row.disabled;
    else if (Blocked() || (area && MouseOverThumb())) frame = row.blocked;
    else if (!area && dragging_) frame = row.dragging;
    else if (inside && LeftHeld()) frame = row.pressed;
    else if (inside) frame = row.hovered;
    // With a frame base of 20, a hovered thumb gives 20 + 18 = 38.
    return frameBase_ + frame;
}

// --- events ---

void ScrollBar::OnClick() {
    // This and the similar overrides below pass the event to Control only while the bar is
    // enabled, so a disabled bar drops it without any base handling.
    if (IsEffectivelyEnabled()) Control::OnClick();
}
void ScrollBar::OnSpareEvent() {
    if (IsEffectivelyEnabled()) Control::OnSpareEvent();
}
void ScrollBar::OnAfterClick() {
    if (IsEffectivelyEnabled()) Control::OnAfterClick();
}
void ScrollBar::OnAfterDoubleClick() {
    if (IsEffectivelyEnabled()) Control::OnAfterDoubleClick();
}
void ScrollBar::OnMouseEnter() {
    if (IsEffectivelyEnabled()) Control::OnMouseEnter();
}
void ScrollBar::OnMouseHover() {
    if (IsEffectivelyEnabled()) Control::OnMouseHover();
}
void ScrollBar::OnMouseLeave() {
    if (IsEffectivelyEnabled()) Control::OnMouseLeave();
}
void ScrollBar::OnMouseMove(const MouseEventArgs& args) {
    if (IsEffectivelyEnabled()) Control::OnMouseMove(args);
}

void ScrollBar::OnMouseDown(const MouseEventArgs& args) {
    if (!IsEffectivelyEnabled()) return;
    // The bar may have moved or changed since the last frame, so the rectangles are refreshed
    // before the hit tests.
    Layout();
    const Math::Vector2D m = MousePosition();
    if (MouseOverThumb() && IsHovered()) {
        dragging_ = true;
        dragAnchor_ = m;
        // The drag is measured from this value and the anchor, not from the previous frame.
        dragStartValue_ = value_;
        std::fill(std::begin(held_), std::end(held_), false);
    } else {
        dragAnchor_ = Math::Vector2D();
        dragging_ = false;
        dragStartValue_ = 0.0f;
        const Part part = PartUnderMouse();
        if (part != kPartCount) {
            StepPart(part);
            // The press has already made its first step; this flag only drives the repeats.
            // PartUnderMouse never returns the thumb, so the index stays within the four entries.
            held_[part] = true;
            // Starting at -0.5 and repeating at 0.05 puts the first repeat 0.55 s after the press.
            repeatTime_ = -kRepeatDelay;
        }
    }
    Control::OnMouseDown(args);
}

void ScrollBar::OnMouseUp(const MouseEventArgs& args) {
    if (!IsEffectivelyEnabled()) return;
    dragging_ = false;
    dragAnchor_ = Math::Vector2D();
    dragStartValue_ = 0.0f;
    // Releasing ends the repeats of every part, wherever the mouse is by then.
    std::fill(std::begin(held_), std::end(held_), false);
    repeatTime_ = 0.0f;
    Control::OnMouseUp(args);
}

void ScrollBar::GotFocus() {
    if (IsEffectivelyEnabled()) Control::GotFocus();
}

void ScrollBar::LostFocus() {
    if (IsEffectivelyEnabled()) Control::LostFocus();
}

// --- the frame ---

void ScrollBar::OnUpdate(float dt) {
    if (!IsEffectivelyVisible()) return;
    Layout();
    // Ends the repeat once the thumb arrives under the mouse, so holding the track pages up to the
    // pointer instead of running past it. This must come before the held flags are read below.
    if (MouseOverThumb()) {
        std::fill(std::begin(held_), std::end(held_), false);
        repeatTime_ = 0.0f;
    }
    const bool anyHeld = std::any_of(std::begin(held_), std::end(held_), [](bool h) { return h; });
    if (anyHeld) repeatTime_ += dt;
    if (dragging_) {
        const HUD* hud = HUD::GetInstance();
        const Input::MouseImp* mouse = hud ? hud->GetMouse() : nullptr;
        // A still mouse changes nothing, so leaving here avoids calling the handlers on every
        // frame of a drag.
        if (!mouse || !mouse->IsMoved()) return;
        const Math::Vector2D delta = MousePosition() - dragAnchor_;
        // The value grows towards smaller y on a vertical bar, hence the sign change.
        const float along = orientation_ == kHorizontal ? delta.x : -delta.y;
        const float free = BarLength() - 2.0f * arrowSize_ - GetThumbLength();
        // Converts mouse travel to value over the same free track that GetThumbOffset uses, so the
        // thumb keeps pace with the mouse. With 24 free and a range of 100, moving 12 adds 50.
        // Working from the start value avoids accumulated rounding, and returning to the anchor
        // restores the original value. If no track is free, the start value is kept.
        SetValueNotify(free > 0.0f ? dragStartValue_ + (maximum_ - minimum_) * (along / free) : dragStartValue_);
        return;
    }
    if (anyHeld && repeatTime_ >= kRepeatInterval) {
        for (int part = 0; part < 4; ++part)
            if (held_[part]) StepPart(static_cast<Part>(part));
        // The surplus time is dropped, so an update makes at most one step per held part: a dt of
        // 0.2 gives one repeat, not four.
        repeatTime_ = 0.0f;
    }
}

void ScrollBar::Draw(float) {
    Graphics* graphics = GetGraphics();
    // The first image stands for all five, because Initialise and Load both fill the whole array.
    if (!graphics || !IsEffectivelyVisible() || !images_[0]) return;
    graphics->Reset();
    Layout();
    NRectangle clip;
    if (!IntersectRectangles(clip, clippedRectangle_, clipRectangle_)) clip = NRectangle();
    const float d = depth_, o = GetEffectiveOpacity();
    const bool enabled = IsEffectivelyEnabled();
    const bool horizontal = orientation_ == kHorizontal;
    // Size, frame and position are all set anew on each draw, so nothing has to update the images
    // when the value or layout changes.
    const auto drawPart = [&](Part part, const Math::Vector2D& origin, float length, float depth) {
        GuiImage& image = *images_[part];
        image.SetDepth(depth);
        image.SetOpacity(o);
        if (part == kThumb) {
            image.SetWidth(thumbWidth_);
            image.SetHeight(thumbHeight_);
        } else if (horizontal) {
            image.SetWidth(length);
            image.SetHeight(height_);
        } else {
            image.SetWidth(width_);
            image.SetHeight(length);
        }
        image.SetState(GetFrame(part));
        image.SetPosition(origin);
        image.Draw(clip);
    };
    drawPart(kDecrementArrow, decrementArrowOrigin_, arrowSize_, d);
    if (horizontal) {
        // Areas shorter than one unit are skipped. The enabled test sits on the area that Layout
        // does not stretch when the bar is disabled; the vertical branch mirrors this, so the two
        // functions must change together.
        if (enabled && incrementAreaLength_ >= 1.0f) drawPart(kIncrementArea, incrementAreaOrigin_, incrementAreaLength_, d);
        if (decrementAreaLength_ >= 1.0f) drawPart(kDecrementArea, decrementAreaOrigin_, decrementAreaLength_, d);
    } else {
        if (incrementAreaLength_ >= 1.0f) drawPart(kIncrementArea, incrementAreaOrigin_, incrementAreaLength_, d);
        if (enabled && decrementAreaLength_ >= 1.0f) drawPart(kDecrementArea, decrementAreaOrigin_, decrementAreaLength_, d);
    }
    drawPart(kIncrementArrow, incrementArrowOrigin_, arrowSize_, d);
    // The small depth offsets here and for the icons keep overlapping pieces from sharing one
    // depth.
    if (enabled) drawPart(kThumb, thumbOrigin_, GetThumbLength(), d + 0.001f);

    graphics->SetOpacity(o);
    graphics->SetDepth(d + 0.01f);
    graphics->SetSmooth(true);
    graphics->SetColor(modulationColor_);
    graphics->SetClip(clip);
    const Core::RefPtr<Renderer::ITexture>& decrement = enabled ? decrementIcon_ : decrementIconDisabled_;
    const Core::RefPtr<Renderer::ITexture>& increment = enabled ? incrementIcon_ : incrementIconDisabled_;
    float side = std::min(Thickness(), arrowSize_);
    // The enabled decrement icon's width limits both icons in both states, so they keep one size
    // when the bar is disabled.
    if (decrementIcon_) side = std::min(side, static_cast<float>(decrementIcon_->GetWidth()));
    const auto drawIcon = [&](ImageRenderContext& context, const Core::RefPtr<Renderer::ITexture>& texture,
                              const Math::Vector2D& arrow) {
        const float w = horizontal ? arrowSize_ : Thickness();
        const float h = horizontal ? Thickness() : arrowSize_;
        // Centres a square icon in the arrow. On a horizontal bar 20 thick with 16 long arrows, a
        // 12 wide icon is inset by 2 along the bar and 4 across it.
        graphics->DrawImageInto(context, TRectangle(arrow.x + (w - side) * 0.5f, arrow.y + (h - side) * 0.5f, side, side),
                                texture);
    };
    if (decrementIconContext_ && incrementIconContext_) {
        drawIcon(*decrementIconContext_, decrement, decrementArrowOrigin_);
        graphics->QueueImage(decrementIconContext_);
        drawIcon(*incrementIconContext_, increment, incrementArrowOrigin_);
        graphics->QueueImage(incrementIconContext_);
    }
    // The graphics object is not the bar's own, so smoothing is switched off again for whatever is
    // drawn next.
    graphics->SetSmooth(false);
}

void ScrollBar::UpdatePositionValue() {
    barPosition_ = GetAbsolutePosition();
    // Only the thumb follows at once; the arrow and area origins catch up at the next Layout.
    PlaceThumb();
    Control::UpdatePositionValue();
}

void ScrollBar::StampDepth() {
    // The bar takes its depth from the parent here, half a unit on, which is far more than the
    // offsets Draw adds for the thumb and icons.
    if (focusToParent_ && parent_) depth_ = parent_->GetDepth() + 0.5f;
    else Control::StampDepth();
}

void ScrollBar::SetVisibleValue(bool visible) {
    Control::SetVisibleValue(visible);
    for (const Core::RefPtr<GuiImage>& image : images_)
        if (image) image->SetVisible(visible);
}

void ScrollBar::SetModulationColorValue(const Math::Color& color) {
    Control::SetModulationColorValue(color);
    for (const Core::RefPtr<GuiImage>& image : images_)
        if (image) image->SetModulationColor(color);
}

void ScrollBar::OnResize() {
    // The length must be renewed before PlaceThumb uses it, and both are done before the base
    // class handles the resize.
    ComputeThumbSize();
    PlaceThumb();
    Control::OnResize();
}

void ScrollBar::ApplySkin() {
    const Core::String path = GetSkinPathFromName(skinName_);
    // Rebuild works from the existing image, so a null one stays null. The arrow icons do not
    // depend on the skin and are left alone.
    for (Core::RefPtr<GuiImage>& image : images_)
        if (image) image = GuiImage::Rebuild(*image, path);
}

// --- the record ---

void ScrollBar::Save(Core::File& file) {
    // The order of writes is the record's format, and Load reads by position: eight points, five
    // images, two integers, thirteen floats, then five flags. Any change here needs the same
    // change there.
    Control::Save(file);
    WriteRectangle(file, clipRectangle_);
    for (const Math::Vector2D* p : {&dragAnchor_, &barPosition_, &decrementAreaOrigin_, &incrementAreaOrigin_,
                                    &decrementArrowOrigin_, &incrementArrowOrigin_, &thumbOrigin_, &trackOrigin_})
        WritePoint(file, *p);
    for (const Core::RefPtr<GuiImage>& image : images_) file.WriteObject(image.Get());
    file.WriteI32(orientation_);
    file.WriteI32(frameBase_);
    for (float value : {minimum_, maximum_, value_, smallChange_, largeChange_, dragStartValue_, arrowSize_, trackLength_,
                        decrementAreaLength_, incrementAreaLength_, thumbWidth_, thumbHeight_, repeatTime_})
        file.WriteF32(value);
    file.WriteBool(dragging_);
    for (bool held : held_) file.WriteBool(held);
}

void ScrollBar::Load(Core::File& file) {
    Control::Load(file);
    if (file.Fail()) return;
    // Everything is read into locals and checked before the first assignment, so a bad record
    // leaves the bar's own fields as they were. The base class part has already been loaded by
    // then.
    NRectangle clip;
    ReadRectangle(file, clip);
    Math::Vector2D points[8];
    for (Math::Vector2D& p : points) ReadPoint(file, p);
    Core::RefPtr<GuiImage> images[kPartCount];
    for (Core::RefPtr<GuiImage>& image : images) image = Core::RefPtr<GuiImage>(Core::ReadObjectAs<GuiImage>(file));
    std::int32_t orientation = 0, frameBase = 0;
    file.ReadI32(orientation);
    file.ReadI32(frameBase);
    float values[13] = {};
    for (float& value : values) file.ReadF32(value);
    bool dragging = false, held[4] = {};
    file.ReadBool(dragging);
    for (bool& h : held) file.ReadBool(h);
    if (file.Fail()) return;

    // The upper limit on the frame base leaves ample room to add a frame number without integer
    // overflow.
    bool sound = (orientation == kHorizontal || orientation == kVertical) && frameBase >= 0 && frameBase <= 1 << 20;
    for (const Core::RefPtr<GuiImage>& image : images) sound = sound && image;
    for (float value : values) sound = sound && std::isfinite(value);
    for (const Math::Vector2D& p : points) sound = sound && std::isfinite(p.x) && std::isfinite(p.y);
    sound = sound && std::isfinite(clip.GetX()) && std::isfinite(clip.GetY()) && std::isfinite(clip.GetWidth()) &&
            std::isfinite(clip.GetHeight());
    // The range must be ordered and hold the value; the changes must be positive.
    sound = sound && values[1] > values[0] && values[2] >= values[0] && values[2] <= values[1] && values[3] > 0.0f &&
            values[4] > 0.0f;
    if (!sound) {
        // Marks the file as failed, so a record that reads completely but breaks the rules is
        // reported in the same way as a short one.
        file.SetFailed();
        return;
    }
    clipRectangle_ = clip;
    dragAnchor_ = points[0];
    barPosition_ = points[1];
    decrementAreaOrigin_ = points[2];
    incrementAreaOrigin_ = points[3];
    decrementArrowOrigin_ = points[4];
    incrementArrowOrigin_ = points[5];
    thumbOrigin_ = points[6];
    trackOrigin_ = points[7];
    for (int i = 0; i < kPartCount; ++i) images_[i] = images[i];
    orientation_ = orientation;
    frameBase_ = frameBase;
    // The indices follow the order of the float list in Save.
    minimum_ = values[0];
    maximum_ = values[1];
    value_ = values[2];
    smallChange_ = values[3];
    largeChange_ = values[4];
    dragStartValue_ = values[5];
    arrowSize_ = values[6];
    trackLength_ = values[7];
    decrementAreaLength_ = values[8];
    incrementAreaLength_ = values[9];
    thumbWidth_ = values[10];
    thumbHeight_ = values[11];
    repeatTime_ = values[12];
    dragging_ = dragging;
    std::copy(std::begin(held), std::end(held), std::begin(held_));
    // Must come after orientation_ is assigned, since that decides which arrow icons are loaded.
    LoadIcons();
}

// --- script methods ---

namespace {

bool NumberArgument(lua_State* L, float& value) {
    // The bar arrives separately as self, so argument 1 is the number. With no argument the
    // setters below do nothing.
    if (lua_gettop(L) < 1) return false;
    value = LuaMethodArgs::Number(L, 1);
    return true;
}

}  // namespace

int ScrollBarScript::LuaSetSmallChange(ScrollBar& self, lua_State* L) {
    float v = 0.0f;
    if (NumberArgument(L, v)) self.SetSmallChange(v);
    return 0;
}
int ScrollBarScript::LuaSetLargeChange(ScrollBar& self, lua_State* L) {
    float v = 0.0f;
    if (NumberArgument(L, v)) self.SetLargeChange(v);
    return 0;
}
int ScrollBarScript::LuaSetMinimum(ScrollBar& self, lua_State* L) {
    float v = 0.0f;
    if (NumberArgument(L, v)) self.SetMinimum(v);
    return 0;
}
int ScrollBarScript::LuaSetMaximum(ScrollBar& self, lua_State* L) {
    float v = 0.0f;
    if (NumberArgument(L, v)) self.SetMaximum(v);
    return 0;
}
int ScrollBarScript::LuaSetValue(ScrollBar& self, lua_State* L) {
    float v = 0.0f;
    // Unlike the range and change setters, this one calls the value-changed handlers, so a handler
    // that sets the value from script calls itself again.
    if (NumberArgument(L, v)) self.SetValueNotify(v);
    return 0;
}
int ScrollBarScript::LuaGetSmallChange(ScrollBar& self, lua_State* L) {
    // The getters push one number and return 1, the count of results Lua should take from the
    // stack.
    lua_pushnumber(L, self.smallChange_);
    return 1;
}
int ScrollBarScript::LuaGetLargeChange(ScrollBar& self, lua_State* L) {
    lua_pushnumber(L, self.largeChange_);
    return 1;
}
int ScrollBarScript::LuaGetMinimum(ScrollBar& self, lua_State* L) {
    lua_pushnumber(L, self.minimum_);
    return 1;
}
int ScrollBarScript::LuaGetMaximum(ScrollBar& self, lua_State* L) {
    lua_pushnumber(L, self.maximum_);
    return 1;
}
int ScrollBarScript::LuaGetValue(ScrollBar& self, lua_State* L) {
    lua_pushnumber(L, self.value_);
    return 1;
}

}  // namespace GUI
