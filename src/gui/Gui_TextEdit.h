#pragma once
// The multi-line text editor: many lines in a skinned frame, a horizontal scroll bar along the
// bottom and a vertical one along the right that become usable when the text overflows, a
// blinking caret at the end of the current line, Enter to open a new line, Backspace, and a
// script call that loads a text file from the resources into it. Editing happens only at the end
// of the current line.
//
// Enter appends a line at the end and makes it the current line, so typing always continues on
// the line Enter opened. The current line always names a line of the text breaker.
#include <cstdint>

#include "core/Core_File.h"
#include "gui/Gui_Caret.h"
#include "gui/Gui_Control.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_ScrollBar.h"
#include "gui/Gui_TextBreaker.h"

namespace GUI {

class TextEdit : public Control {
    friend struct TextEditScript;   // its script methods
public:
    static constexpr float kBarSize = 16.0f;
    // SetTextFromFile reads no larger file.
    static constexpr std::uint64_t kMaxFileBytes = 4u << 20;

    TextEdit();
    // A script's TextEdit.new(): the same parts as the default constructor.
    explicit TextEdit(lua_State* L);
    ~TextEdit() override;

    static Core::Object* Create();
    const char* GetClassName() const override { return "GUI::TextEdit"; }
    std::size_t GetSize() const override { return sizeof(TextEdit); }

    // The control record, the text breaker's, four floats, the caret, a reserved 32-bit value, the
    // two scroll bars and the skin image. All or nothing; the bars must be children of the editor.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    void SetTextValue(const Core::String& text) override;
    Core::String GetTextValue() const override;
    // `path` names a file inside the resources folder: either relative to it or a full path that
    // starts with it, with no ".." part. A file that is missing, not inside, or larger than
    // kMaxFileBytes leaves the text as it is; false then.
    bool SetTextFromFile(const Core::String& path);

    TextBreaker& GetTextBreaker() { return breaker_; }
    const Core::RefPtr<Caret>& GetCaret() const { return caret_; }
    const Core::RefPtr<ScrollBar>& GetHorizontalBar() const { return horizontalBar_; }
    const Core::RefPtr<ScrollBar>& GetVerticalBar() const { return verticalBar_; }
    float GetHorizontalOffset() const;
    float GetVerticalOffset() const;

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
    float CurrentLineWidth() const;
    void PlaceCaret();
    void ScrollToCaret();
    void UpdateTextRectangles();
    void UpdateScrollBars();
    float HorizontalBarSpace() const { return horizontalBar_ && horizontalBar_->IsVisible() ? kBarSize : 0.0f; }
    float VerticalBarSpace() const { return verticalBar_ && verticalBar_->IsVisible() ? kBarSize : 0.0f; }

    mutable TextBreaker breaker_;
    float repeatTime_ = 0.0f;
    float holdTime_ = 0.0f;
    float widthCopy_ = 0.0f, heightCopy_ = 0.0f;
    Core::RefPtr<Caret> caret_;
    std::uint32_t reserved_ = 0;
    Core::RefPtr<ScrollBar> horizontalBar_;
    Core::RefPtr<ScrollBar> verticalBar_;
    Core::RefPtr<GuiImage> skinImage_;
};

}  // namespace GUI
