#pragma once
// List items and the list box.
//
// A list item is a line of text with an optional object attached (held by a counted reference,
// so what a script attached lives while the item holds it). A list box shows its items top first
// in a skinned frame, one item height each, with a vertical scroll bar whose value is the index of
// the top item; the bar is shown only when the items do not fit. A click selects the item under
// the mouse and raises the selection-changed event (with the list and the index); Up and Down
// move the selection while the list has the focus (without the event), scrolling by one item when
// the selection leaves the view. When the top item changes the items slide to their new place
// over 0.3 s.
//
// In drop-down mode (focusToParent set, as a combo box runs it) the list selects on hover, takes
// the greatest depth so it draws over every other control, and is clipped by its owner only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Core_File.h"
#include "core/Core_Object.h"
#include "engine/Engine_StringRenderContext.h"
#include "gui/Gui_Control.h"
#include "gui/Gui_GuiImage.h"
#include "gui/Gui_ImageRenderContext.h"
#include "gui/Gui_ScrollBar.h"

namespace GUI {

class ListBox;

// A delegate of the two-argument events (the list's selection changed: the list and the index).
template <class Sender, class Argument>
class MemberFunctionBase2Param {
public:
    virtual ~MemberFunctionBase2Param() = default;
    virtual void Invoke(Sender sender, Argument argument) = 0;
};

template <class Target, class Sender, class Argument>
class MemberFunction2Param : public MemberFunctionBase2Param<Sender, Argument> {
public:
    using Function = void (Target::*)(Sender, Argument);

    MemberFunction2Param(Target* target, Function function) : target_(target), function_(function) {}

    void Invoke(Sender sender, Argument argument) override { (target_->*function_)(sender, argument); }
    bool Matches(const Target* target, Function function) const { return target == target_ && function == function_; }

private:
    Target* target_;
    Function function_;
};

template <class Sender>
using TwoParamEventList = std::vector<std::unique_ptr<MemberFunctionBase2Param<Sender, unsigned int>>>;
using SelectionEventList = TwoParamEventList<ListBox*>;

// Appends a delegate unless `target` is null or the list already holds the same one.
template <class Target, class Sender>
void SubscribeOnce(TwoParamEventList<Sender>& list, Target* target, void (Target::*function)(Sender, unsigned int)) {
    if (!target) return;
    for (const auto& delegate : list) {
        const auto* same = dynamic_cast<const MemberFunction2Param<Target, Sender, unsigned int>*>(delegate.get());
        if (same && same->Matches(target, function)) return;
    }
    list.push_back(std::make_unique<MemberFunction2Param<Target, Sender, unsigned int>>(target, function));
}

class ListItem : public Core::Object {
    friend struct ListItemScript;   // its script methods
public:
    ListItem();
    ListItem(const Core::String& name, const Core::RefPtr<Core::Object>& data);
    // A script's ListItem.new(name, data): both optional; the data must be a control.
    explicit ListItem(lua_State* L);
    ~ListItem() override = default;
    ListItem(const ListItem&) = delete;
    ListItem& operator=(const ListItem&) = delete;

    static Core::Object* Create();
    const char* GetClassName() const override { return "GUI::ListItem"; }
    std::size_t GetSize() const override { return sizeof(ListItem); }

    // The name, then the data as an object reference.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    const Core::String& GetName() const { return name_; }
    void SetName(const Core::String& name) { name_ = name; }
    Core::Object* GetData() const { return data_.Get(); }
    void SetData(Core::Object* data) { data_.Set(data); }
    const Core::RefPtr<Engine::StringRenderContext>& GetContext() const { return context_; }

private:
    Core::String name_;
    AttachedObject data_;
    Core::RefPtr<Engine::StringRenderContext> context_;
};

class ListBox : public Control {
    friend struct ListBoxScript;   // its script methods
public:
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kBarWidth = 16.0f;
    // A list in drop-down mode lies above every control.
    static constexpr float kDropDownDepth = 100000.0f;

    ListBox();
    // A script's ListBox.new(): the same parts as the default constructor.
    explicit ListBox(lua_State* L);
    ~ListBox() override;

    static Core::Object* Create();
    const char* GetClassName() const override { return "GUI::ListBox"; }
    std::size_t GetSize() const override { return sizeof(ListBox); }

    // All or nothing: the skin image, a scroll bar that is a child of the list, items that are
    // list items, and finite measures with a positive item height.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    void AddItem(const Core::RefPtr<ListItem>& item);
    // The first entry that is `item`; the selected index stays.
    void RemoveItem(const ListItem* item);
    void ClearItems();
    // Null outside the items.
    ListItem* GetItem(std::uint32_t index) const;
    std::uint32_t GetItemsCount() const { return static_cast<std::uint32_t>(items_.size()); }
    std::uint32_t GetSelectedIndex() const { return selectedIndex_; }
    // "" and null when the selected index lies outside the items.
    Core::String GetSelectedString() const;
    Core::RefPtr<Core::Object> GetSelectedData() const;
    void SetSelectOnHover(bool value) { selectOnHover_ = value; }
    void SetSkinFrame(std::uint32_t frame) { skinFrame_ = frame; }
    void SetClipRectangle(const NRectangle& clip);
    const NRectangle& GetClipRectangle() const { return clipRectangle_; }
    float GetItemHeight() const { return itemHeight_; }
    const Core::RefPtr<ScrollBar>& GetScrollBar() const { return scrollBar_; }
    bool IsScrollBarNeeded() const { return scrollBarNeeded_; }
    bool IsSliding() const { return sliding_; }
    // The bottom of item 0's line as drawn last (the slide included).
    float GetTopLineY() const { return topLineY_; }

    // Calls every selection-changed handler with (this list, index), in order.
    virtual void OnSelectionChanged(unsigned int index);
    virtual bool IsComboPart() const { return false; }
    SelectionEventList selectionChangedHandlers;

    void SetVisibleValue(bool visible) override;
    void OnMouseMove(const MouseEventArgs& args) override;
    void OnMouseDown(const MouseEventArgs& args) override;
    void OnResize() override;
    void ApplySkin() override;
    void OnFontChanged() override;
    void OnUpdate(float dt) override;
    void Draw(float dt) override;
    void UpdatePositionValue() override;
    void StampDepth() override;
    void GotFocus() override;
    void LostFocus() override;
    void FocusNext() override {}
    void ApplyFocus() override {}
    void FocusFirst() override {}

private:
    void Build();
    void UpdateScrollRange();
    void SelectUnderMouse();
    float ScrollValue() const { return scrollBar_ ? scrollBar_->GetValue() : 0.0f; }
    bool SelectedItemVisible() const;

    Core::RefPtr<GuiImage> skinImage_;
    Core::RefPtr<ScrollBar> scrollBar_;
    Core::RefPtr<ImageRenderContext> highlight_;
    std::vector<Core::RefPtr<ListItem>> items_;
    NRectangle clipRectangle_;
    float itemHeight_ = 1.0f;
    float slideTime_ = 0.0f;
    std::int32_t topIndex_ = 0;
    float slideStart_ = 0.0f;
    float reserved_ = 0.0f;
    bool sliding_ = false;
    bool selectOnHover_ = false;
    bool scrollBarNeeded_ = false;
    std::uint32_t selectedIndex_ = 0;
    std::uint32_t skinFrame_ = 0;
    float topLineY_ = 0.0f;
};

}  // namespace GUI
