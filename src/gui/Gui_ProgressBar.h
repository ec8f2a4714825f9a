#pragma once
// A value between a minimum and a maximum shown as a row of 16-pixel blocks inside a skinned
// frame (skin state 0 the frame, 1 a block). It takes no input.
//
// The blocks are one skin image each, one per 16 pixels of the inner width (width - 2), rebuilt
// when the bar is resized. A range that is empty or inverted fills no block; the drawn count never
// exceeds the blocks there are.
#include <vector>

#include "gui/Gui_Control.h"
#include "gui/Gui_GuiImage.h"
#include "script/Lua_Binding.h"

namespace GUI {

class ProgressBar : public Control {
    friend struct ProgressBarScript;   // its script methods
public:
    static constexpr float kBlockWidth = 16.0f;

    // 64 x 64 at (0, 0), no tab stop, the default progress bar skin (a 64 x 32 frame image),
    // range 0 ... 100, value 0, the blocks built; only the plain fields while the HUD is loading.
    ProgressBar();
    // A script's ProgressBar.new: the same bar; with a point and a size table, placed and sized.
    explicit ProgressBar(lua_State* L);
    ~ProgressBar() override;

    static Core::Object* Create();
    const char* GetClassName() const override { return "GUI::ProgressBar"; }
    std::size_t GetSize() const override { return sizeof(ProgressBar); }

    // The control record, the frame image, the block count and blocks, minimum, maximum, value.
    // Loading fails the file on a block count the file cannot hold or a reference of another class.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // Stored as given; the value is not clamped again.
    void SetMinimum(float minimum) { minimum_ = minimum; }
    void SetMaximum(float maximum) { maximum_ = maximum; }
    // Clamped: below the minimum gives the minimum, else above the maximum gives the maximum.
    void SetValue(float value);
    float GetMinimum() const { return minimum_; }
    float GetMaximum() const { return maximum_; }
    float GetValue() const { return value_; }

    // ceil((width - 2) / 16), 0 for a width of 2 or less.
    int GetBlockCount() const;
    // How many blocks the value fills: 0 for an empty or inverted range, at most the block count.
    int GetFilledCount() const;
    const std::vector<Core::RefPtr<GuiImage>>& GetBlocks() const { return blocks_; }
    const Core::RefPtr<GuiImage>& GetFrameImage() const { return frameImage_; }

    void OnResize() override;
    void ApplySkin() override;
    void Draw(float dt) override;
    void UpdatePositionValue() override {}

private:
    void BuildParts();

    Core::RefPtr<GuiImage> frameImage_;
    std::vector<Core::RefPtr<GuiImage>> blocks_;
    float minimum_ = 0.0f;
    float maximum_ = 100.0f;
    float value_ = 0.0f;
};

}  // namespace GUI

template <>
const char* const LuaBinding<GUI::ProgressBar>::className;
template <>
const MethodRecord<GUI::ProgressBar> LuaBinding<GUI::ProgressBar>::methods[];
template <>
const LuaTableBase LuaBinding<GUI::ProgressBar>::tableBase;
