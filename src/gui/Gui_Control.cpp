#include "gui/Gui_Control.h"

#include <algorithm>

#include <lua.hpp>

#include "gui/Gui_Paths.h"
#include "renderer/Renderer_IRenderer.h"
#include "script/Lua_Converters.h"

namespace GUI {
namespace {

// The cut of `r` to `region`, all zero when nothing is left.
NRectangle CutOrZero(const NRectangle& r, const NRectangle& region) {
    NRectangle cut;
    return IntersectRectangles(cut, r, region) ? cut : NRectangle();
}

void RemoveFirst(Control::ChildList& list, const Control* control) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [control](const Core::RefPtr<Control>& entry) { return entry.Get() == control; });
    if (found != list.end()) list.erase(found);
}

template <class Visit>
void ForTree(Control& control, Visit visit) {
    visit(control);
    for (const Core::RefPtr<Control>& child : control.GetChildren()) ForTree(*child, visit);
}

void Fire(EventList& list, Control* sender) {
    // A delegate may subscribe others while it runs; those wait for the next firing.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count && i < list.size(); ++i) list[i]->Invoke(sender);
}

void Fire(MouseEventList& list, Control* sender, const MouseEventArgs& args) {
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count && i < list.size(); ++i) list[i]->Invoke(sender, &args);
}

}  // namespace

Control::Control(const Math::Vector2D& position, const Math::Vector2D& size)
    : position_(position),
      cursor_(TAV_NEW Cursor(GetCursorPathFromName(Core::String("Arrow.png")))),
      textContext_(TAV_NEW Engine::StringRenderContext()),
      width_(size.x),
      height_(size.y) {
    cursor_->SetHotSpot(Math::Vector2D(0.0f, 32.0f));
    UpdateLayout();
}

Control::Control(lua_State* L) : Core::Object(L) {
    modulationColor_ = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    textModulationColor_ = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    if (lua_gettop(L) < 2) return;
    SetPositionValue(LuaToPoint2D(L, 1));
    const Math::Vector2D size = LuaToSize(L, 2);
    width_ = size.x;
    height_ = size.y;
    OnResize();
}

Control::~Control() {
    // Children outlive this control only through other holders; their link back must not dangle.
    for (const Core::RefPtr<Control>& child : children_)
        if (child->parent_ == this) child->parent_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The tree

void Control::AddChildControl(const Core::RefPtr<Control>& child) {
    if (!child || child.Get() == this) return;
    child->parent_ = this;
    children_.push_back(child);
    if (child->tabStop_) JoinTabList(child);
    SortTabList();
    child->UpdatePositionValue();
}

// A stop that joins comes last in the order: stops added one after another are numbered in the
// order they were added, and SetTabIndex reorders them afterwards.
void Control::JoinTabList(const Core::RefPtr<Control>& stop) {
    stop->tabIndex_ = static_cast<std::int32_t>(tabList_.size());
    tabList_.push_back(stop);
}

void Control::SortTabList() {
    std::stable_sort(tabList_.begin(), tabList_.end(), [](const Core::RefPtr<Control>& a, const Core::RefPtr<Control>& b) {
        return a->tabIndex_ < b->tabIndex_;
    });
    for (std::size_t i = 0; i < tabList_.size(); ++i) tabList_[i]->tabIndex_ = static_cast<std::int32_t>(i);
}

void Control::SetTabStopValue(bool tabStop) {
    if (tabStop == tabStop_) return;
    tabStop_ = tabStop;
    if (!parent_) return;
    if (tabStop) parent_->JoinTabList(Core::RefPtr<Control>(this));
    else RemoveFirst(parent_->tabList_, this);
    parent_->SortTabList();
}

Control* Control::GetControl(int index) const {
    return index >= 0 && index < GetControlsCount() ? children_[static_cast<std::size_t>(index)].Get() : nullptr;
}

Control* Control::FindControl(const Core::String& name) const {
    for (const Core::RefPtr<Control>& child : children_)
        if (child->name_ == name) return child.Get();
    return nullptr;
}

void Control::RemoveChildLater(const Core::RefPtr<Control>& child) {
    if (child) childrenToRemove_.push_back(child);
}

void Control::ApplyPendingRemovals() {
    if (childrenToRemove_.empty()) return;
    ChildList leaving;
    leaving.swap(childrenToRemove_);
    for (const Core::RefPtr<Control>& child : leaving) {
        if (child.Get() == this) continue;
        RemoveFirst(children_, child.Get());
        RemoveFirst(tabList_, child.Get());
        SortTabList();
        const bool stillHere = std::any_of(children_.begin(), children_.end(),
                                           [&child](const Core::RefPtr<Control>& c) { return c == child; });
        if (!stillHere && child->parent_ == this) child->parent_ = nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Place and size

Math::Vector2D Control::GetAbsolutePosition() const {
    if (!parent_) return position_;
    return parent_->GetAbsolutePosition() + parent_->GetClientOffset() + position_;
}

void Control::SetPositionValue(const Math::Vector2D& position) {
    position_ = position;
    for (const Core::RefPtr<Control>& child : children_) child->UpdatePositionValue();
    LayoutSelf();
    for (const Core::RefPtr<Control>& child : children_) child->UpdateLayout();
}

void Control::UpdatePositionValue() {
    for (const Core::RefPtr<Control>& child : children_) child->UpdatePositionValue();
}

void Control::SetControlSize(const Math::Vector2D& size) {
    width_ = size.x;
    height_ = size.y;
    OnResize();
}

void Control::SetWidth(float width) {
    width_ = width;
    OnResize();
}

void Control::SetHeight(float height) {
    height_ = height;
    OnResize();
}

NRectangle Control::GetClipRegion() const {
    if (!parent_) {
        const Core::RefPtr<Renderer::IRenderer> renderer = Renderer::IRenderer::Get();
        if (!renderer) return NRectangle();
        const Renderer::DisplaySettings display = renderer->GetDisplaySettings();
        return NRectangle(0.0f, 0.0f, static_cast<float>(display.width), static_cast<float>(display.height));
    }
    return clipMode_ == kClipToParentClient ? parent_->clippedClientRectangle_ : parent_->clippedRectangle_;
}

bool Control::IsMouseOver(const Math::Vector2D& mouse) const {
    if (!IsEffectivelyVisible()) return false;
    const Math::Vector2D at = GetAbsolutePosition();
    NRectangle area(at.x, at.y, width_, height_);
    if (parent_ && (clipMode_ == kClipToParentClient || clipMode_ == kClipToParent)) {
        NRectangle cut;
        const NRectangle& region =
            clipMode_ == kClipToParentClient ? parent_->clippedClientRectangle_ : parent_->clippedRectangle_;
        if (!IntersectRectangles(cut, area, region)) return false;
        area = cut;
    }
    return area.IsInside(mouse.x, mouse.y);
}

void Control::LayoutSelf() {
    const Math::Vector2D at = GetAbsolutePosition();
    rectangle_ = NRectangle(at.x, at.y, width_, height_);
    UpdateClientRectangle();
    clippedRectangle_ = rectangle_;
    clippedClientRectangle_ = clientRectangle_;
    if (clipMode_ == kClipNone || !parent_) return;
    const NRectangle& region =
        clipMode_ == kClipToParentClient ? parent_->clippedClientRectangle_ : parent_->clippedRectangle_;
    clippedRectangle_ = CutOrZero(rectangle_, region);
    clippedClientRectangle_ = CutOrZero(clientRectangle_, region);
}

void Control::UpdateLayout() {
    LayoutSelf();
    for (const Core::RefPtr<Control>& child : children_) child->UpdateLayout();
}

// ---------------------------------------------------------------------------------------------
// Look and flags

bool Control::IsEffectivelyVisible() const { return visible_ && (!parent_ || parent_->IsEffectivelyVisible()); }

bool Control::IsEffectivelyEnabled() const { return enabled_ && (!parent_ || parent_->IsEffectivelyEnabled()); }

// A parent multiplies in only while it is translucent.
float Control::GetEffectiveOpacity() const {
    if (!parent_) return opacity_;
    const float parentOpacity = parent_->GetEffectiveOpacity();
    return parentOpacity < 1.0f ? parentOpacity * opacity_ : opacity_;
}

void Control::SetVisibleValue(bool visible) { visible_ = visible; }

void Control::SetFontValue(const Core::String& name) {
    if (name == fontName_) return;
    fontName_ = name;
    font_ = Engine::BitmapFont::Get(GetFontPathFromName(name));
    OnFontChanged();
}

void Control::SetOpacityValue(float opacity) {
    opacity_ = std::clamp(opacity, 0.0f, 1.0f);
    if (opacity != opacity) opacity_ = 0.0f;   // NaN
    ForTree(*this, [](Control& control) { control.OnOpacityChanged(); });
}

void Control::SetEnabledValue(bool enabled) {
    enabled_ = enabled;
    ForTree(*this, [](Control& control) { control.OnEnabledChanged(); });
}

void Control::SetSkinValue(const Core::String& name) {
    if (name == skinName_) return;
    skinName_ = name;
    ApplySkin();
}

void Control::ResetDepths() {
    ForTree(*this, [](Control& control) { control.depth_ = 0.0f; });
}

// ---------------------------------------------------------------------------------------------
// Events

void Control::OnClick() { Fire(clickHandlers, this); }
void Control::OnDoubleClick() { Fire(doubleClickHandlers, this); }
void Control::OnSpareEvent() { Fire(spareHandlers, this); }
void Control::OnAfterClick() { Fire(afterClickHandlers, this); }
void Control::OnAfterDoubleClick() { Fire(afterDoubleClickHandlers, this); }
void Control::OnMouseEnter() { Fire(mouseEnterHandlers, this); }
void Control::OnMouseHover() { Fire(mouseHoverHandlers, this); }
void Control::OnMouseLeave() { Fire(mouseLeaveHandlers, this); }
void Control::OnMouseMove(const MouseEventArgs& args) { Fire(mouseMoveHandlers, this, args); }
void Control::OnMouseUp(const MouseEventArgs& args) { Fire(mouseUpHandlers, this, args); }
void Control::OnMouseDown(const MouseEventArgs& args) { Fire(mouseDownHandlers, this, args); }
void Control::OnSpareValueEvent(const MouseEventArgs& args) { Fire(spareValueHandlers, this, args); }
void Control::OnResize() { Fire(resizeHandlers, this); }

}  // namespace GUI
