#pragma once
// A frame around child controls whose top edge is interrupted by the caption (the control's text):
// the body image (skin state 0) is the frame below the caption line, the title image (state 1)
// continues the top edge from 4 pixels right of the caption. No input, no tab stop.
#include "gui/Gui_Control.h"
#include "gui/Gui_GuiImage.h"
#include "script/Lua_Binding.h"

namespace GUI {

class GroupBox : public Control {
    friend struct GroupBoxScript;   // its script methods
public:
    // 64 x 64 at (0, 0), the default group box skin, the default font.
    GroupBox();
    // A script's GroupBox.new: the same box; with a point and a size table, placed and sized.
    explicit GroupBox(lua_State* L);
    ~GroupBox() override;

    static Core::Object* Create();
    const char* GetClassName() const override { return "GUI::GroupBox"; }
    std::size_t GetSize() const override { return sizeof(GroupBox); }

    // The control record and the two images; show only controls is not saved (a loaded box
    // starts with it clear).
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    const Core::RefPtr<GuiImage>& GetBodyImage() const { return bodyImage_; }
    const Core::RefPtr<GuiImage>& GetTitleImage() const { return titleImage_; }
    void SetShowOnlyControls(bool value) { showOnlyControls_ = value; }
    bool GetShowOnlyControls() const { return showOnlyControls_; }

    void OnResize() override;
    void ApplySkin() override;
    void Draw(float dt) override;
    void UpdatePositionValue() override { Control::UpdatePositionValue(); }

private:
    Core::RefPtr<GuiImage> bodyImage_;
    Core::RefPtr<GuiImage> titleImage_;
    bool showOnlyControls_ = false;
};

}  // namespace GUI

template <>
const char* const LuaBinding<GUI::GroupBox>::className;
template <>
const MethodRecord<GUI::GroupBox> LuaBinding<GUI::GroupBox>::methods[];
template <>
const LuaTableBase LuaBinding<GUI::GroupBox>::tableBase;
