#pragma once
// One line of text that sizes the control to itself (the font's line height high, the measured
// text wide), optionally on a skinned background (drawn only with show only text clear). No input,
// no tab stop. A disabled label draws its text in the disabled grey.
#include "gui/Gui_Control.h"
#include "gui/Gui_GuiImage.h"
#include "script/Lua_Binding.h"

namespace GUI {

class Label : public Control {
    friend struct LabelScript;   // its script methods
public:
    // 64 x 64 at (0, 0), the default label skin, show only text, the default font (which sizes it).
    Label();
    // A script's Label.new: the same label; with a point as argument 1, placed there.
    explicit Label(lua_State* L);
    ~Label() override;

    static Core::Object* Create();
    const char* GetClassName() const override { return "GUI::Label"; }
    std::size_t GetSize() const override { return sizeof(Label); }

    // The control record, a reserved reference (always null), the skin image, show only text.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    const Core::RefPtr<GuiImage>& GetSkinImage() const { return skinImage_; }
    void SetShowOnlyText(bool value) { showOnlyText_ = value; }
    bool GetShowOnlyText() const { return showOnlyText_; }

    // Stores the text, then the label takes the text's size.
    void SetTextValue(const Core::String& text) override;
    void OnFontChanged() override;
    void OnResize() override;
    void ApplySkin() override;
    void Draw(float dt) override;
    void UpdatePositionValue() override { Control::UpdatePositionValue(); }

private:
    void FitText();

    Core::RefPtr<Core::Object> reserved_;
    Core::RefPtr<GuiImage> skinImage_;
    bool showOnlyText_ = true;
};

}  // namespace GUI

template <>
const char* const LuaBinding<GUI::Label>::className;
template <>
const MethodRecord<GUI::Label> LuaBinding<GUI::Label>::methods[];
template <>
const LuaTableBase LuaBinding<GUI::Label>::tableBase;
