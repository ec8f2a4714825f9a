/*
 * Keeps a list of text items, works out how many fit in the box, and draws the visible ones on a
 * skinned background with a highlight behind the selected one. The scroll bar's value decides the
 * top item: mouse hits, the visibility test and drawing take its floor and count lines down from
 * the top edge, with y growing upwards. Changes to the items, the size or the font go through
 * UpdateScrollRange, which sets the bar's maximum and whether it shows. Draw notices a changed top
 * item and starts the slide. The last part adapts items and list to Lua.
 */
#include "gui/Gui_ListBox.h"

#include <algorithm>
#include <cmath>

#include <lua.hpp>

#include "gui/Gui_ControlMethods.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_HUD.h"
#include "gui/Gui_Paths.h"
#include "gui/Gui_ScriptClasses.h"
#include "gui/Gui_ScriptFaces.h"
#include "script/Lua_MethodArgs.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "renderer/Renderer_IRenderer.h"

namespace GUI {
namespace {

constexpr int kKeyUp = 33;
constexpr int kKeyDown = 35;

bool FiniteRectangle(const NRectangle& r) {
    return std::isfinite(r.GetX()) && std::isfinite(r.GetY()) && std::isfinite(r.GetWidth()) && std::isfinite(r.GetHeight());
}

}  // namespace

TAV_REGISTER_CLASS(ListItem, "GUI::ListItem", &ListItem::Create)
TAV_REGISTER_CLASS(ListBox, "GUI::ListBox", &ListBox::Create)

// ---------------------------------------------------------------------------------------------
// ListItem

Core::Object* ListItem::Create() { return TAV_NEW ListItem(); }

ListItem::ListItem() : context_(TAV_NEW Engine::StringRenderContext()) {}

ListItem::ListItem(const Core::String& name, const Core::RefPtr<Core::Object>& data)
    : name_(name), context_(TAV_NEW Engine::StringRenderContext()) {
    data_.Set(data.Get());
}

void ListItem::Save(Core::File& file) {
    Core::WriteString(file, name_);
    file.WriteObject(data_.Get());
}

// Reads into locals first, so a record that fails halfway leaves the old name and data in place.
// The order must match Save.
void ListItem::Load(Core::File& file) {
    Core::String name;
    Core::ReadString(file, name);
    const Core::RefPtr<Core::Object> data(file.ReadObject());
    if (file.Fail()) return;
    name_ = name;
    data_.Set(data.Get());
}

// ---------------------------------------------------------------------------------------------
// ListBox

Core::Object* ListBox::Create() { return TAV_NEW ListBox(); }

// While a HUD is loading the parts stay null, because Load supplies the skin image and the scroll
// bar and makes the highlight itself. This is why other methods test these pointers before use.
ListBox::ListBox() : Control(Math::Vector2D(), Math::Vector2D(64.0f, 64.0f)) {
    if (!IsHudLoading()) Build();
}

ListBox::ListBox(lua_State*) : Control(Math::Vector2D(), Math::Vector2D(64.0f, 64.0f)) { Build(); }

ListBox::~ListBox() = default;

void ListBox::Build() {
    scrollBar_ = Core::RefPtr<ScrollBar>(TAV_NEW ScrollBar(ScrollBar::kVertical));
    scrollBar_->SetVisibleValue(false);
    scrollBar_->SetMinimum(0.0f);
    scrollBarNeeded_ = false;
    skinFrame_ = 0;
    SetFontValue(Core::String("DefaultFont"));
    // The whole screen is only the starting clip; OnUpdate replaces it with the parent's clipped
    // client area unless the list is in drop-down mode.
    clipRectangle_ = ScreenRectangle();
    skinName_ = Core::String("DefaultListSkin");
    skinImage_ = Core::RefPtr<GuiImage>(TAV_NEW GuiImage(GetSkinPathFromName(skinName_), Math::Vector2D(width_, height_)));
    // The bar is 16 wide and starts 17 from the right edge, which leaves one unit of the frame
    // free around it: at 64 x 64 it spans x 47 to 63 and y 1 to 63. OnResize repeats these
    // numbers, so change both together.
    scrollBar_->SetPosition(width_ - 17.0f, 1.0f);
    scrollBar_->SetControlSize(Math::Vector2D(kBarWidth, height_ - 2.0f));
    scrollBar_->SetFocusToParent(true);
    scrollBar_->SetClipMode(kClipToParentClient);
    AddChildControl(Core::RefPtr<Control>(scrollBar_.Get()));
    scrollBar_->SetLargeChange(5.0f);
    sliding_ = false;
    slideTime_ = slideStart_ = 0.0f;
    selectedIndex_ = 0;
    topIndex_ = 0;
    highlight_ = Core::RefPtr<ImageRenderContext>(TAV_NEW ImageRenderContext());
    selectOnHover_ = false;
}

// Null is refused here and in Load, so drawing and script code can use each entry without a test.
// The same item may be added twice and then takes two lines.
void ListBox::AddItem(const Core::RefPtr<ListItem>& item) {
    if (!item) return;
    items_.push_back(item);
    UpdateScrollRange();
}

// Compares addresses, not names. The selected index is a position, so it can come to mean another
// item: with A, B, C, D and index 2 on C, removing A leaves it on D. The erase may drop the last
// reference, so a caller that goes on using the item must hold its own.
void ListBox::RemoveItem(const ListItem* item) {
    const auto found = std::find_if(items_.begin(), items_.end(),
                                    [item](const Core::RefPtr<ListItem>& entry) { return entry.Get() == item; });
    if (found != items_.end()) items_.erase(found);
    UpdateScrollRange();
}

// Resets the selection without raising the event. The range update then finds the list empty, puts
// the scroll value back to 0 and hides the bar.
void ListBox::ClearItems() {
    items_.clear();
    selectedIndex_ = 0;
    UpdateScrollRange();
}

ListItem* ListBox::GetItem(std::uint32_t index) const { return index < items_.size() ? items_[index].Get() : nullptr; }

Core::String ListBox::GetSelectedString() const {
    const ListItem* item = GetItem(selectedIndex_);
    return item ? item->GetName() : Core::String();
}

Core::RefPtr<Core::Object> ListBox::GetSelectedData() const {
    const ListItem* item = GetItem(selectedIndex_);
    return Core::RefPtr<Core::Object>(item ? item->GetData() : nullptr);
}

void ListBox::SetClipRectangle(const NRectangle& clip) {
    clipRectangle_ = clip;
    if (scrollBar_) scrollBar_->SetClipRectangle(clip);
}

// The count is taken before the loop, so a handler appended during the event waits for the next
// one. The size is tested again at each step because a handler may also remove entries.
void ListBox::OnSelectionChanged(unsigned int index) {
    const std::size_t count = selectionChangedHandlers.size();
    for (std::size_t i = 0; i < count && i < selectionChangedHandlers.size(); ++i)
        selectionChangedHandlers[i]->Invoke(this, index);
}

void ListBox::UpdateScrollRange() {
    if (!scrollBar_) return;
    // The items that fit the box; a height or item height a script set to zero, below it or past
    // a float's range gives a count in range rather than an undefined conversion.
    const float fit = height_ / itemHeight_;
    const std::size_t visible = !(fit > 0.0f) ? 0
                                : fit >= static_cast<float>(items_.size()) ? items_.size()
                                                                           : static_cast<std::size_t>(fit);
    // With a height of 64 and lines of 15, 4 whole lines fit; 10 items then give a maximum of 6,
    // which brings items 6 to 9 into view at the end.
    scrollBarNeeded_ = !items_.empty() && items_.size() > visible;
    if (scrollBarNeeded_) scrollBar_->SetMaximum(static_cast<float>(items_.size() - visible));
    // With every item in view the list must not stay scrolled behind a hidden bar.
    else scrollBar_->SetValue(0.0f);
    // A hidden list hides its bar but keeps the needed flag, from which SetVisibleValue later
    // brings the bar back.
    scrollBar_->SetVisibleValue(scrollBarNeeded_ && visible_);
}

// Turns the mouse position into an item index and raises the event even when that item is already
// selected. A point over the shown bar, outside the box or below the last item changes nothing.
void ListBox::SelectUnderMouse() {
    if (!IsEnabled()) return;
    const HUD* hud = HUD::GetInstance();
    const Input::MouseImp* mouse = hud ? hud->GetMouse() : nullptr;
    if (!mouse) return;
    const Math::Vector2D m = mouse->GetPositionVector();
    const Math::Vector2D p = GetAbsolutePosition();
    const bool barShown = scrollBar_ && scrollBar_->IsVisible();
    if (!NRectangle(p.x, p.y, barShown ? width_ - kBarWidth : width_, height_).IsInside(m.x, m.y)) return;
    // The distance from the top edge is the height less the offset from the bottom. With height
    // 64, lines of 16, the mouse 20 above the bottom and scroll value 3: 64 - 20 = 44, and 44 / 16
    // + 3 = 5.75, so item 5.
    const double d = std::trunc(static_cast<double>(height_) - (m.y - p.y));
    const double index = std::trunc(d / itemHeight_ + std::floor(ScrollValue()));
    if (!(index >= 0.0) || index >= static_cast<double>(items_.size())) return;
    selectedIndex_ = static_cast<std::uint32_t>(index);
    OnSelectionChanged(selectedIndex_);
}

// Tests the line where the scroll value puts it, not where a running slide has got to. With height
// 64, lines of 16, the list at y 0 and scroll value 2, top is 80 and item 2 has its bottom at 80 -
// 32 = 48, the first line in the box.
bool ListBox::SelectedItemVisible() const {
    const Math::Vector2D p = GetAbsolutePosition();
    const float top = height_ + p.y + (std::floor(ScrollValue()) - 1.0f) * itemHeight_;
    const NRectangle box(p.x, top - static_cast<float>(selectedIndex_) * itemHeight_, width_, itemHeight_);
    const NRectangle area = CutOrZero(NRectangle(p.x, p.y, width_ - kBarWidth, height_), clipRectangle_);
    NRectangle meet;
    return IntersectRectangles(meet, box, area);
}

void ListBox::SetVisibleValue(bool visible) {
    Control::SetVisibleValue(visible);
    if (scrollBar_) scrollBar_->SetVisibleValue(visible && scrollBarNeeded_);
}

void ListBox::OnMouseMove(const MouseEventArgs& args) {
    if (!IsEffectivelyEnabled()) return;
    if (selectOnHover_) SelectUnderMouse();
    Control::OnMouseMove(args);
}

void ListBox::OnMouseDown(const MouseEventArgs& args) {
    if (!IsEffectivelyEnabled()) return;
    SelectUnderMouse();
    Control::OnMouseDown(args);
}

void ListBox::OnResize() {
    if (skinImage_) {
        skinImage_->SetWidth(width_);
        skinImage_->SetHeight(height_);
    }
    if (scrollBar_) {
        scrollBar_->SetPosition(width_ - 17.0f, 1.0f);
        scrollBar_->SetControlSize(Math::Vector2D(kBarWidth, height_ - 2.0f));
    }
    UpdateScrollRange();
}

void ListBox::ApplySkin() {
    if (skinImage_) skinImage_ = GuiImage::Rebuild(*skinImage_, GetSkinPathFromName(skinName_));
    if (scrollBar_) {
        scrollBar_->SetSkinValue(skinName_);
        scrollBar_->SetFrameBase(6);
    }
}

void ListBox::OnFontChanged() {
    const float h = font_ ? font_->GetLineHeight() : 0.0f;
    itemHeight_ = h >= 1.0f ? h : 1.0f;  // a broken font must not divide
    UpdateScrollRange();
}

// A list in drop-down mode keeps the clip its owner set. Up is tested first, so when both keys are
// triggered Down is ignored.
void ListBox::OnUpdate(float) {
    if (parent_ && !focusToParent_) SetClipRectangle(parent_->GetClippedClientRectangle());
    if (!focused_ || items_.empty()) return;
    const HUD* hud = HUD::GetInstance();
    const Input::KeyboardImp* keyboard = hud ? hud->GetKeyboard() : nullptr;
    if (!keyboard) return;
    const bool barShown = scrollBar_ && scrollBar_->IsVisible();
    if (keyboard->IsTriggered(kKeyUp)) {
        if (selectedIndex_ > 0) --selectedIndex_;
        // Tested after the index has moved, so the bar follows only when the newly selected line
        // is out of view. Draw picks up the changed value and starts the slide.
        if (barShown && !SelectedItemVisible()) scrollBar_->SetValueNotify(scrollBar_->GetValue() - 1.0f);
    } else if (keyboard->IsTriggered(kKeyDown)) {
        if (selectedIndex_ + 1 < items_.size()) ++selectedIndex_;
        if (barShown && !SelectedItemVisible()) scrollBar_->SetValueNotify(scrollBar_->GetValue() + 1.0f);
    }
}

void ListBox::Draw(float dt) {
    Graphics* graphics = GetGraphics();
    if (!graphics || !IsEffectivelyVisible() || !skinImage_ || !highlight_) return;
    const float o = GetEffectiveOpacity();
    // The cap keeps a large unsigned frame from turning negative in the cast to int.
    skinImage_->SetState(static_cast<int>(std::min<std::uint32_t>(skinFrame_, 1u << 20)));
    if (scrollBar_) scrollBar_->SetOpacityValue(o);
    const float h = itemHeight_;
    const Math::Vector2D p = GetAbsolutePosition();
    const double floored = std::floor(ScrollValue());
    // NaN, negative and huge scroll values become 0, which keeps the cast defined.
    const std::int32_t t = floored > 0.0 && floored < 1e9 ? static_cast<std::int32_t>(floored) : 0;
    // The slide starts from the place the old top item gave. Going from item 0 to 1 with height
    // 64, lines of 16 and the list at y 0, item 0's line moves from 48 to 64; after 0.15 s the
    // fraction is 0.5 and topLineY_ is 56.
    if (t != topIndex_) {
        sliding_ = true;
        slideStart_ = height_ + p.y + static_cast<float>(topIndex_ - 1) * h;
        topIndex_ = t;
    }
    float f = 1.0f;
    if (sliding_) {
        slideTime_ += dt;
        f = std::min(slideTime_ / kSlideSeconds, 1.0f);
        if (slideTime_ > kSlideSeconds) {
            f = 1.0f;
            sliding_ = false;
        }
    } else {
        slideTime_ = 0.0f;
    }
    const float target = height_ + p.y + static_cast<float>(t - 1) * h;
    topLineY_ = sliding_ || f < 1.0f ? slideStart_ + (target - slideStart_) * f : target;

    skinImage_->SetPosition(p);
    skinImage_->SetOpacity(o);
    skinImage_->SetModulationColor(modulationColor_);
    skinImage_->SetWidth(width_);
    skinImage_->SetHeight(height_);
    skinImage_->SetDepth(depth_);
    skinImage_->Draw(clipRectangle_);

    NRectangle area;
    if (!IntersectRectangles(area, NRectangle(p.x, p.y, scrollBarNeeded_ ? width_ - kBarWidth : width_, height_), clipRectangle_))
        return;
    NRectangle selected;
    if (!items_.empty() &&
        IntersectRectangles(selected, NRectangle(p.x, topLineY_ - static_cast<float>(selectedIndex_) * h, width_, h), area)) {
        graphics->Reset();
        graphics->SetDepth(depth_ + 0.1f);
        graphics->SetOpacity(o);
        graphics->SetColor(IsEffectivelyEnabled() ? ColorFromBytes(49, 106, 197, 255) : ColorFromBytes(230, 230, 230, 255));
        graphics->SetClip(area);
        const NRectangle quad(selected.GetX() + 1.0f, selected.GetY(), selected.GetWidth() - 2.0f, selected.GetHeight() - 1.0f);
        graphics->DrawImageInto(*highlight_, TRectangle(quad), graphics->GetWhiteTexture());
        graphics->QueueImage(highlight_);
    }
    graphics->Reset();
    graphics->SetOpacity(o);
    graphics->SetClip(area);
    graphics->SetColor(textModulationColor_);
    graphics->SetDepth(depth_ + 0.2f);
    // Item i lies i line heights below item 0. A line partly outside is still drawn and left to
    // the clip set above.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const float y = topLineY_ - static_cast<float>(i) * h;
        if (y > area.GetTop() || y + h < area.GetY()) continue;  // wholly outside: nothing to fill
        graphics->DrawText(*items_[i]->GetContext(), p.x + 1.0f, y, items_[i]->GetName(), font_);
        graphics->QueueText(items_[i]->GetContext());
    }
}

void ListBox::UpdatePositionValue() {
    if (skinImage_) skinImage_->SetPosition(GetAbsolutePosition());
    Control::UpdatePositionValue();
}

void ListBox::StampDepth() {
    if (focusToParent_) depth_ = kDropDownDepth;
    else Control::StampDepth();
}

void ListBox::GotFocus() {
    if (!IsEffectivelyEnabled()) return;
    if (scrollBar_) scrollBar_->GotFocus();
    Control::GotFocus();
}

void ListBox::LostFocus() {
    if (!IsEffectivelyEnabled()) return;
    if (scrollBar_) scrollBar_->LostFocus();
    Control::LostFocus();
}

// --- the record ---

void ListBox::Save(Core::File& file) {
    // The order and types of these fields are the file format, and Load reads them one for one.
    // highlight_ and topLineY_ are left out, since Load makes the first and Draw works out the
    // second.
    Control::Save(file);
    file.WriteObject(skinImage_.Get());
    file.WriteObject(scrollBar_.Get());
    file.WriteU32(static_cast<std::uint32_t>(items_.size()));
    for (const Core::RefPtr<ListItem>& item : items_) file.WriteObject(item.Get());
    WriteRectangle(file, clipRectangle_);
    file.WriteF32(itemHeight_);
    file.WriteF32(slideTime_);
    file.WriteI32(topIndex_);
    file.WriteF32(slideStart_);
    file.WriteF32(reserved_);
    file.WriteBool(sliding_);
    file.WriteBool(selectOnHover_);
    file.WriteBool(scrollBarNeeded_);
    file.WriteU32(selectedIndex_);
    file.WriteU32(skinFrame_);
}

// The list's own fields go into locals and are assigned only after the checks pass, so these
// members never hold half a record. The base part is read first, because the scroll bar check
// looks in children_.
void ListBox::Load(Core::File& file) {
    Control::Load(file);
    if (file.Fail()) return;
    const Core::RefPtr<GuiImage> skinImage(Core::ReadObjectAs<GuiImage>(file));
    const Core::RefPtr<ScrollBar> scrollBar(Core::ReadObjectAs<ScrollBar>(file));
    std::uint32_t count = 0;
    // Each reference takes at least one byte.
    if (!file.ReadU32(count) || count > file.Remaining()) {
        file.SetFailed();
        return;
    }
    std::vector<Core::RefPtr<ListItem>> items;
    for (std::uint32_t i = 0; i < count && !file.Fail(); ++i) {
        Core::RefPtr<ListItem> item(Core::ReadObjectAs<ListItem>(file));
        if (!item) file.SetFailed();
        items.push_back(item);
    }
    NRectangle clip;
    ReadRectangle(file, clip);
    float itemHeight = 0.0f, slideTime = 0.0f, slideStart = 0.0f, reserved = 0.0f;
    std::int32_t topIndex = 0;
    file.ReadF32(itemHeight);
    file.ReadF32(slideTime);
    file.ReadI32(topIndex);
    file.ReadF32(slideStart);
    file.ReadF32(reserved);
    bool sliding = false, selectOnHover = false, needed = false;
    file.ReadBool(sliding);
    file.ReadBool(selectOnHover);
    file.ReadBool(needed);
    std::uint32_t selected = 0, skinFrame = 0;
    file.ReadU32(selected);
    file.ReadU32(skinFrame);
    if (file.Fail()) return;
    // The bar must be the very object held among the children; otherwise the list would steer a
    // bar that is not part of it.
    const bool barIsChild = std::any_of(children_.begin(), children_.end(),
                                        [&scrollBar](const Core::RefPtr<Control>& c) { return c.Get() == scrollBar.Get(); });
    // The item height is a divisor, so less than 1 is refused, the same minimum OnFontChanged
    // keeps. The selected index is taken as it is, since GetItem answers null past the end.
    const bool sound = skinImage && scrollBar && barIsChild && FiniteRectangle(clip) && std::isfinite(itemHeight) &&
                       itemHeight >= 1.0f && std::isfinite(slideTime) && std::isfinite(slideStart) && std::isfinite(reserved) &&
                       topIndex >= 0;
    if (!sound) {
        file.SetFailed();
        return;
    }
    skinImage_ = skinImage;
    scrollBar_ = scrollBar;
    items_.swap(items);
    clipRectangle_ = clip;
    itemHeight_ = itemHeight;
    slideTime_ = slideTime;
    topIndex_ = topIndex;
    slideStart_ = slideStart;
    reserved_ = reserved;
    sliding_ = sliding;
    selectOnHover_ = selectOnHover;
    scrollBarNeeded_ = needed;
    selectedIndex_ = selected;
    skinFrame_ = skinFrame;
    // The highlight is not in the record, and Draw does nothing without it.
    highlight_ = Core::RefPtr<ImageRenderContext>(TAV_NEW ImageRenderContext());
}

// --- script methods ---

namespace {

int PushString(lua_State* L, const Core::String& text) {
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// Without an object the script gets no value at all, not an explicit nil.
int PushAttached(lua_State* L, Core::Object* object) {
    if (!object) return 0;
    return object->PushToLua(L);
}

}  // namespace

// A number also serves as the name, since lua_isstring accepts it and lua_tolstring turns it into
// text. Another type leaves the name empty.
ListItem::ListItem(lua_State* L) : Core::Object(L), context_(TAV_NEW Engine::StringRenderContext()) {
    if (lua_gettop(L) >= 1 && lua_isstring(L, 1)) {
        std::size_t length = 0;
        const char* name = lua_tolstring(L, 1, &length);
        name_ = Core::String(name, length);
    }
    if (lua_gettop(L) >= 2 && !lua_isnil(L, 2)) data_.Set(LuaToAttachable(L, 2));
}

int ListItemScript::LuaSetName(ListItem& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    std::size_t length = 0;
    const char* name = LuaMethodArgs::CheckedText(L, 1, &length);
    self.name_ = Core::String(name, length);
    return 0;
}

int ListItemScript::LuaGetName(ListItem& self, lua_State* L) { return PushString(L, self.name_); }


int ListItemScript::LuaSetData(ListItem& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    if (lua_isnil(L, 1)) {
        self.data_.Reset();
        return 0;
    }
    self.data_.Set(LuaToAttachable(L, 1));
    return 0;
}

int ListItemScript::LuaGetData(ListItem& self, lua_State* L) { return PushAttached(L, self.data_.Get()); }


int ListBoxScript::LuaSetVisible(ListBox& self, lua_State* L) {
    if (lua_gettop(L) >= 1) self.SetVisibleValue(lua_toboolean(L, 1) != 0);
    return 0;
}

int ListBoxScript::LuaAddItem(ListBox& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    self.AddItem(Core::RefPtr<ListItem>(LuaBinding<ListItem>::Check(L, 1)));
    return 0;
}

int ListBoxScript::LuaRemoveItem(ListBox& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    self.RemoveItem(LuaBinding<ListItem>::Check(L, 1));
    return 0;
}

int ListBoxScript::LuaClearItems(ListBox& self, lua_State*) {
    self.ClearItems();
    return 0;
}

// Indexes start at 0 and fractions are cut, so 2.9 gives item 2. NaN, -1 or an index past the end
// gives nil.
int ListBoxScript::LuaGetItem(ListBox& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const double index = std::trunc(LuaMethodArgs::Number(L, 1));
    if (!(index >= 0.0) || index >= static_cast<double>(self.items_.size())) {
        lua_pushnil(L);
        return 1;
    }
    return self.items_[static_cast<std::size_t>(index)]->PushToLua(L);
}

int ListBoxScript::LuaGetItemsCount(ListBox& self, lua_State* L) {
    lua_pushnumber(L, static_cast<lua_Number>(self.items_.size()));
    return 1;
}

int ListBoxScript::LuaGetSelectedString(ListBox& self, lua_State* L) { return PushString(L, self.GetSelectedString()); }


int ListBoxScript::LuaGetSelectedData(ListBox& self, lua_State* L) {
    return PushAttached(L, self.GetSelectedData().Get());
}


// Returned as stored: after ClearItems it is 0, just as when the first item is selected, so a
// script needs the item count to tell the two apart.
int ListBoxScript::LuaGetSelectedIndex(ListBox& self, lua_State* L) {
    lua_pushnumber(L, self.selectedIndex_);
    return 1;
}

}  // namespace GUI
