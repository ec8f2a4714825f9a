/*
 * Implements a node of the HUD's control tree. A parent holds counted references to its children
 * and lists the tab stops among them again in tabList_; links upwards are plain pointers, cleared
 * when a child leaves. Each frame Update runs down the tree: it applies queued reordering and
 * removals, turns the hover and capture state kept by the HUD into events, updates the children,
 * then draws. Layout also runs downwards, since a control cuts its rectangles by those its parent
 * has already computed. Load reads fields in the order Save writes them and changes the control
 * only once the whole record has passed its checks.
 */
#include "gui/Gui_Control.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include <lua.hpp>

#include "gui/Gui_HUD.h"
#include "gui/Gui_Paths.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "renderer/Renderer_IRenderer.h"
#include "script/Lua_Converters.h"

namespace GUI {
namespace {

// Engine key codes of the keys the control update reads (Enter is the keyboard's kKeyReturn).
constexpr int kEngineKeyTab = 7;

// Drops one entry at most, so a control listed twice stays listed once. Erasing releases the
// list's reference, so the caller needs another holder if it goes on using the control.
void RemoveFirst(Control::ChildList& list, const Control* control) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [control](const Core::RefPtr<Control>& entry) { return entry.Get() == control; });
    if (found != list.end()) list.erase(found);
}

// Visits a control before its children. The visitor must not add or remove children, because the
// loop iterates the live list.
template <class Visit>
void ForTree(Control& control, Visit visit) {
    visit(control);
    for (const Core::RefPtr<Control>& child : control.GetChildren()) ForTree(*child, visit);
}

bool Holds(const Control::ChildList& list, const Control* control) {
    return std::any_of(list.begin(), list.end(), [control](const Core::RefPtr<Control>& c) { return c.Get() == control; });
}

// Runs the delegates in list order, with the control that raised the event as sender.
void Fire(EventList& list, Control* sender) {
    // A delegate may subscribe others while it runs; those wait for the next firing.
    const std::size_t count = list.size();
    // The current size is tested as well as the starting count, so the index stays inside the list
    // when a delegate removes entries.
    for (std::size_t i = 0; i < count && i < list.size(); ++i) list[i]->Invoke(sender);
}

void Fire(MouseEventList& list, Control* sender, const MouseEventArgs& args) {
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count && i < list.size(); ++i) list[i]->Invoke(sender, &args);
}

}  // namespace

namespace {
}  // namespace

TAV_REGISTER_CLASS(Control, "GUI::Control", &Control::Create)

Core::Object* Control::Create() { return TAV_NEW Control(); }

// Without a parent the layout pass at the end takes the position as absolute and leaves the
// rectangles uncut.
Control::Control(const Math::Vector2D& position, const Math::Vector2D& size)
    : position_(position),
      cursor_(TAV_NEW Cursor(GetCursorPathFromName(Core::String("Arrow.png")))),
      textContext_(TAV_NEW Engine::StringRenderContext()),
      width_(size.x),
      height_(size.y) {
    cursor_->SetHotSpot(Math::Vector2D(0.0f, 32.0f));
    UpdateLayout();
}

// Script construction: stack slot 1 holds the position and slot 2 the size. With fewer than two
// values only the colours are set here and the geometry keeps its defaults.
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

// The link back is cleared only in children that still name this control, since a child may have
// been added to another parent in the meantime.
Control::~Control() {
    // A control the HUD never registered can still be named by its pointers (a form made modal or
    // brought to the front before it was added): none may outlive it.
    if (HUD* hud = HUD::GetInstance()) {
        if (registered_) hud->UnregisterControl(this);
        else hud->ForgetControl(this);
    }
    // Children outlive this control only through other holders; their link back must not dangle.
    for (const ChildList* list : {&children_, &childrenToRemove_, &tabList_})
        for (const Core::RefPtr<Control>& child : *list)
            if (child->parent_ == this) child->parent_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The tree

void Control::AddChildControl(const Core::RefPtr<Control>& child) {
    // A control listed as its own child would send the recursive walks round without end.
    if (!child || child.Get() == this) return;
    // The parent must be set before the layout and registration below, which work from the child's
    // place in the tree.
    child->parent_ = this;
    children_.push_back(child);
    if (child->tabStop_) JoinTabList(child);
    SortTabList();
    child->UpdatePositionValue();
    lastAddedChild_ = child.Get();
    // A subtree joins the HUD together with the parent it is added to.
    if (registered_)
        if (HUD* hud = HUD::GetInstance()) ForTree(*child, [hud](Control& c) { hud->RegisterControl(&c); });
}

// A stop that joins comes last in the order: stops added one after another are numbered in the
// order they were added, and SetTabIndex reorders them afterwards.
void Control::JoinTabList(const Core::RefPtr<Control>& stop) {
    // With two stops already listed, the new one gets index 2, which is also its position in the
    // list.
    stop->tabIndex_ = static_cast<std::int32_t>(tabList_.size());
    tabList_.push_back(stop);
}

// Sorts by index, then renumbers from 0 without gaps, so that tabIndex_ equals the position in
// tabList_; OnMouseDown relies on this when it passes tabIndex_ to SelectTab. Indexes 0, 2, 2
// become 0, 1, 2, and the stable sort keeps the two equal ones in their former order.
void Control::SortTabList() {
    std::stable_sort(tabList_.begin(), tabList_.end(), [](const Core::RefPtr<Control>& a, const Core::RefPtr<Control>& b) {
        return a->tabIndex_ < b->tabIndex_;
    });
    for (std::size_t i = 0; i < tabList_.size(); ++i) tabList_[i]->tabIndex_ = static_cast<std::int32_t>(i);
}

void Control::SetTabStopValue(bool tabStop) {
    // Without this return, setting the flag twice would put the control into the parent's tab list
    // twice.
    if (tabStop == tabStop_) return;
    tabStop_ = tabStop;
    // A control without a parent only remembers the flag; AddChildControl reads it when the
    // control is added.
    if (!parent_) return;
    if (tabStop) parent_->JoinTabList(Core::RefPtr<Control>(this));
    else RemoveFirst(parent_->tabList_, this);
    parent_->SortTabList();
}

Control* Control::GetControl(int index) const {
    return index >= 0 && index < GetControlsCount() ? children_[static_cast<std::size_t>(index)].Get() : nullptr;
}

// Looks at direct children only and returns the first match, so with duplicate names the child
// added earlier normally wins. The result is null when none matches.
Control* Control::FindControl(const Core::String& name) const {
    for (const Core::RefPtr<Control>& child : children_)
        if (child->name_ == name) return child.Get();
    return nullptr;
}

// Only queues the child, so this may be called while the children are being updated. The queue
// holds a reference, and ApplyPendingRemovals does the work in this control's next Update.
void Control::RemoveChildLater(const Core::RefPtr<Control>& child) {
    if (child) childrenToRemove_.push_back(child);
}

void Control::ApplyPendingRemovals() {
    if (childrenToRemove_.empty()) return;
    ChildList leaving;
    // Taking the queue over first means that a removal requested during this loop lands in a fresh
    // queue for the next update. The local list also keeps each child alive until the end of the
    // method.
    leaving.swap(childrenToRemove_);
    for (const Core::RefPtr<Control>& child : leaving) {
        if (child.Get() == this) continue;
        RemoveFirst(children_, child.Get());
        RemoveFirst(tabList_, child.Get());
        SortTabList();
        // A child that was added twice loses one entry per request. While another entry remains it
        // is still a child, so its parent link and its registration stay.
        const bool stillHere = std::any_of(children_.begin(), children_.end(),
                                           [&child](const Core::RefPtr<Control>& c) { return c == child; });
        if (stillHere) continue;
        if (child->parent_ == this) child->parent_ = nullptr;
        // These are plain pointers or extra references to the leaving child; they must be dropped
        // together with the list entry.
        if (lastAddedChild_ == child.Get()) lastAddedChild_ = nullptr;
        if (activeChild_ == child.Get()) activeChild_ = nullptr;
        if (pendingFrontChild_ == child) pendingFrontChild_.Release();
        if (HUD* hud = HUD::GetInstance()) hud->UnregisterControl(child.Get());
    }
}

// ---------------------------------------------------------------------------------------------
// Place and size

Math::Vector2D Control::GetAbsolutePosition() const {
    if (!parent_) return position_;
    // Positions are relative to the parent's client area. A child at (10, 10) in a top-level
    // parent at (100, 50) with client offset (4, 20) is at (114, 80).
    return parent_->GetAbsolutePosition() + parent_->GetClientOffset() + position_;
}

void Control::SetPositionValue(const Math::Vector2D& position) {
    position_ = position;
    for (const Core::RefPtr<Control>& child : children_) child->UpdatePositionValue();
    // This control's rectangles come before those of the children, because each child cuts itself
    // by the parent's clipped rectangles.
    LayoutSelf();
    for (const Core::RefPtr<Control>& child : children_) child->UpdateLayout();
}

// Passes the call down the tree and changes no position itself; a child's position_ stays relative
// to its parent.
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

// A top-level control is bounded by the display, or gets a default rectangle when there is no
// renderer. Below that the parent's clipped client area applies in kClipToParentClient mode, and
// its whole clipped area in every other mode.
NRectangle Control::GetClipRegion() const {
    if (!parent_) {
        const Core::RefPtr<Renderer::IRenderer> renderer = Renderer::IRenderer::Get();
        if (!renderer) return NRectangle();
        const Renderer::DisplaySettings display = renderer->GetDisplaySettings();
        return NRectangle(0.0f, 0.0f, static_cast<float>(display.width), static_cast<float>(display.height));
    }
    return clipMode_ == kClipToParentClient ? parent_->clippedClientRectangle_ : parent_->clippedRectangle_;
}

// Builds the area from the current position and size instead of using rectangle_, then cuts it by
// the parent. A control spanning x 90 to 130 in a region that ends at 100 is not hit at x 110.
bool Control::IsMouseOver(const Math::Vector2D& mouse) const {
    if (!IsEffectivelyVisible()) return false;
    const Math::Vector2D at = GetAbsolutePosition();
    NRectangle area(at.x, at.y, width_, height_);
    if (parent_ && (clipMode_ == kClipToParentClient || clipMode_ == kClipToParent)) {
        NRectangle cut;
        const NRectangle& region =
            clipMode_ == kClipToParentClient ? parent_->clippedClientRectangle_ : parent_->clippedRectangle_;
        // No overlap with the parent's region means that nothing of the control can be hit.
        if (!IntersectRectangles(cut, area, region)) return false;
        area = cut;
    }
    return area.IsInside(mouse.x, mouse.y);
}

// Recomputes this control's rectangles only. The parent must have been laid out before, as its
// stored clipped rectangles are read here.
void Control::LayoutSelf() {
    const Math::Vector2D at = GetAbsolutePosition();
    rectangle_ = NRectangle(at.x, at.y, width_, height_);
    // Must run before the copy below, which takes the client rectangle as the starting value for
    // the cut one.
    UpdateClientRectangle();
    clippedRectangle_ = rectangle_;
    clippedClientRectangle_ = clientRectangle_;
    if (clipMode_ == kClipNone || !parent_) return;
    const NRectangle& region =
        clipMode_ == kClipToParentClient ? parent_->clippedClientRectangle_ : parent_->clippedRectangle_;
    clippedRectangle_ = CutOrZero(rectangle_, region);
    clippedClientRectangle_ = CutOrZero(clientRectangle_, region);
}

// Works from the top down, so each child reads rectangles its parent has just refreshed.
void Control::UpdateLayout() {
    LayoutSelf();
    for (const Core::RefPtr<Control>& child : children_) child->UpdateLayout();
}

// ---------------------------------------------------------------------------------------------
// Look and flags

bool Control::IsEffectivelyVisible() const { return visible_ && (!parent_ || parent_->IsEffectivelyVisible()); }

// One disabled ancestor is enough to disable the whole branch below it; visibility works the same
// way.
bool Control::IsEffectivelyEnabled() const { return enabled_ && (!parent_ || parent_->IsEffectivelyEnabled()); }

// A parent multiplies in only while it is translucent.
float Control::GetEffectiveOpacity() const {
    // With a parent at 0.5 and an own opacity of 0.5 the result is 0.25; under an opaque parent it
    // is 0.5.
    if (!parent_) return opacity_;
    const float parentOpacity = parent_->GetEffectiveOpacity();
    return parentOpacity < 1.0f ? parentOpacity * opacity_ : opacity_;
}

// Runs for either value: a focused child that is shown again also passes the focus on.
void Control::SetVisibleValue(bool visible) {
    // Stored before the tab search, which skips invisible controls, so a control being hidden
    // cannot be picked again.
    visible_ = visible;
    if (parent_ && focused_ && enabled_ && parent_->IsEffectivelyEnabled() && parent_->AdvanceTabIndex())
        parent_->ApplyFocus();
}

void Control::SetFontValue(const Core::String& name) {
    // The same name returns early, so the font is not fetched again and OnFontChanged is not
    // called.
    if (name == fontName_) return;
    fontName_ = name;
    font_ = Engine::BitmapFont::Get(GetFontPathFromName(name));
    OnFontChanged();
}

void Control::SetOpacityValue(float opacity) {
    opacity_ = std::clamp(opacity, 0.0f, 1.0f);
    // std::clamp passes NaN through because comparisons with it are false. NaN is the only value
    // unequal to itself, which is what this tests.
    if (opacity != opacity) opacity_ = 0.0f;   // NaN
    // Effective opacity depends on the ancestors, so the whole subtree is told, not just this
    // control.
    ForTree(*this, [](Control& control) { control.OnOpacityChanged(); });
}

void Control::SetEnabledValue(bool enabled) {
    enabled_ = enabled;
    if (parent_ && focused_ && (!enabled || !parent_->IsEffectivelyEnabled()) && parent_->AdvanceTabIndex())
        parent_->ApplyFocus();
    // Descendants are told too: their effective state may have changed although their own enabled_
    // flag has not.
    ForTree(*this, [](Control& control) { control.OnEnabledChanged(); });
}

void Control::SetSkinValue(const Core::String& name) {
    if (name == skinName_) return;
    skinName_ = name;
    ApplySkin();
}

// The zeros last until each control's next Update, which stamps a new depth.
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
// Focus, then activation, then the handlers.
void Control::OnMouseDown(const MouseEventArgs& args) {
    HUD* hud = HUD::GetInstance();
    if (focusToParent_) {
        // A control with focusToParent_ set hands the press to its parent, so the parent's tab
        // index is looked up in the grandparent's list.
        if (parent_ && parent_->parent_ && parent_->parent_->SelectTab(static_cast<std::uint32_t>(parent_->tabIndex_)))
            parent_->parent_->ApplyFocus();
    } else if (!parent_) {
        if (hud && hud->GetFocusedControl()) hud->GetFocusedControl()->OnTopLevelPressed();
    } else if (parent_->SelectTab(static_cast<std::uint32_t>(tabIndex_))) {
        parent_->ApplyFocus();
    }
    Control* target = focusToParent_ ? parent_ : this;
    if (target) {
        // The target may leave the tree in its handlers; it lives until this call ends.
        const Core::RefPtr<Control> keep(target);
        BringToFront(target);
        // A child becomes the active control itself; a pressed top-level form gives that role back
        // to the child it last remembered.
        if (target->parent_) target->Activate();
        else target->RestoreActiveChild();
    }
    // The handlers belong to the pressed control even when focus and activation went to its
    // parent.
    Fire(mouseDownHandlers, this, args);
}
void Control::OnResize() { Fire(resizeHandlers, this); }

// ---------------------------------------------------------------------------------------------
// The frame

bool Control::PassesModalGate() const {
    // With a modal form open, only that form and its direct children pass; a control nested deeper
    // is held back because just one parent link is compared.
    const HUD* hud = HUD::GetInstance();
    const Control* modal = hud ? hud->GetModalForm() : nullptr;
    return !modal || modal == this || modal == parent_;
}

bool Control::IsHovered() const {
    const HUD* hud = HUD::GetInstance();
    return hud && hud->GetHoveredControl() == this;
}

bool Control::IsCaptured() const {
    const HUD* hud = HUD::GetInstance();
    return hud && hud->GetCapturedControl() == this;
}

void Control::StampDepth() { depth_ = HUD::GetFrameDepth(); }

void Control::Update(float dt) {
    // The control may be destroyed by its own handlers; it lives until its update ends.
    const Core::RefPtr<Control> keep(this);
    HUD* hud = HUD::GetInstance();
    if (pendingFrontChild_) {
        // The end of children_ is the last place in the update order. The pending reference keeps
        // the child alive between the erase and the push.
        const auto found = std::find(children_.begin(), children_.end(), pendingFrontChild_);
        if (found != children_.end()) {
            children_.erase(found);
            children_.push_back(pendingFrontChild_);
        }
        pendingFrontChild_.Release();
    }
    // The shared depth is raised before it is stamped, and this happens on the way down, before
    // any child updates.
    HUD::RaiseFrameDepth();
    StampDepth();
    // Runs before the children are copied below, so children removed here get no further update
    // from this parent.
    ApplyPendingRemovals();
    // Waits for the first update because both calls look through the tab stops and children, which
    // are added after construction.
    if (firstUpdate_) {
        FocusFirst();
        EnsureRadioChecked();
        firstUpdate_ = false;
    }
    const Input::MouseImp* mouse = hud ? hud->GetMouse() : nullptr;
    const Input::KeyboardImp* keyboard = hud ? hud->GetKeyboard() : nullptr;
    mouseInside_ = IsHovered();
    mousePosition_ = mouse ? mouse->GetPositionVector() : Math::Vector2D();
    // Tab is handled by the active top-level form alone, so one key press moves the focus one step
    // in that form's own tab list.
    if (!parent_ && hud && hud->GetActiveForm() == this && keyboard && keyboard->IsTriggered(kEngineKeyTab)) FocusNext();
    if (PassesModalGate() && focused_ && clickOnEnter_ && keyboard && keyboard->IsTriggered(Input::kKeyReturn)) OnClick();
    RouteMouse();
    TickDoubleClick(dt);
    // Only the captured control looks for the release, so it notices one that happens after the
    // mouse has moved off it.
    if (IsCaptured()) CheckRelease();
    // Must follow RouteMouse, which compares the two positions to tell hovering from moving.
    previousMousePosition_ = mousePosition_;
    OnUpdate(dt);
    // A copy: children may be added or queued for removal while they update.
    const ChildList children = children_;
    for (const Core::RefPtr<Control>& child : children) child->Update(dt);
    Draw(dt);
}

// Turns this frame's mouse state into enter, leave, hover, move and press events. While another
// control has the capture, none of them is raised here.
void Control::RouteMouse() {
    HUD* hud = HUD::GetInstance();
    const Input::MouseImp* mouse = hud ? hud->GetMouse() : nullptr;
    const bool hovered = IsHovered();
    const bool captured = IsCaptured();
    const bool free = captured || !hud || !hud->GetCapturedControl();
    if (hovered && free) {
        SetOwnCursor();
        if (PassesModalGate() && mouseInside_ && !entered_) {
            entered_ = true;
            OnMouseEnter();
        }
    }
    // If the mouse leaves while another control has the capture, entered_ stays set and the leave
    // event follows once the capture ends.
    if (free && PassesModalGate() && !mouseInside_ && entered_) {
        entered_ = false;
        OnMouseLeave();
    }
    if (!hovered || !free || !mouse) return;
    if (PassesModalGate() && mouseInside_ && mousePosition_ == previousMousePosition_) OnMouseHover();
    if (PassesModalGate() && mouseInside_ && mousePosition_ != previousMousePosition_) {
        MouseEventArgs args;
        // The left button wins over the right and the right over the middle; 3 tells the handlers
        // that none of them is held.
        args.button = mouse->IsPressed(Input::kMouseLeft)    ? 0
                      : mouse->IsDown(Input::kMouseRight)  ? 2
                      : mouse->IsDown(Input::kMouseMiddle) ? 1
                                                            : 3;
        args.x = mousePosition_.x;
        args.y = mousePosition_.y;
        OnMouseMove(args);
    }
    const bool anyDown = mouse->IsDown(0) || mouse->IsDown(1) || mouse->IsDown(2);
    if (mouseInside_ && anyDown) {
        // A press outside the modal form only alerts that form. pressed_ is left alone, so the
        // blocked press does not lead to a click on release.
        if (!PassesModalGate()) {
            hud->AlertModalForm();
            return;
        }
        // CheckRelease acts only when this is set, which ties each release to a press this control
        // has received.
        pressed_ = true;
        MouseEventArgs args;
        args.button = mouse->IsDown(0) ? 0 : mouse->IsDown(1) ? 1 : 2;
        args.x = mousePosition_.x;
        args.y = mousePosition_.y;
        OnMouseDown(args);
    }
}

// Time counts only between a first click and the limit. With doubleClickMax_ at 0.5 and frames of
// 0.2, the timer reads 0.2, 0.4, 0.6, and the update after that disarms and resets it.
void Control::TickDoubleClick(float dt) {
    if (doubleClickTimer_ > doubleClickMax_) {
        doubleClickArmed_ = false;
        doubleClickTimer_ = 0.0f;
    } else if (doubleClickArmed_) {
        doubleClickTimer_ += dt;
    }
}

void Control::CheckRelease() {
    HUD* hud = HUD::GetInstance();
    const Input::MouseImp* mouse = hud ? hud->GetMouse() : nullptr;
    if (!mouse || !PassesModalGate() || !pressed_) return;
    if (!(mouse->IsUp(0) || mouse->IsUp(1) || mouse->IsUp(2))) return;
    // Cleared before the handlers run, so one press gives at most one release.
    pressed_ = false;
    // Released outside the control, the press raises no click, only the mouse-up event below.
    if (entered_) {
        // The upper limit is tested here too, because the timer can already be past it while still
        // armed. A second release sooner than doubleClickMin_ counts as another single click and
        // restarts the wait.
        if (doubleClickArmed_ && doubleClickMin_ <= doubleClickTimer_ && doubleClickTimer_ <= doubleClickMax_) {
            doubleClickArmed_ = false;
            OnDoubleClick();
            OnAfterDoubleClick();
        } else {
            doubleClickArmed_ = true;
            OnClick();
            OnAfterClick();
        }
        doubleClickTimer_ = 0.0f;
    }
    MouseEventArgs args;
    args.button = mouse->IsUp(0) ? 0 : mouse->IsUp(1) ? 1 : 2;
    args.x = mousePosition_.x;
    args.y = mousePosition_.y;
    OnMouseUp(args);
}

// The cursor is left as it is when the control is disabled, held back by a modal form or not under
// the mouse.
void Control::SetOwnCursor() {
    HUD* hud = HUD::GetInstance();
    if (!hud || !hud->GetCursorManager() || !PassesModalGate() || !IsEffectivelyEnabled() || !mouseInside_) return;
    hud->GetCursorManager()->SetCursor(cursor_);
}

void Control::Activate() {
    HUD* hud = HUD::GetInstance();
    if (!hud || !IsEffectivelyEnabled() || !IsEffectivelyVisible()) return;
    hud->SetActiveControl(this);
    // Remembered so that RestoreActiveChild can activate the same child when its form is pressed
    // later.
    if (parent_) parent_->activeChild_ = this;
}

void Control::RestoreActiveChild() {
    if (!activeChild_) return;
    // The pointer owns nothing, so it is looked up by address among the children before it is
    // used.
    if (!Holds(children_, activeChild_)) {
        activeChild_ = nullptr;
        return;
    }
    if (activeChild_->IsEffectivelyEnabled() && activeChild_->IsEffectivelyVisible()) activeChild_->Activate();
}

void Control::BringToFront(Control* control) {
    HUD* hud = HUD::GetInstance();
    if (!hud || !control) return;
    // Climbs to the root, since the HUD orders and activates whole forms; nothing happens if that
    // form is already active.
    Control* top = control;
    while (top->parent_) top = top->parent_;
    if (hud->GetActiveForm() == top) return;
    if (hud->GetTopmostForm()) hud->SetPendingFrontForm(top);
    if (Control* active = hud->GetActiveForm()) active->LostFocus();
    hud->SetActiveForm(top);
    top->GotFocus();
}

// Looks at direct children: a negative state marks one that is not a radio control, a positive one
// that is checked. States -1, 0, 0 check the second child if it is enabled; -1, 0, 1 change
// nothing.
void Control::EnsureRadioChecked() {
    Control* first = nullptr;
    for (const Core::RefPtr<Control>& child : children_) {
        const int state = child->GetRadioState();
        if (state < 0) continue;
        if (state > 0) return;
        if (!first && child->IsEffectivelyEnabled()) first = child.Get();
    }
    if (first) first->CheckRadio();
}

// Does not take the focus flag from another control; ApplyFocus calls LostFocus on the previous
// stop first.
void Control::GotFocus() {
    if (!IsEffectivelyEnabled()) return;
    focused_ = true;
    if (HUD* hud = HUD::GetInstance()) hud->SetFocusedControl(this);
}

void Control::LostFocus() {
    if (!IsEffectivelyEnabled()) return;
    focused_ = false;
    HUD* hud = HUD::GetInstance();
    // Another control may already hold the focus, so the HUD's entry is cleared only if it still
    // names this one.
    if (hud && hud->GetFocusedControl() == this) hud->SetFocusedControl(nullptr);
}

namespace {
bool IsEligible(const Control& control) { return control.IsEffectivelyEnabled() && control.IsEffectivelyVisible(); }
}  // namespace

bool Control::AdvanceTabIndex() {
    // At least one eligible stop is needed for the loop below to end, and it also rules out a
    // remainder by zero on an empty list.
    if (std::none_of(tabList_.begin(), tabList_.end(), [](const Core::RefPtr<Control>& c) { return IsEligible(*c); }))
        return false;
    previousTab_ = currentTab_;
    const std::int32_t size = static_cast<std::int32_t>(tabList_.size());
    // From -1 (or a position the list no longer has) the first step lands on 0.
    std::int32_t at = currentTab_ >= 0 && currentTab_ < size ? currentTab_ : -1;
    do {
        // Wraps at the end: with three stops, position 2 leads to 0. If the current stop is the
        // only eligible one the search comes back to it and the method returns false.
        at = (at + 1) % size;
    } while (!IsEligible(*tabList_[static_cast<std::size_t>(at)]));
    currentTab_ = at;
    return currentTab_ != previousTab_;
}

bool Control::SelectTab(std::uint32_t index) {
    // A negative tab index arrives as a huge unsigned number, -1 as 4294967295, and is refused by
    // the size test.
    if (static_cast<std::int64_t>(index) == currentTab_ || tabList_.empty() || index >= tabList_.size() ||
        !IsEligible(*tabList_[index]))
        return false;
    // Only records the change; the caller follows up with ApplyFocus, which needs both positions
    // to move the focus.
    previousTab_ = currentTab_;
    currentTab_ = static_cast<std::int32_t>(index);
    return true;
}

// Removals shorten the list without changing the positions: both are checked against it.
void Control::ApplyFocus() {
    const std::int32_t size = static_cast<std::int32_t>(tabList_.size());
    if (currentTab_ < 0 || currentTab_ >= size || !IsEligible(*tabList_[static_cast<std::size_t>(currentTab_)])) return;
    if (previousTab_ != currentTab_ && previousTab_ >= 0 && previousTab_ < size)
        tabList_[static_cast<std::size_t>(previousTab_)]->LostFocus();
    tabList_[static_cast<std::size_t>(currentTab_)]->GotFocus();
}

void Control::FocusNext() {
    if (AdvanceTabIndex()) ApplyFocus();
}

// Gives the focus directly to the first eligible stop. Both positions are set to it, so no earlier
// stop is left for ApplyFocus to take the focus from.
void Control::FocusFirst() {
    for (std::size_t i = 0; i < tabList_.size(); ++i) {
        if (!IsEligible(*tabList_[i])) continue;
        currentTab_ = previousTab_ = static_cast<std::int32_t>(i);
        tabList_[i]->GotFocus();
        return;
    }
}

// Unregisters the descendants before this control. Their lists are cleared only afterwards,
// because those references keep the children alive during the walk.
void Control::UnregisterTree() {
    HUD* hud = HUD::GetInstance();
    for (const Core::RefPtr<Control>& child : children_) {
        child->UnregisterTree();
        // The emptied children no longer name this control as their parent.
        if (child->parent_ == this) child->parent_ = nullptr;
    }
    if (hud) hud->UnregisterControl(this);
    children_.clear();
    tabList_.clear();
    lastAddedChild_ = activeChild_ = nullptr;
    pendingFrontChild_.Release();
}

void Control::DestroyQueued() {
    const Core::RefPtr<Control> keep(this);
    HUD* hud = HUD::GetInstance();
    UnregisterTree();
    if (parent_) {
        // The parent's child list is left alone until its next ApplyPendingRemovals, so this may
        // be called while the parent is updating its children.
        parent_->childrenToRemove_.push_back(keep);
        if (hud) hud->ForgetControl(this);
    } else if (hud) {
        hud->DetachForm(this);
    }
    if (hud) hud->ForgetControl(this);
}

// ---------------------------------------------------------------------------------------------
// The saved record

namespace {

// Writes the count and then that many object references, the layout ReadList expects.
void WriteList(Core::File& file, const Control::ChildList& list) {
    file.WriteI32(static_cast<std::int32_t>(list.size()));
    for (const Core::RefPtr<Control>& entry : list) file.WriteObject(entry.Get());
}

// A control tree is drawn, registered and walked by recursion, a control listed by two parents
// once for each: a saved tree that loops back on the control being read, is deeper than
// kMaxLoadedTreeDepth or whose walk passes more than kMaxLoadedTreeVisits controls would overflow
// the stack or stall the game, and is damaged. Far beyond any HUD a game builds.
constexpr int kMaxLoadedTreeDepth = 64;
constexpr std::uint64_t kMaxLoadedTreeVisits = 4096;

// Remembers the result for each control, so one reached through several parents is walked once but
// counted each time. If every control lists the next one twice, the counts from the bottom up are
// 1, 3, 7 and so on: 12 levels give 4095, and a 13th passes the limit.
struct TreeWalk {
    struct Seen {
        std::uint64_t visits;   // 0 while the control is being walked
        int height;
    };
    const Control* top;
    std::unordered_map<const Control*, Seen> seen;
};

// The controls one walk from `control` at `depth` passes, itself counted; 0 when the tree is damaged.
std::uint64_t WalkVisits(const Control& control, int depth, TreeWalk& walk, int& height) {
    if (&control == walk.top || depth > kMaxLoadedTreeDepth) return 0;
    const auto known = walk.seen.find(&control);
    if (known != walk.seen.end()) {
        height = known->second.height;
        // The stored height gives the deepest level without a second walk: a subtree of height 10
        // fits at depth 55, ending at 64, but not at 56. A control still being walked has 0
        // visits, so a loop comes out as damaged.
        return depth + height - 1 > kMaxLoadedTreeDepth ? 0 : known->second.visits;
    }
    // Marks the control as in progress before its children are walked; meeting it again below
    // itself then returns 0.
    walk.seen[&control] = {0, 0};
    std::uint64_t visits = 1;
    height = 1;
    for (const Core::RefPtr<Control>& child : control.GetChildren()) {
        int below = 0;
        const std::uint64_t counted = WalkVisits(*child, depth + 1, walk, below);
        if (counted == 0) return 0;
        visits += counted;
        height = std::max(height, below + 1);
        // Tested after each child, so the walk stops as soon as the limit is passed and the sum
        // stays small.
        if (visits > kMaxLoadedTreeVisits) return 0;
    }
    walk.seen[&control] = {visits, height};
    return visits;
}

// The list is passed apart from the control because Load calls this before storing it. The control
// itself is level 1 and one visit, so its children start at depth 2.
bool IsSoundLoadedTree(const Control& top, const Control::ChildList& children) {
    TreeWalk walk{&top, {}};
    std::uint64_t visits = 1;
    for (const Core::RefPtr<Control>& child : children) {
        int height = 0;
        const std::uint64_t counted = WalkVisits(*child, 2, walk, height);
        if (counted == 0) return false;
        visits += counted;
        if (visits > kMaxLoadedTreeVisits) return false;
    }
    return true;
}

// Controls only, none null; each reference takes at least one byte, which bounds the count.
bool ReadList(Core::File& file, Control::ChildList& list) {
    std::int32_t count = -1;
    if (!file.ReadI32(count)) return false;
    // Tested before the loop, so a damaged count cannot start a long run of reads.
    if (count < 0 || static_cast<std::uint64_t>(count) > file.Remaining()) {
        file.SetFailed();
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        Control* entry = Core::ReadObjectAs<Control>(file);
        if (file.Fail()) return false;
        if (!entry) {
            file.SetFailed();
            return false;
        }
        // On a later failure the list keeps the entries read so far; Load drops them with its
        // local lists.
        list.push_back(Core::RefPtr<Control>(entry));
    }
    return true;
}

void WritePoint(Core::File& file, const Math::Vector2D& p) {
    file.WriteF32(p.x);
    file.WriteF32(p.y);
}

// Two separate statements fix the order x, then y; as arguments of one call the reads could run in
// either order.
Math::Vector2D ReadPoint(Core::File& file) {
    float xy[2] = {};
    file.ReadF32(xy[0]);
    file.ReadF32(xy[1]);
    return Math::Vector2D(xy[0], xy[1]);
}

Math::Color ReadColour(Core::File& file) {
    Math::Color colour;
    Math::ReadColor(file, colour);
    return colour;
}

}  // namespace

// The fields carry no tags, so their order and types are the format: a change here needs the same
// change in Load. The font is saved by name only, and event handlers and the HUD registration are
// not written.
void Control::Save(Core::File& file) {
    WritePoint(file, position_);
    for (const NRectangle* r : {&rectangle_, &clientRectangle_, &clippedRectangle_, &clippedClientRectangle_})
        WriteRectangle(file, *r);
    WriteList(file, children_);
    WriteList(file, childrenToRemove_);
    file.WriteObject(parent_);
    file.WriteObject(lastAddedChild_);
    file.WriteObject(activeChild_);
    Core::WriteString(file, name_);
    file.WriteObject(cursor_.Get());
    Math::WriteColor(file, modulationColor_);
    Math::WriteColor(file, textModulationColor_);
    file.WriteF32(opacity_);
    for (bool flag : {visible_, enabled_, tabStop_, focused_, firstUpdate_}) file.WriteBool(flag);
    file.WriteI32(tabIndex_);
    Core::WriteString(file, text_);
    Core::WriteString(file, fontName_);
    Core::WriteString(file, skinName_);
    file.WriteF32(depth_);
    file.WriteI32(clipMode_);
    file.WriteI32(currentTab_);
    file.WriteI32(previousTab_);
    file.WriteObject(userData_.Get());
    WriteList(file, tabList_);
    file.WriteF32(width_);
    file.WriteF32(height_);
    WritePoint(file, previousMousePosition_);
    for (bool flag : {entered_, pressed_, focusToParent_, doubleClickArmed_}) file.WriteBool(flag);
    for (float value : {doubleClickMin_, doubleClickMax_, doubleClickTimer_}) file.WriteF32(value);
    file.WriteBool(clickOnEnter_);
    file.WriteBool(mouseInside_);
    WritePoint(file, mousePosition_);
    file.WriteObject(pendingFrontChild_.Get());
}

// Reads into local variables, so a damaged or short record leaves this control's fields as they
// were. Failures are reported through the file's fail state.
void Control::Load(Core::File& file) {
    const Math::Vector2D position = ReadPoint(file);
    NRectangle rectangles[4];
    for (NRectangle& r : rectangles) ReadRectangle(file, r);
    ChildList children, childrenToRemove, tabList;
    if (!ReadList(file, children) || !ReadList(file, childrenToRemove)) return;
    Control* parent = Core::ReadObjectAs<Control>(file);
    Control* lastAdded = Core::ReadObjectAs<Control>(file);
    Control* active = Core::ReadObjectAs<Control>(file);
    Core::String name;
    Core::ReadString(file, name);
    // Held by a reference from the moment it is read, so an early return below releases it.
    const Core::RefPtr<Cursor> cursor(Core::ReadObjectAs<Cursor>(file));
    const Math::Color modulation = ReadColour(file);
    const Math::Color textModulation = ReadColour(file);
    float opacity = 0.0f;
    file.ReadF32(opacity);
    bool flags[5] = {};
    for (bool& flag : flags) file.ReadBool(flag);
    std::int32_t tabIndex = 0;
    file.ReadI32(tabIndex);
    Core::String text, fontName, skinName;
    Core::ReadString(file, text);
    Core::ReadString(file, fontName);
    Core::ReadString(file, skinName);
    float depth = 0.0f;
    file.ReadF32(depth);
    std::int32_t clipMode = 0, currentTab = 0, previousTab = 0;
    file.ReadI32(clipMode);
    file.ReadI32(currentTab);
    file.ReadI32(previousTab);
    const Core::RefPtr<Core::Object> userData(file.ReadObject());
    if (file.Fail() || !ReadList(file, tabList)) return;
    float size[2] = {};
    file.ReadF32(size[0]);
    file.ReadF32(size[1]);
    const Math::Vector2D previousMouse = ReadPoint(file);
    bool mouseFlags[4] = {};
    for (bool& flag : mouseFlags) file.ReadBool(flag);
    float timing[3] = {};
    for (float& value : timing) file.ReadF32(value);
    bool clickOnEnter = false, mouseInside = false;
    file.ReadBool(clickOnEnter);
    file.ReadBool(mouseInside);
    const Math::Vector2D mouse = ReadPoint(file);
    const Core::RefPtr<Control> pendingFront(Core::ReadObjectAs<Control>(file));
    // The single reads above are not checked one by one; this test catches any that failed before
    // the values are used.
    if (file.Fail()) return;

    // -1 stands for no current stop; with three stops the accepted positions are -1 to 2.
    const auto inTabList = [&tabList](std::int32_t index) {
        return index >= -1 && index < static_cast<std::int32_t>(tabList.size());
    };
    bool sound = parent != this && inTabList(currentTab) && inTabList(previousTab);
    // Each tab stop must also be a child, since the focus code treats tabList_ as a selection from
    // children_.
    for (const Core::RefPtr<Control>& stop : tabList) sound = sound && Holds(children, stop.Get());
    // Null is accepted, but any other pointer must name a listed child: the first two are stored
    // as plain pointers and depend on children_ to keep their target alive.
    for (const Control* child : {lastAdded, active, pendingFront.Get()}) sound = sound && (!child || Holds(children, child));
    // The font name is turned into a path further down, so a name that is not plain is refused
    // before anything is stored.
    sound = sound && (fontName.empty() || IsPlainName(fontName)) && (skinName.empty() || IsPlainName(skinName));
    sound = sound && IsSoundLoadedTree(*this, children) && IsSoundLoadedTree(*this, childrenToRemove);
    if (!sound) {
        file.SetFailed();
        return;
    }

    position_ = position;
    rectangle_ = rectangles[0];
    clientRectangle_ = rectangles[1];
    clippedRectangle_ = rectangles[2];
    clippedClientRectangle_ = rectangles[3];
    // Swapping leaves the old lists in the local variables, which release their references when
    // the method returns.
    children_.swap(children);
    childrenToRemove_.swap(childrenToRemove);
    // The link is set from this list, whatever parent the child's own record named.
    for (const Core::RefPtr<Control>& child : children_) child->parent_ = this;
    parent_ = parent;
    lastAddedChild_ = lastAdded;
    activeChild_ = active;
    name_ = name;
    cursor_ = cursor;
    modulationColor_ = modulation;
    textModulationColor_ = textModulation;
    opacity_ = opacity;
    visible_ = flags[0];
    enabled_ = flags[1];
    tabStop_ = flags[2];
    focused_ = flags[3];
    firstUpdate_ = flags[4];
    tabIndex_ = tabIndex;
    text_ = text;
    fontName_ = fontName;
    skinName_ = skinName;
    depth_ = depth;
    clipMode_ = clipMode;
    currentTab_ = currentTab;
    previousTab_ = previousTab;
    userData_.Set(userData.Get());
    tabList_.swap(tabList);
    width_ = size[0];
    height_ = size[1];
    previousMousePosition_ = previousMouse;
    entered_ = mouseFlags[0];
    pressed_ = mouseFlags[1];
    focusToParent_ = mouseFlags[2];
    doubleClickArmed_ = mouseFlags[3];
    doubleClickMin_ = timing[0];
    doubleClickMax_ = timing[1];
    doubleClickTimer_ = timing[2];
    clickOnEnter_ = clickOnEnter;
    mouseInside_ = mouseInside;
    mousePosition_ = mouse;
    pendingFrontChild_ = pendingFront;
    // Only the name was saved, so the font is fetched again here; without a name the control has
    // none.
    font_ = fontName_.empty() ? Core::RefPtr<Engine::BitmapFont>() : Engine::BitmapFont::Get(GetFontPathFromName(fontName_));
}

}  // namespace GUI
