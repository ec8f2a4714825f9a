/*
 * Shows a value within a range as a row of skin blocks clipped to the inside of a frame. The width
 * decides how many block images OnResize creates, and the range and value decide how many of them
 * Draw uses. GetFilledCount works these out afresh for each Draw, so changing the range or value
 * needs no rebuild. A saved bar brings its own blocks, which is why Draw also limits itself to the
 * images it holds.
 */
#include "gui/Gui_ProgressBar.h"

#include <algorithm>
#include <cmath>

#include "gui/Gui_ControlMethods.h"
#include "gui/Gui_Paths.h"
#include "gui/Gui_ScriptFaces.h"
#include "script/Lua_Converters.h"
#include "script/Lua_MethodArgs.h"

namespace GUI {
namespace {

using namespace LuaMethodArgs;

constexpr int kFrameState = 0;
constexpr int kBlockState = 1;
// More blocks than any screen shows (a bar 65536 pixels wide); a wider bar keeps this many, so a
// script's absurd width cannot build millions of images.
constexpr int kMaxBlocks = 4096;

// The 64 x 32 size is only a start: Draw sets the width and height of frame and blocks before
// drawing them.
Core::RefPtr<GuiImage> SkinImage(const Core::String& skin) {
    return Core::RefPtr<GuiImage>(TAV_NEW GuiImage(GetSkinPathFromName(skin), Math::Vector2D(64.0f, 32.0f)));
}

}  // namespace

TAV_REGISTER_CLASS(ProgressBar, "GUI::ProgressBar", &ProgressBar::Create)

Core::Object* ProgressBar::Create() { return TAV_NEW ProgressBar(); }

ProgressBar::ProgressBar() : Control(Math::Vector2D(), Math::Vector2D(64.0f, 64.0f)) {
    // During HUD loading the frame stays null and the row empty, and the range keeps the 0 to 100
    // of the field initialisers until Load fills everything in.
    if (IsHudLoading()) return;
    BuildParts();
}

// The same parts as the default bar: a script's bar draws like any other.
ProgressBar::ProgressBar(lua_State* L) : ProgressBar() {
    if (lua_gettop(L) < 2) return;
    SetPositionValue(LuaToPoint2D(L, 1));
    SetControlSize(LuaToSize(L, 2));
}

ProgressBar::~ProgressBar() = default;

void ProgressBar::BuildParts() {
    tabStop_ = false;
    frameImage_ = SkinImage(Core::String("DefaultProgressBarSkin"));
    minimum_ = 0.0f;
    value_ = 0.0f;
    maximum_ = 100.0f;
    // Reached from the constructor, where the virtual call resolves to this class's own OnResize.
    // At the default width of 64 it makes four blocks: 62 / 16 = 3.875, rounded up.
    OnResize();
}

void ProgressBar::SetValue(float value) {
    // The minimum is tested first, which matters for an inverted range: with minimum 10 and
    // maximum 5, a value of 7 becomes 10, while 20 becomes 5. NaN fails both tests and is stored,
    // and GetFilledCount then answers 0 for it.
    if (value < minimum_) value_ = minimum_;
    else if (value > maximum_) value_ = maximum_;
    else value_ = value;
}

int ProgressBar::GetBlockCount() const {
    const double inner = static_cast<double>(width_) - 2.0;
    if (!(inner > 0.0)) return 0;   // also NaN
    const double count = std::ceil(inner * 0.0625);
    // The limit is compared as a double before the cast, because converting a double too large for
    // int is undefined.
    return count >= kMaxBlocks ? kMaxBlocks : static_cast<int>(count);
}

// Divides the range into as many equal steps as there are blocks and counts the completed ones.
// With 4 blocks, a range of 0 to 100 and a value of 60, a step is 25 and 60 / 25 = 2.4, so 2
// blocks are filled; the fourth appears only at 100.
int ProgressBar::GetFilledCount() const {
    const int n = GetBlockCount();
    // Rules out a division by zero blocks and a zero step; written as a negation, it also catches
    // a NaN limit.
    if (n == 0 || !(maximum_ > minimum_)) return 0;
    const double step = (static_cast<double>(maximum_) - minimum_) / n;
    const double filled = std::trunc((static_cast<double>(value_) - minimum_) / step);
    // The limits can move past a stored value, so the quotient may be negative or exceed n; both
    // ends are bounded here.
    if (!(filled > 0.0)) return 0;   // also NaN
    return filled >= n ? n : static_cast<int>(filled);
}

// The blocks take the default skin until ApplySkin reloads them from the control's skin.
void ProgressBar::OnResize() {
    blocks_.clear();
    const int n = GetBlockCount();
    for (int i = 0; i < n; ++i) blocks_.push_back(SkinImage(Core::String("DefaultProgressBarSkin")));
}

void ProgressBar::ApplySkin() {
    const Core::String skin = GetSkinPathFromName(skinName_);
    if (frameImage_) frameImage_ = GuiImage::Rebuild(*frameImage_, skin);
    // Blocks are dereferenced without a test: OnResize creates each one and Load refuses null
    // references.
    for (Core::RefPtr<GuiImage>& block : blocks_) block = GuiImage::Rebuild(*block, skin);
}

void ProgressBar::Draw(float) {
    if (!IsEffectivelyVisible()) return;
    const NRectangle clip = GetClipRegion();
    const Math::Vector2D at = GetAbsolutePosition();
    const float opacity = GetEffectiveOpacity();
    const Math::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    if (frameImage_) {
        frameImage_->SetOpacity(opacity);
        frameImage_->SetState(kFrameState);
        frameImage_->SetPosition(at);
        frameImage_->SetModulationColor(white);
        frameImage_->SetWidth(width_);
        frameImage_->SetHeight(height_);
        frameImage_->SetDepth(depth_);
        frameImage_->Draw(clip);
    }
    // A loaded row may hold fewer images than the width calls for, so the count is limited to the
    // vector's size.
    const int filled = std::min(GetFilledCount(), static_cast<int>(blocks_.size()));
    // The inside is the bar less one pixel on each side. It also cuts the last block: at width 64,
    // four blocks span 64 pixels from x + 1, but the inside is only 62 wide, so the last one shows
    // 14.
    NRectangle inner;
    if (filled <= 0 || !IntersectRectangles(inner, NRectangle(at.x + 1.0f, at.y + 1.0f, width_ - 2.0f, height_ - 2.0f), clip))
        return;
    for (int i = 0; i < filled; ++i) {
        GuiImage& block = *blocks_[static_cast<std::size_t>(i)];
        block.SetState(kBlockState);
        block.SetModulationColor(white);
        block.SetOpacity(opacity);
        block.SetWidth(kBlockWidth);
        block.SetHeight(height_ - 2.0f);
        // One whole step in depth separates the blocks from the frame.
        block.SetDepth(depth_ + 1.0f);
        block.SetPosition(Math::Vector2D(at.x + 1.0f + kBlockWidth * static_cast<float>(i), at.y + 1.0f));
        block.Draw(inner);
    }
}

// ---------------------------------------------------------------------------------------------
// The saved record

void ProgressBar::Save(Core::File& file) {
    // Load reads in exactly this order, with the count ahead of the blocks so that it knows how
    // many references follow.
    Control::Save(file);
    file.WriteObject(frameImage_.Get());
    file.WriteU32(static_cast<std::uint32_t>(blocks_.size()));
    for (const Core::RefPtr<GuiImage>& block : blocks_) file.WriteObject(block.Get());
    file.WriteF32(minimum_);
    file.WriteF32(maximum_);
    file.WriteF32(value_);
}

void ProgressBar::Load(Core::File& file) {
    Control::Load(file);
    if (file.Fail()) return;
    const Core::RefPtr<GuiImage> frame(Core::ReadObjectAs<GuiImage>(file));
    std::uint32_t count = 0;
    file.ReadU32(count);
    if (file.Fail()) return;
    // Each reference takes at least one byte.
    if (count > static_cast<std::uint32_t>(kMaxBlocks) || count > file.Remaining()) {
        file.SetFailed();
        return;
    }
    // Collected in a local vector, so a failure partway through leaves the present row in place.
    std::vector<Core::RefPtr<GuiImage>> blocks;
    for (std::uint32_t i = 0; i < count; ++i) {
        Core::RefPtr<GuiImage> block(Core::ReadObjectAs<GuiImage>(file));
        if (file.Fail()) return;
        if (!block) {
            file.SetFailed();
            return;
        }
        blocks.push_back(block);
    }
    float range[3] = {};
    for (float& value : range) file.ReadF32(value);
    if (file.Fail()) return;
    // Nothing of the bar's own changes before this point. The value is taken as read, without
    // clamping, and GetFilledCount copes with one outside the range.
    frameImage_ = frame;
    blocks_.swap(blocks);
    minimum_ = range[0];
    maximum_ = range[1];
    value_ = range[2];
}

// ---------------------------------------------------------------------------------------------
// Script methods

int ProgressBarScript::LuaSetMinimum(ProgressBar& self, lua_State* L) {
    if (lua_gettop(L) >= 1) self.SetMinimum(Number(L, 1));
    return 0;
}

int ProgressBarScript::LuaGetMinimum(ProgressBar& self, lua_State* L) { return PushNumber(L, self.minimum_); }

int ProgressBarScript::LuaSetMaximum(ProgressBar& self, lua_State* L) {
    if (lua_gettop(L) >= 1) self.SetMaximum(Number(L, 1));
    return 0;
}

int ProgressBarScript::LuaGetMaximum(ProgressBar& self, lua_State* L) { return PushNumber(L, self.maximum_); }

int ProgressBarScript::LuaSetValue(ProgressBar& self, lua_State* L) {
    // Clamped against the range at the time of the call, so a script sets the range first: on a
    // new bar, SetValue(150) followed by SetMaximum(200) leaves the value at 100.
    if (lua_gettop(L) >= 1) self.SetValue(Number(L, 1));
    return 0;
}

int ProgressBarScript::LuaGetValue(ProgressBar& self, lua_State* L) { return PushNumber(L, self.value_); }

}  // namespace GUI

template <>
const char* const LuaBinding<GUI::ProgressBar>::className = "ProgressBar";
template <>
const LuaTableBase LuaBinding<GUI::ProgressBar>::tableBase = LuaInheritTable<GUI::ProgressBar, GUI::Control>(nullptr, nullptr);
// The null pair marks the end of the table, so new methods go above it.
template <>
const MethodRecord<GUI::ProgressBar> LuaBinding<GUI::ProgressBar>::methods[] = {
    {"SetMinimum", &GUI::ProgressBarScript::LuaSetMinimum},
    {"GetMinimum", &GUI::ProgressBarScript::LuaGetMinimum},
    {"SetMaximum", &GUI::ProgressBarScript::LuaSetMaximum},
    {"GetMaximum", &GUI::ProgressBarScript::LuaGetMaximum},
    {"SetValue", &GUI::ProgressBarScript::LuaSetValue},
    {"GetValue", &GUI::ProgressBarScript::LuaGetValue},
    {nullptr, nullptr},
};
