#pragma once
// The top-level window of the GUI: a caption bar and three borders drawn from the form skin
// (states 0 caption, 1 left, 2 right, 3 bottom), a picture stretched over the client area, the
// caption text, a close button (the form's first child, states 4, 5, 6 of the same skin), dragging
// by the caption, a modal mode and an attention blink.
//
// Children are placed relative to the client area's bottom-left corner (left border, bottom
// border). While the form is the HUD's modal form only it and its direct children get mouse
// events; a press elsewhere makes it blink between its two colours every 0.1 s for 0.8 s of frames
// in which it is the active form.
//
// Generated forms: a class derived from this one sets its look, builds and adds its children, then
// calls RunFormScript with its script file and "Initialize_" + its class name; the script's
// function receives the children, without the close button, in the order they were added.
#include <cstdint>

#include "gui/Gui_Button.h"
#include "gui/Gui_Control.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_ImageRenderContext.h"
#include "renderer/Renderer_ITexture.h"
#include "script/Lua_Binding.h"

namespace GUI {

class Form : public Control {
    friend struct FormScript;   // its script methods
public:
    // 256 x 256 at (0, 0) with the default form skin, the close button and the grey picture;
    // only the plain fields while the HUD is loading.
    Form();
    ~Form() override;

    static Core::Object* Create();
    const char* GetClassName() const override { return "GUI::Form"; }
    std::size_t GetSize() const override { return sizeof(Form); }

    // The control record, the four frame images and the close button, the picture path (as saved
    // files hold content paths, ToSavedResourcePath), the flags, timers, border sizes, inactive
    // colour and drag state. Loading fails the file unless the close button is a button among the
    // children, the images are skin images and the picture path lies in the install's Resources
    // (or is empty).
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // --- look and layout ---
    void SetCaptionHeightValue(float value);
    void SetBottomBorderHeightValue(float value);
    void SetLeftBorderWidthValue(float value);
    void SetRightBorderWidthValue(float value);
    float GetCaptionHeight() const { return captionHeight_; }
    float GetBottomBorderHeight() const { return bottomBorderHeight_; }
    float GetLeftBorderWidth() const { return leftBorderWidth_; }
    float GetRightBorderWidth() const { return rightBorderWidth_; }
    void SetShowOnlyControlsValue(bool value);
    bool GetShowOnlyControls() const { return showOnlyControls_; }
    void SetCloseButtonVisibleValue(bool value);
    bool GetCloseButtonVisible() const { return closeButtonVisible_; }
    // A full path; a texture the cache cannot load leaves the picture empty.
    void SetPictureValue(const Core::String& path);
    const Core::String& GetPicture() const { return picturePath_; }
    void SetInactiveModulationColorValue(const Math::Color& color) { inactiveModulationColor_ = color; }
    const Math::Color& GetInactiveModulationColor() const { return inactiveModulationColor_; }

    const Core::RefPtr<Button>& GetCloseButton() const { return closeButton_; }
    const Core::RefPtr<GuiImage>& GetCaptionImage() const { return captionImage_; }
    const Core::RefPtr<GuiImage>& GetBottomImage() const { return bottomImage_; }
    const Core::RefPtr<GuiImage>& GetLeftImage() const { return leftImage_; }
    const Core::RefPtr<GuiImage>& GetRightImage() const { return rightImage_; }
    const Core::RefPtr<Renderer::ITexture>& GetPictureTexture() const { return pictureTexture_; }
    const Core::RefPtr<ImageRenderContext>& GetPictureContext() const { return pictureContext_; }
    // The colour the frame was last drawn in.
    const Math::Color& GetFrameColor() const { return frameColor_; }

    // --- behaviour ---
    void SetModal(bool modal);
    bool IsModal() const { return modal_; }
    bool IsBlinking() const { return blinking_; }
    bool IsDragging() const { return dragging_; }
    // OnClosing, then the form is queued for destruction at the end of the HUD's update.
    void Close();
    // Whether the mouse lies on the caption strip (cut by a parent's clipped client rectangle).
    bool IsOverCaption() const;

    // Calls the global `functionName` of the main script state with every child but the close
    // button, loading `fileName` from the scripts folder first when the function does not exist
    // yet. A load or call error is written to the error output and answers false; the form stays
    // as it was built. The script stack is left as it was found.
    bool RunFormScript(const char* fileName, const char* functionName);

    virtual void OnClosing() {}
    void OnOpened() override {}
    void AlertBlink() override;

    void SetPositionValue(const Math::Vector2D& position) override;
    void SetVisibleValue(bool visible) override;
    void OnMouseUp(const MouseEventArgs& args) override;
    void OnMouseDown(const MouseEventArgs& args) override;
    void OnResize() override;
    void ApplySkin() override;
    void OnUpdate(float dt) override;
    void Draw(float dt) override;
    Math::Vector2D GetClientOffset() const override { return Math::Vector2D(leftBorderWidth_, bottomBorderHeight_); }
    void UpdatePositionValue() override;
    void OnOpacityChanged() override;
    void LostFocus() override;
    void UpdateClientRectangle() override;

private:
    void OnCloseButtonClick(Control* sender);
    void PlaceBorderImages();
    void LayoutBorders();
    void SizeCloseButton();
    void PlaceCloseButton();
    void Relayout();
    void ApplyCloseButtonRule();
    float SideHeight() const { return height_ - captionHeight_ - bottomBorderHeight_; }

    Core::RefPtr<GuiImage> captionImage_, bottomImage_, leftImage_, rightImage_;
    Core::RefPtr<Button> closeButton_;
    Core::String picturePath_;
    Core::RefPtr<ImageRenderContext> pictureContext_;
    Core::RefPtr<Renderer::ITexture> pictureTexture_;
    bool closeButtonVisible_ = true;
    bool showOnlyControls_ = false;
    bool blinking_ = false;
    bool blinkPhase_ = true;
    bool modal_ = false;
    float blinkTimer_ = 0.0f;
    float blinkTotal_ = 0.0f;
    float captionHeight_ = 32.0f;
    float bottomBorderHeight_ = 8.0f;
    float leftBorderWidth_ = 8.0f;
    float rightBorderWidth_ = 8.0f;
    Math::Color inactiveModulationColor_{0.0f, 0.0f, 0.0f, 1.0f};
    bool dragging_ = false;
    Math::Vector2D dragOffset_;
    Math::Color frameColor_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace GUI

template <>
const char* const LuaBinding<GUI::Form>::className;
template <>
const MethodRecord<GUI::Form> LuaBinding<GUI::Form>::methods[];
template <>
const LuaTableBase LuaBinding<GUI::Form>::tableBase;
template <>
GUI::Form* LuaConstruct<GUI::Form>(lua_State* L);
