#pragma once
// The base of every GUI control: a node of the control tree with its place, size, look and flags.
//
// A control's `position` is relative to its parent's client origin (the parent's absolute position
// plus its client offset); a top-level control's is its window position. Every frame the layout
// pass turns positions into absolute rectangles and cuts them to the parent's clip region, chosen
// by the clip mode: 0 not clipped, 1 the parent's clipped rectangle, 2 the parent's clipped client
// rectangle. Visibility and enablement hold only when they hold along the whole parent chain;
// opacity multiplies down the chain while a parent is translucent.
//
// A parent holds its children by counted reference, in update and drawing order (later children
// lie above earlier ones), and keeps its tab-stop children in `tabList`, sorted by tab index and
// renumbered 0, 1, 2 ... whenever it is sorted. Children leave `children` at their parent's next
// update (ApplyPendingRemovals), never in the middle of a walk over the tree.
//
// Events: each of the thirteen event operations fires its list of delegates in subscription
// order; derived classes override the operations to react first.
//
// Each frame the HUD runs Update on every top-level control, which recurses through the tree: it
// stamps the depth, applies pending removals, handles Tab and Enter, decides from the HUD's
// hovered and captured controls (as picked at the end of the previous frame) which mouse events
// the control receives, runs the double-click timer, then OnUpdate, the children and Draw.
//
// Script methods: the class table "Control", run by the face ControlScript (Gui_ScriptFaces.h);
// each reads its arguments from index 1 and does nothing when they are missing.
#include <cstdint>
#include <vector>

#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_StringRenderContext.h"
#include "gui/Gui_AttachedObject.h"
#include "gui/Gui_Cursor.h"
#include "gui/Gui_Delegate.h"
#include "gui/Gui_Rectangle.h"
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"

namespace GUI {

class HUD;

enum ClipMode : std::int32_t { kClipNone = 0, kClipToParent = 1, kClipToParentClient = 2 };

class Control : public Core::Object {
    friend struct ControlScript;   // its script methods
public:
    using ChildList = std::vector<Core::RefPtr<Control>>;

    // At `position` with `size`; white colours, opacity 1, visible, enabled, a tab stop, clip mode
    // 2, the arrow cursor with its hot spot (0, 32), a text context, and the layout computed.
    explicit Control(const Math::Vector2D& position = Math::Vector2D(), const Math::Vector2D& size = Math::Vector2D());
    // A script's Control.new: at (0, 0) with size 0 x 0, black colours, no cursor and no text
    // context, no layout; with a point and a size table as arguments 1 and 2, placed and sized.
    explicit Control(lua_State* L);
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    static Core::Object* Create();
    const char* GetClassName() const override { return "GUI::Control"; }
    std::size_t GetSize() const override { return sizeof(Control); }
    // Controls are not cloned.
    Core::Object* Clone() const override { return nullptr; }

    // The control record, through the object stream (derived classes append their fields).
    // Loading is all or nothing: every reference must be of its type, the children and the tab
    // list must be controls, the tab list, the active and last-added child and the pending front
    // child must be children, the tab positions must lie in the tab list, and the font and skin
    // must be plain names.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // --- the tree ---

    // Ignores null and this control. The child's parent becomes this control; a tab stop joins the
    // tab list, which is sorted; the child takes its new absolute position.
    void AddChildControl(const Core::RefPtr<Control>& child);
    // Stable by tab index, then renumbered to list positions.
    void SortTabList();
    // Appends a tab stop to the tab list in the last place (its index becomes the list's size).
    void JoinTabList(const Core::RefPtr<Control>& stop);
    void SetTabStopValue(bool tabStop);
    // Null outside 0 ... count - 1.
    Control* GetControl(int index) const;
    int GetControlsCount() const { return static_cast<int>(children_.size()); }
    // The first child whose name equals `name` byte for byte, or null.
    Control* FindControl(const Core::String& name) const;
    // Marks a child to leave at this control's next update.
    void RemoveChildLater(const Core::RefPtr<Control>& child);
    // Takes the marked children out of `children` and the tab list (first occurrence each).
    void ApplyPendingRemovals();
    const ChildList& GetChildren() const { return children_; }
    const ChildList& GetTabList() const { return tabList_; }
    Control* GetParent() const { return parent_; }
    Control* GetLastAddedChild() const { return lastAddedChild_; }
    Control* GetActiveChild() const { return activeChild_; }
    std::int32_t GetCurrentTab() const { return currentTab_; }
    std::int32_t GetPreviousTab() const { return previousTab_; }
    bool IsTopLevel() const { return parent_ == nullptr; }

    // --- place and size ---

    Math::Vector2D GetAbsolutePosition() const;
    const Math::Vector2D& GetPosition() const { return position_; }
    void SetPosition(float x, float y) { SetPositionValue(Math::Vector2D(x, y)); }
    void SetControlSize(const Math::Vector2D& size);
    void SetWidth(float width);
    void SetHeight(float height);
    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }
    Math::Vector2D GetControlSize() const { return Math::Vector2D(width_, height_); }
    // The screen for a top-level control; else the parent's clipped client rectangle (clip mode 2)
    // or clipped rectangle (any other mode).
    NRectangle GetClipRegion() const;
    // Effectively visible, and `mouse` lies in the absolute rectangle cut by the parent's region of
    // the clip mode (edges included).
    bool IsMouseOver(const Math::Vector2D& mouse) const;
    // Rectangles of this control and then of every descendant.
    void UpdateLayout();
    const NRectangle& GetRectangle() const { return rectangle_; }
    const NRectangle& GetClientRectangle() const { return clientRectangle_; }
    const NRectangle& GetClippedRectangle() const { return clippedRectangle_; }
    const NRectangle& GetClippedClientRectangle() const { return clippedClientRectangle_; }
    std::int32_t GetClipMode() const { return clipMode_; }
    void SetClipMode(std::int32_t mode) { clipMode_ = mode; }

    // --- look and flags ---

    bool IsEffectivelyVisible() const;
    bool IsEffectivelyEnabled() const;
    float GetEffectiveOpacity() const;
    float GetOpacity() const { return opacity_; }
    bool IsVisible() const { return visible_; }
    bool IsEnabled() const { return enabled_; }
    bool IsTabStop() const { return tabStop_; }
    bool IsFocused() const { return focused_; }
    std::int32_t GetTabIndex() const { return tabIndex_; }
    // The parent's order changes only at its next sort.
    void SetTabIndex(std::int32_t index) { tabIndex_ = index; }
    const Core::String& GetName() const { return name_; }
    void SetNameValue(const Core::String& name) { name_ = name; }
    const Core::String& GetSkinName() const { return skinName_; }
    // A new name rebuilds the skin images.
    void SetSkinValue(const Core::String& name);
    const Core::String& GetFontName() const { return fontName_; }
    const Core::RefPtr<Engine::BitmapFont>& GetFont() const { return font_; }
    const Math::Color& GetModulationColor() const { return modulationColor_; }
    const Math::Color& GetTextModulationColor() const { return textModulationColor_; }
    void SetTextModulationColorValue(const Math::Color& color) { textModulationColor_ = color; }
    const Core::RefPtr<Cursor>& GetCursor() const { return cursor_; }
    const Core::RefPtr<Engine::StringRenderContext>& GetTextContext() const { return textContext_; }
    float GetDepth() const { return depth_; }
    // Depth 0 on this control and every descendant.
    void ResetDepths();
    const Core::String& GetText() const { return text_; }
    void SetUserData(Core::Object* data) { userData_.Set(data); }
    // `owner` holds this control; it is attached through `handle` so neither keeps the other.
    void SetUserDataWeak(Core::Object* owner, Core::WeakTarget& handle) { userData_.SetWeak(owner, handle); }
    Core::Object* GetUserData() const { return userData_.Get(); }
    bool GetFocusToParent() const { return focusToParent_; }
    void SetFocusToParent(bool value) { focusToParent_ = value; }
    void SetClickOnEnter(bool value) { clickOnEnter_ = value; }

    // --- the frame and the HUD ---

    void Update(float dt);
    // Run by the HUD for a control in its destroy queue: the subtree leaves the HUD and the
    // control leaves its parent (at the parent's next update) or the form list.
    void DestroyQueued();
    // This control and its descendants leave the HUD; the children lists are emptied.
    void UnregisterTree();
    bool IsRegistered() const { return registered_; }
    // The modal gate: no modal form, or it is this control or its parent.
    bool PassesModalGate() const;
    bool IsHovered() const;
    bool IsCaptured() const;
    void Activate();
    void RestoreActiveChild();
    // Makes the control's top-level ancestor the active form, and the pending front form.
    static void BringToFront(Control* control);
    void SetOwnCursor();
    // The first enabled radio button among the children is checked when none is.
    void EnsureRadioChecked();

    // Focus and tab order.
    virtual void GotFocus();
    virtual void LostFocus();
    virtual void FocusNext();
    virtual bool AdvanceTabIndex();
    virtual bool SelectTab(std::uint32_t index);
    virtual void ApplyFocus();
    virtual void FocusFirst();
    virtual void StampDepth();

    // Hooks of the classes built on this one: a form is told when it opens and when it must draw
    // attention to itself; a radio button reports and takes its check.
    virtual void OnOpened() {}
    virtual void AlertBlink() {}
    // -1 for a control that is no radio button, else whether it is checked (0 or 1).
    virtual int GetRadioState() const { return -1; }
    virtual void CheckRadio() {}

    // --- virtual operations ---

    // Moves this control; descendants follow on screen, their own positions unchanged.
    virtual void SetPositionValue(const Math::Vector2D& position);
    virtual void SetTextValue(const Core::String& text) { text_ = text; }
    virtual Core::String GetTextValue() const { return text_; }
    virtual void SetVisibleValue(bool visible);
    // A new name loads the font of that name from the fonts folder, then OnFontChanged.
    virtual void SetFontValue(const Core::String& name);
    virtual void SetModulationColorValue(const Math::Color& color) { modulationColor_ = color; }
    // Clamped to 0 ... 1; then OnOpacityChanged on this control and every descendant.
    virtual void SetOpacityValue(float opacity);
    // Then OnEnabledChanged on this control and every descendant.
    virtual void SetEnabledValue(bool enabled);

    virtual void OnClick();
    virtual void OnDoubleClick();
    virtual void OnSpareEvent();
    virtual void OnAfterClick();
    virtual void OnAfterDoubleClick();
    virtual void OnMouseEnter();
    virtual void OnMouseHover();
    virtual void OnMouseLeave();
    virtual void OnMouseMove(const MouseEventArgs& args);
    virtual void OnMouseUp(const MouseEventArgs& args);
    virtual void OnMouseDown(const MouseEventArgs& args);
    virtual void OnResize();

    virtual void ApplySkin() {}
    virtual void OnFontChanged() {}
    virtual void OnTopLevelPressed() {}
    virtual void OnUpdate(float) {}
    virtual void Draw(float) {}
    virtual bool IsMouseInside() const { return mouseInside_; }
    // The client origin's offset from the control's corner.
    virtual Math::Vector2D GetClientOffset() const { return Math::Vector2D(); }
    // An ancestor moved: children follow (derived classes first move their images).
    virtual void UpdatePositionValue();
    virtual void OnEnabledChanged() {}
    virtual void OnOpacityChanged() {}
    virtual void AfterFormUpdate(float) {}
    virtual void UpdateClientRectangle() { clientRectangle_ = rectangle_; }

    // The event lists, for subscribers.
    EventList clickHandlers, doubleClickHandlers, spareHandlers, afterClickHandlers, afterDoubleClickHandlers,
        mouseEnterHandlers, mouseHoverHandlers, mouseLeaveHandlers;
    MouseEventList mouseMoveHandlers, mouseUpHandlers, mouseDownHandlers;
    EventList resizeHandlers;

protected:
    // Rectangles of this control only (the first four layout steps).
    void LayoutSelf();

    Math::Vector2D position_;
    NRectangle rectangle_;
    NRectangle clientRectangle_;
    NRectangle clippedRectangle_;
    NRectangle clippedClientRectangle_;
    ChildList children_;
    ChildList childrenToRemove_;
    Control* parent_ = nullptr;   // the parent holds this control; it outlives the link
    // Children of this control, or null; cleared when that child leaves.
    Control* lastAddedChild_ = nullptr;
    Control* activeChild_ = nullptr;
    Core::String name_;
    Core::RefPtr<Cursor> cursor_;
    Math::Color modulationColor_{1.0f, 1.0f, 1.0f, 1.0f};
    Math::Color textModulationColor_{1.0f, 1.0f, 1.0f, 1.0f};
    float opacity_ = 1.0f;
    bool visible_ = true;
    bool enabled_ = true;
    bool tabStop_ = true;
    bool focused_ = false;
    bool firstUpdate_ = true;
    std::int32_t tabIndex_ = 0;
    Core::String text_;
    Core::String fontName_;
    Core::RefPtr<Engine::BitmapFont> font_;
    Core::RefPtr<Engine::StringRenderContext> textContext_;
    Core::String skinName_;
    float depth_ = 0.0f;
    std::int32_t clipMode_ = kClipToParentClient;
    std::int32_t currentTab_ = -1;
    std::int32_t previousTab_ = -1;
    // Any script-visible object; counted or checked as AttachedObject says.
    AttachedObject userData_;
    ChildList tabList_;
    float width_ = 0.0f;
    float height_ = 0.0f;
    Math::Vector2D previousMousePosition_;
    bool entered_ = false;
    bool pressed_ = false;
    bool focusToParent_ = false;
    bool doubleClickArmed_ = false;
    float doubleClickMin_ = 0.1f;
    float doubleClickMax_ = 0.5f;
    float doubleClickTimer_ = 0.0f;
    bool clickOnEnter_ = true;
    bool mouseInside_ = false;
    Math::Vector2D mousePosition_;
    Core::RefPtr<Control> pendingFrontChild_;
    bool registered_ = false;

private:
    friend class HUD;
    void RouteMouse();
    void CheckRelease();
    void TickDoubleClick(float dt);
};

}  // namespace GUI

// The "Control" script table, which every control class's table is built on.
template <>
const char* const LuaBinding<GUI::Control>::className;
template <>
const MethodRecord<GUI::Control> LuaBinding<GUI::Control>::methods[];
