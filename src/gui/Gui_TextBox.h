#pragma once
// The single-line text input: its text in a skinned frame, typed characters taken while it is the
// HUD's active control and has the focus, Backspace, a held key repeating after half a second,
// the text scrolled sideways so that its end stays in view, a blinking caret at the end and the
// edit cursor while the mouse is over it. Editing happens only at the end of the current line: no
// caret movement, selection or clipboard.
//
// The current line always names a line of the text breaker (it is clamped whenever the lines
// change), so no key ever edits a line that is not there.
#include <cstdint>

#include "core/Core_File.h"
#include "gui/Gui_Caret.h"
#include "gui/Gui_Control.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_TextBreaker.h"

namespace GUI {

class TextBox : public Control {
    friend struct TextBoxScript;   // its script methods
public:
    TextBox();
    // A script's TextBox.new(): the same parts as the default constructor.
    explicit TextBox(lua_State* L);
    ~TextBox() override;

    static Core::Object* Create();
    const char* GetClassName() const override { return "GUI::TextBox"; }
    std::size_t GetSize() const override { return sizeof(TextBox); }

    // The control record, the text breaker's, six floats, the caret and the skin image. All or
    // nothing: the caret and the skin image must be there and of their classes.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    void SetTextValue(const Core::String& text) override;
    Core::String GetTextValue() const override;
    // Stored only between 0 and the control's width.
    void SetTextWidthLimit(float limit);
    float GetTextWidthLimit() const { return textWidthLimit_; }
    float GetScrollOffset() const { return scrollOffset_; }
    TextBreaker& GetTextBreaker() { return breaker_; }
    const Core::RefPtr<Caret>& GetCaret() const { return caret_; }
    const Core::RefPtr<GuiImage>& GetSkinImage() const { return skinImage_; }

    void OnResize() override;
    void ApplySkin() override;
    void OnFontChanged() override;
    void OnUpdate(float dt) override;
    void Draw(float dt) override;
    void UpdatePositionValue() override;
    void GotFocus() override;

private:
    void Build();
    void HandleKey(int key);
    float TextWidth() const;
    void PlaceCaret();
    void ScrollToCaret();
    void UpdateTextRectangles();

    // mutable: GetText rebuilds the joined text in the breaker.
    mutable TextBreaker breaker_;
    float scrollOffset_ = 0.0f;
    float textWidthLimit_ = 0.0f;
    float repeatTime_ = 0.0f;
    float holdTime_ = 0.0f;
    float widthCopy_ = 0.0f, heightCopy_ = 0.0f;
    Core::RefPtr<Caret> caret_;
    Core::RefPtr<GuiImage> skinImage_;
};

}  // namespace GUI
