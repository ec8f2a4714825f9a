#pragma once
// A push button: one skin image whose state follows the button's visual state, with the text
// centred on the image's centre piece. Clicks are reported through the control's click events.
//
// Visual states: normal --enter--> hover --down--> pressed --up--> hover --leave--> normal (or
// focused while the button has the focus); focus gives focused, losing it normal; disabling gives
// disabled, enabling normal. A disabled button ignores every event but the double click.
// `skinStates` maps each visual state to the skin state drawn (the form's close button uses
// states 4, 5, 6, 4, 4 of the form skin).
//
// A button that is part of a composite control (focusToParent set, as the combo box's drop-down
// button) also draws the drop-down arrow, square and centred, never larger than the arrow image.
#include <cstdint>

#include "gui/Gui_Control.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_ImageRenderContext.h"
#include "renderer/Renderer_ITexture.h"
#include "script/Lua_Binding.h"

namespace GUI {

class Button : public Control {
public:
    enum VisualState : std::int32_t { kNormal = 0, kPressed = 1, kHover = 2, kDisabled = 3, kFocused = 4 };
    static constexpr int kVisualStates = 5;

    // 64 x 64 at (0, 0); unless the HUD is loading: the default button skin (75 x 25 image), the
    // default font, the arrow overlays.
    Button();
    // A script's Button.new: the same button; with a point and a size table, placed and sized.
    explicit Button(lua_State* L);
    ~Button() override;

    static Core::Object* Create();
    const char* GetClassName() const override { return "GUI::Button"; }
    std::size_t GetSize() const override { return sizeof(Button); }

    // The control record, the five skin states, the visual state and the skin image. Loading
    // fails the file on a visual state outside 0 ... 4 or a skin image of another class.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    std::int32_t GetVisualState() const { return visualState_; }
    std::int32_t GetSkinState(int visualState) const;
    void SetSkinState(int visualState, std::int32_t skinState);
    void SetNormalSkinState(std::int32_t state) { SetSkinState(kNormal, state); }
    void SetPressedSkinState(std::int32_t state) { SetSkinState(kPressed, state); }
    void SetHoverSkinState(std::int32_t state) { SetSkinState(kHover, state); }
    void SetDisabledSkinState(std::int32_t state) { SetSkinState(kDisabled, state); }
    void SetFocusedSkinState(std::int32_t state) { SetSkinState(kFocused, state); }
    const Core::RefPtr<GuiImage>& GetSkinImage() const { return skinImage_; }
    const Core::RefPtr<ImageRenderContext>& GetArrowContext() const { return arrowContext_; }

    void ApplyVisualState();
    // After the state map changed: the state, then the image re-laid out.
    void RefreshSkinImage();

    void SetPositionValue(const Math::Vector2D& position) override;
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
    void OnMouseUp(const MouseEventArgs& args) override;
    void OnMouseDown(const MouseEventArgs& args) override;
    void OnResize() override;
    void ApplySkin() override;
    void Draw(float dt) override;
    void UpdatePositionValue() override;
    void OnEnabledChanged() override;
    void OnOpacityChanged() override;
    void GotFocus() override;
    void LostFocus() override;

private:
    void BuildParts();
    void LoadArrows();
    void PlaceSkinImage();

    std::int32_t skinStates_[kVisualStates] = {0, 1, 2, 4, 3};
    std::int32_t visualState_ = kNormal;
    Core::RefPtr<GuiImage> skinImage_;
    Core::RefPtr<ImageRenderContext> arrowContext_;
    Core::RefPtr<Renderer::ITexture> arrowTexture_;
    Core::RefPtr<Renderer::ITexture> arrowDisabledTexture_;
};

// The grey of disabled text: (172, 168, 153) / 255.
Math::Color DisabledTextColor();

}  // namespace GUI

template <>
const char* const LuaBinding<GUI::Button>::className;
template <>
const MethodRecord<GUI::Button> LuaBinding<GUI::Button>::methods[];
template <>
const LuaTableBase LuaBinding<GUI::Button>::tableBase;
