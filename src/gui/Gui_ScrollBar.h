#pragma once
// A horizontal (orientation 0) or vertical (1) bar holding a value between a minimum and a
// maximum: a decrement arrow at one end (left, or top), an increment arrow at the other, the
// track between them and a thumb whose length shows the large change against the range.
// Clicking an arrow steps by the small change, clicking the track beside the thumb by the large
// change; holding either steps again 0.55 s after the press and then every 0.05 s; dragging the
// thumb sets the value continuously. Every change by the user or by SetValueNotify raises the
// value-changed event.
//
// The range always has maximum > minimum, so the thumb's size and place never divide by zero;
// the value stays inside the range.
//
// Skin frames: each of the five parts shows one frame of the bar's skin; a frame base is added to
// every index, so a skin that holds other controls' frames first can carry the bar's from there.
#include <cstdint>

#include "core/Core_File.h"
#include "gui/Gui_Control.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_ImageRenderContext.h"
#include "renderer/Renderer_ITexture.h"

namespace GUI {

class ScrollBar : public Control {
    friend struct ScrollBarScript;   // its script methods
public:
    static constexpr float kArrowSize = 16.0f;
    static constexpr float kMinThumbLength = 8.0f;
    // The first repeat comes this long after the press (the repeat time starts below zero).
    static constexpr float kRepeatDelay = 0.5f;
    static constexpr float kRepeatInterval = 0.05f;
    enum Orientation : std::int32_t { kHorizontal = 0, kVertical = 1 };
    enum Part { kDecrementArrow, kIncrementArrow, kDecrementArea, kIncrementArea, kThumb, kPartCount };

    // A horizontal bar.
    ScrollBar();
    explicit ScrollBar(std::int32_t orientation);
    // A script's ScrollBar.new(orientation): 1 gives a vertical bar, anything else a horizontal one.
    explicit ScrollBar(lua_State* L);
    ~ScrollBar() override;

    static Core::Object* Create();
    const char* GetClassName() const override { return "GUI::ScrollBar"; }
    std::size_t GetSize() const override { return sizeof(ScrollBar); }

    // Loading is all or nothing: the five images must be skin images, the orientation 0 or 1,
    // the frame base not negative, the range ordered and every value finite and inside it.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // v < 0 becomes 0; a minimum at or above the maximum is refused. The changes are lowered to
    // the range.
    void SetMinimum(float value);
    // v <= 0 becomes 1; a maximum at or below the minimum is refused.
    void SetMaximum(float value);
    // v <= 0 becomes 1, then kept at most the large change and the range.
    void SetSmallChange(float value);
    // v <= 0 becomes 1, then kept at least the small change and at most the range.
    void SetLargeChange(float value);
    // Clamped to the range; places the thumb. No event.
    void SetValue(float value);
    // SetValue, then the value-changed event.
    void SetValueNotify(float value);
    void SetFrameBase(std::int32_t base) { frameBase_ = base; }
    void SetClipRectangle(const NRectangle& clip) { clipRectangle_ = clip; }

    float GetMinimum() const { return minimum_; }
    float GetMaximum() const { return maximum_; }
    float GetValue() const { return value_; }
    float GetSmallChange() const { return smallChange_; }
    float GetLargeChange() const { return largeChange_; }
    std::int32_t GetOrientation() const { return orientation_; }
    std::int32_t GetFrameBase() const { return frameBase_; }
    float GetTrackLength() const { return trackLength_; }
    // The thumb's length along the bar.
    float GetThumbLength() const { return orientation_ == kHorizontal ? thumbWidth_ : thumbHeight_; }
    // The thumb's distance from the track's start (the decrement arrow's side).
    float GetThumbOffset() const;
    const Math::Vector2D& GetThumbOrigin() const { return thumbOrigin_; }
    bool IsDragging() const { return dragging_; }
    float GetRepeatTime() const { return repeatTime_; }
    const Core::RefPtr<GuiImage>& GetImage(Part part) const { return images_[part]; }
    // The frame each part would show now (frame base included).
    int GetFrame(Part part) const;
    // The part's rectangle as laid out now.
    NRectangle GetPartRectangle(Part part) const;

    // Calls every value-changed handler with the bar, in order.
    virtual void OnValueChanged();
    EventList valueChangedHandlers;

    // --- overrides ---
    void SetVisibleValue(bool visible) override;
    void SetModulationColorValue(const Math::Color& color) override;
    void OnClick() override;
    void OnSpareEvent() override;
    void OnAfterClick() override;
    void OnAfterDoubleClick() override;
    void OnMouseEnter() override;
    void OnMouseHover() override;
    void OnMouseLeave() override;
    void OnMouseMove(const MouseEventArgs& args) override;
    void OnMouseDown(const MouseEventArgs& args) override;
    void OnMouseUp(const MouseEventArgs& args) override;
    void OnResize() override;
    void ApplySkin() override;
    void OnUpdate(float dt) override;
    void Draw(float dt) override;
    void UpdatePositionValue() override;
    void StampDepth() override;
    void GotFocus() override;
    void LostFocus() override;

private:
    void Initialise(std::int32_t orientation);
    void LoadIcons();
    float BarLength() const { return orientation_ == kHorizontal ? width_ : height_; }
    float Thickness() const { return orientation_ == kHorizontal ? height_ : width_; }
    void ComputeThumbSize();
    void PlaceThumb();
    void Layout();
    void LimitChanges();
    // The part under the mouse (each test also needs the bar hovered), or kPartCount.
    Part PartUnderMouse() const;
    void StepPart(Part part);
    bool Blocked() const;
    bool MouseOverThumb() const;

    NRectangle clipRectangle_;
    Math::Vector2D dragAnchor_;
    Math::Vector2D barPosition_;
    Math::Vector2D decrementAreaOrigin_, incrementAreaOrigin_;
    Math::Vector2D decrementArrowOrigin_, incrementArrowOrigin_;
    Math::Vector2D thumbOrigin_;
    Math::Vector2D trackOrigin_;
    Core::RefPtr<GuiImage> images_[kPartCount];
    std::int32_t orientation_ = kHorizontal;
    std::int32_t frameBase_ = 0;
    float minimum_ = 0.0f;
    float maximum_ = 100.0f;
    float value_ = 0.0f;
    float smallChange_ = 1.0f;
    float largeChange_ = 10.0f;
    float dragStartValue_ = 0.0f;
    float arrowSize_ = kArrowSize;
    float trackLength_ = 0.0f;
    float decrementAreaLength_ = 0.0f, incrementAreaLength_ = 0.0f;
    float thumbWidth_ = 0.0f, thumbHeight_ = 0.0f;
    float repeatTime_ = 0.0f;
    bool dragging_ = false;
    bool held_[4] = {false, false, false, false};  // the two arrows, then the two areas
    Core::RefPtr<ImageRenderContext> decrementIconContext_, incrementIconContext_;
    Core::RefPtr<Renderer::ITexture> decrementIcon_, incrementIcon_, decrementIconDisabled_, incrementIconDisabled_;
};

}  // namespace GUI
