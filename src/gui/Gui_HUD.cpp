/*
 * Runs the interface frame by frame and saves, restores or swaps out its whole state. Forms enter
 * through AddForm, which registers their trees; Update then drops detached forms, reorders the
 * rest, updates them and lays them out, and only afterwards picks the hovered control, settles
 * capture and empties the destroy queue. The form list and the two queues own controls, while
 * controls_ and the seven pointers do not, so both must be rid of a control by the time it dies.
 * Load fills local lists first and touches the HUD's own lists only after everything read has been
 * checked.
 */
#include "gui/Gui_HUD.h"

#include <algorithm>
#include <cmath>

#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_Paths.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"

namespace GUI {
namespace {

HUD* g_hud = nullptr;
// Shared by all HUD instances rather than held per HUD, which is why Save, SetAside and PutBack
// carry it explicitly.
float g_frameDepth = 0.0f;

// Works on plain and counted lists alike, because &*entry yields the raw address for both. On a
// counted list the erase releases references, so a caller that still needs the control must hold
// one of its own.
template <class List>
void RemoveAll(List& list, const Control* control) {
    list.erase(std::remove_if(list.begin(), list.end(), [control](const auto& entry) { return &*entry == control; }),
               list.end());
}

// Visits a parent before its children, so RegisterTree lists a form ahead of its descendants.
template <class Visit>
void ForTree(Control& control, Visit visit) {
    visit(control);
    for (const Core::RefPtr<Control>& child : control.GetChildren()) ForTree(*child, visit);
}

}  // namespace

HUD::HUD() { Build(std::make_unique<Graphics>()); }

HUD::HUD(std::unique_ptr<Graphics> graphics) { Build(std::move(graphics)); }

// mouse_ is still null while this runs, so the cursor hidden at the end is that of the
// process-wide mouse, whatever SetInput supplies later.
void HUD::Build(std::unique_ptr<Graphics> graphics) {
    graphics_ = std::move(graphics);
    cursorManager_ = Core::RefPtr<CursorManager>(TAV_NEW CursorManager());
    defaultCursor_ = Core::RefPtr<Cursor>(TAV_NEW Cursor(GetCursorPathFromName(Core::String("Arrow.png"))));
    defaultCursor_->SetHotSpot(Math::Vector2D(0.0f, 32.0f));
    g_hud = this;
    ShowSystemCursor(false);
}

// Controls that outlive the HUD must not report back to it; the globals it published go with it.
HUD::~HUD() {
    for (Control* control : controls_) control->registered_ = false;
    controls_.clear();
    // A newer HUD may have taken over the singleton; destroying the older one must leave that
    // pointer alone.
    if (g_hud == this) g_hud = nullptr;
    destroyQueue_.clear();
    formsToRemove_.clear();
    forms_.clear();
}

HUD* HUD::GetInstance() { return g_hud; }
float HUD::GetFrameDepth() { return g_frameDepth; }
// Returns the value after the increment, so the first call after Update has zeroed the counter
// gives 1.
float HUD::RaiseFrameDepth() { return g_frameDepth += 1.0f; }

void HUD::SetInput(Input::MouseImp* mouse, Input::KeyboardImp* keyboard) {
    mouse_ = mouse;
    keyboard_ = keyboard;
}

// Each device falls back separately: with only a mouse set, the keyboard is still the process-wide
// one.
Input::MouseImp* HUD::GetMouse() const { return mouse_ ? mouse_ : Input::GetMouse(); }
Input::KeyboardImp* HUD::GetKeyboard() const { return keyboard_ ? keyboard_ : Input::GetKeyboard(); }

void HUD::ShowSystemCursor(bool shown) {
    if (Input::MouseImp* mouse = GetMouse()) mouse->SetCursorVisible(shown);
}

// Does not add the form to forms_. The next Update moves it to the end of the list only if it is
// already there.
void HUD::SetModalForm(Control* form) { modalForm_ = activeForm_ = pendingFrontForm_ = form; }

void HUD::AddForm(const Core::RefPtr<Control>& form) {
    if (!form) return;
    forms_.push_back(form);
    // The tree is registered and the list holds its reference before OnOpened runs, so the handler
    // already finds the form through FindForm.
    RegisterTree(*form);
    form->OnOpened();
    Control::BringToFront(form.Get());
}

void HUD::RegisterTree(Control& control) {
    ForTree(control, [this](Control& c) { RegisterControl(&c); });
}

void HUD::RegisterControl(Control* control) {
    // The flag stands in for a search of controls_ and keeps the list free of duplicates. Code
    // that empties or swaps controls_ must therefore reset the flags too, or those controls could
    // not be registered again.
    if (!control || control->registered_) return;
    control->registered_ = true;
    controls_.push_back(control);
}

void HUD::UnregisterControl(Control* control) {
    if (!control) return;
    control->registered_ = false;
    RemoveAll(controls_, control);
    ForgetControl(control);
}

void HUD::DetachForm(Control* control) {
    if (!control) return;
    // Takes a reference before unregistering, so the form lives at least until the next Update
    // even if its other owners let go. It also stays in forms_ until then.
    formsToRemove_.push_back(Core::RefPtr<Control>(control));
    UnregisterControl(control);
}

// The order is part of the saved format and also indexes HeldState::pointers: activeForm_ is 0 and
// modalForm_ is 6. A new pointer needs a place here and a larger kPointerCount.
HUD::PointerFields HUD::Pointers() {
    return {&activeForm_, &activeControl_, &focusedControl_, &capturedControl_, &hoveredControl_, &pendingFrontForm_,
            &modalForm_};
}

void HUD::ForgetControl(Control* control) {
    for (Control** pointer : Pointers())
        if (*pointer == control) *pointer = nullptr;
}

void HUD::QueueDestroy(Control* control) {
    if (control) destroyQueue_.push_back(Core::RefPtr<Control>(control));
}

Control* HUD::FindForm(const Core::String& name) const {
    for (const Core::RefPtr<Control>& form : forms_)
        if (form->GetName() == name) return form.Get();
    return nullptr;
}

void HUD::AlertModalForm() {
    // The first test matters when there is no modal form: two null pointers would compare equal.
    if (modalForm_ && modalForm_ == activeForm_) modalForm_->AlertBlink();
}

Control* HUD::PickControlUnderCursor() const {
    const Input::MouseImp* mouse = GetMouse();
    if (!mouse) return nullptr;
    const Math::Vector2D at = mouse->GetPositionVector();
    Control* best = nullptr;
    // Depths are distinct within a frame; on a tie the later registration wins, as a stable sort
    // taking the last would.
    for (Control* control : controls_) {
        if (!control->IsEffectivelyEnabled() || !control->IsMouseOver(at)) continue;
        // "Not less" means greater or equal, so with depths 3, 5, 5 in registration order the
        // third control is chosen.
        if (!best || !(control->GetDepth() < best->GetDepth())) best = control;
    }
    return best;
}

Control* HUD::GetTopmostForm() const {
    Control* best = nullptr;
    for (Control* control : controls_) {
        if (control->GetParent() || !control->IsEnabled() || !control->IsVisible()) continue;
        if (!best || !(control->GetDepth() < best->GetDepth())) best = control;
    }
    return best;
}

void HUD::Update(float dt) {
    Input::MouseImp* mouse = GetMouse();
    // 1. The system cursor shows only outside the window.
    const bool inside = mouse && mouse->IsInWindow();
    // Acts only when the mouse crosses the window's edge, with mouseOutside_ remembering the last
    // side. Having no mouse counts as outside.
    if (inside && mouseOutside_) {
        mouseOutside_ = false;
        ShowSystemCursor(false);
    } else if (!inside && !mouseOutside_) {
        mouseOutside_ = true;
        ShowSystemCursor(true);
    }
    // 2. Removed forms.
    for (const Core::RefPtr<Control>& form : formsToRemove_) RemoveAll(forms_, form.Get());
    formsToRemove_.clear();
    // 3, 4, 5. Depths from 0; the pending front form becomes the topmost.
    g_frameDepth = 0.0f;
    if (pendingFrontForm_) {
        // Holds the form while RemoveAll drops the list's reference, which may be the last one.
        // With forms A, B, C and A pending, the list becomes B, C, A; a form that was not listed
        // is not added.
        const Core::RefPtr<Control> front(pendingFrontForm_);
        const bool listed = std::find(forms_.begin(), forms_.end(), front) != forms_.end();
        RemoveAll(forms_, front.Get());
        if (listed) forms_.push_back(front);
        pendingFrontForm_ = nullptr;
    }
    for (const Core::RefPtr<Control>& form : forms_) form->ResetDepths();
    // 6, 7. Updates, then layout; a copy, as handlers may add or detach forms.
    const std::vector<Core::RefPtr<Control>> forms = forms_;
    for (const Core::RefPtr<Control>& form : forms) {
        form->Update(dt);
        form->AfterFormUpdate(dt);
    }
    // Walks the live list, not the copy, so forms that handlers added during the updates are laid
    // out in this same frame.
    for (const Core::RefPtr<Control>& form : forms_) form->UpdateLayout();
    // 8, 9, 10. The cursor, the pick, the default cursor.
    if (cursorManager_) cursorManager_->Update(dt);
    // Runs after updates and layout so that the pick sees this frame's depths and rectangles.
    // During the updates above, hoveredControl_ still holds the previous pick unless it was
    // forgotten meanwhile.
    hoveredControl_ = PickControlUnderCursor();
    // With nothing hovered, the default cursor returns, or an empty one if the cursor is switched
    // off. Over a control, the cursor is left as it is.
    if (!hoveredControl_ && cursorManager_) cursorManager_->SetCursor(showCursor_ ? defaultCursor_ : Core::RefPtr<Cursor>());
    // 11. Capture.
    const bool held = mouse && (mouse->IsPressed(0) || mouse->IsPressed(1) || mouse->IsPressed(2));
    // Capture lasts until all three buttons are up, even if the cursor leaves the control. A press
    // that starts over nothing captures the first control hovered while a button is still held.
    if (!held) capturedControl_ = nullptr;
    else if (!capturedControl_) capturedControl_ = hoveredControl_;
    // 12. Destruction.
    if (!destroyQueue_.empty()) {
        // The queue is swapped out first because DestroyQueued may lead to further QueueDestroy
        // calls. Those land in the emptied member and wait for the next Update instead of
        // disturbing this loop.
        std::vector<Core::RefPtr<Control>> queue;
        queue.swap(destroyQueue_);
        for (const Core::RefPtr<Control>& control : queue) control->DestroyQueued();
    }
}

void HUD::Draw() {
    if (Engine::RenderQueue* queue = Engine::RenderQueue::Get()) queue->DrawScreenObjects();
}

void HUD::Reset() {
    // Flags are cleared while the controls are certainly alive, since emptying the lists below may
    // release the last references. showCursor_ and the frame depth are not reset.
    for (Control* control : controls_) control->registered_ = false;
    controls_.clear();
    formsToRemove_.clear();
    forms_.clear();
    destroyQueue_.clear();
    activeForm_ = activeControl_ = focusedControl_ = capturedControl_ = hoveredControl_ = pendingFrontForm_ = modalForm_ =
        nullptr;
    mouseOutside_ = false;
    ShowSystemCursor(false);
    if (Engine::RenderQueue* queue = Engine::RenderQueue::Get()) queue->ClearScreenObjects();
    loading_ = false;
}

// ---------------------------------------------------------------------------------------------
// The saved state

namespace {

template <class List>
void WriteControls(Core::File& file, const List& list) {
    file.WriteI32(static_cast<std::int32_t>(list.size()));
    for (const auto& entry : list) file.WriteObject(&*entry);
}

// Controls only, none null; each reference takes at least one byte, which bounds the count.
bool ReadControls(Core::File& file, std::vector<Core::RefPtr<Control>>& list) {
    std::int32_t count = -1;
    if (!file.ReadI32(count)) return false;
    // A count of 1000 with 40 bytes left is refused here, before any object is read.
    if (count < 0 || static_cast<std::uint64_t>(count) > file.Remaining()) {
        file.SetFailed();
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        Control* control = Core::ReadObjectAs<Control>(file);
        if (file.Fail()) return false;
        if (!control) {
            file.SetFailed();
            return false;
        }
        list.push_back(Core::RefPtr<Control>(control));
    }
    return true;
}

}  // namespace

// The order of writes is the format, and Load reads the fields in the same sequence, so the two
// must change together.
void HUD::Save(Core::File& file) {
    WriteControls(file, forms_);
    WriteControls(file, formsToRemove_);
    WriteControls(file, controls_);
    WriteControls(file, destroyQueue_);
    file.WriteObject(defaultCursor_.Get());
    for (Control** pointer : Pointers()) file.WriteObject(*pointer);
    file.WriteBool(showCursor_);
    file.WriteBool(mouseOutside_);
    file.WriteF32(g_frameDepth);
    graphics_->Save(file);
    if (cursorManager_) cursorManager_->Save(file);
    else file.WriteObject(nullptr);
    const Input::MouseImp* mouse = GetMouse();
    const Math::Vector2D at = mouse ? mouse->GetPositionVector() : Math::Vector2D();
    file.WriteF32(at.x);
    file.WriteF32(at.y);
}

std::unique_ptr<HUD::HeldState> HUD::SetAside() {
    auto held = std::make_unique<HeldState>();
    held->forms.swap(forms_);
    held->formsToRemove.swap(formsToRemove_);
    held->destroyQueue.swap(destroyQueue_);
    held->controls.swap(controls_);
    // Done here because controls_ is already empty when Reset runs below, so its own loop would
    // miss these controls.
    for (Control* control : held->controls) control->registered_ = false;
    const PointerFields fields = Pointers();
    for (std::size_t i = 0; i < fields.size(); ++i) held->pointers[i] = *fields[i];
    held->defaultCursor = defaultCursor_;
    held->cursor = cursorManager_ ? cursorManager_->GetCursor() : Core::RefPtr<Cursor>();
    held->showCursor = showCursor_;
    held->mouseOutside = mouseOutside_;
    held->frameDepth = g_frameDepth;
    graphics_->Save(held->graphics);
    if (const Input::MouseImp* mouse = GetMouse()) held->mouse = mouse->GetPositionVector();
    // Must come last: it nulls the pointers and clears mouseOutside_, both of which have to be
    // copied first.
    Reset();
    return held;
}

void HUD::PutBack(std::unique_ptr<HeldState> held) {
    // Empties the lists first, so the swaps below hand back the held contents and leave nothing
    // behind in held. A null held leaves the HUD merely reset.
    Reset();
    if (!held) return;
    forms_.swap(held->forms);
    formsToRemove_.swap(held->formsToRemove);
    destroyQueue_.swap(held->destroyQueue);
    controls_.swap(held->controls);
    for (Control* control : controls_) control->registered_ = true;
    const PointerFields fields = Pointers();
    for (std::size_t i = 0; i < fields.size(); ++i) *fields[i] = held->pointers[i];
    defaultCursor_ = held->defaultCursor;
    if (cursorManager_) cursorManager_->SetCursor(held->cursor);
    showCursor_ = held->showCursor;
    mouseOutside_ = held->mouseOutside;
    g_frameDepth = held->frameDepth;
    // A new file over the same bytes, so that reading starts at the beginning rather than where
    // the writing ended.
    Core::MemoryFile graphics(held->graphics.GetData(), held->graphics.GetSize());
    graphics_->Load(graphics);
    if (Input::MouseImp* mouse = GetMouse()) {
        mouse->SetPosition(static_cast<std::int32_t>(std::lround(held->mouse.x)),
                           static_cast<std::int32_t>(std::lround(held->mouse.y)));
    }
}

void HUD::Load(Core::File& file) {
    // Set before the first object is read and cleared on every way out, so IsLoadingState is true
    // while controls are being created.
    loading_ = true;
    // The graphics state and the cursor manager read in place; a failed load puts them back.
    Core::MemoryFile graphicsBefore;
    graphics_->Save(graphicsBefore);
    const Core::RefPtr<Cursor> cursorBefore = cursorManager_ ? cursorManager_->GetCursor() : Core::RefPtr<Cursor>();
    // Needs to undo only these parts, because the HUD's lists and pointers are not touched until
    // all checks have passed.
    const auto restore = [&] {
        Core::MemoryFile state(graphicsBefore.GetData(), graphicsBefore.GetSize());
        graphics_->Load(state);
        if (cursorManager_) cursorManager_->SetCursor(cursorBefore);
        loading_ = false;
    };

    // Counted locals keep everything read alive until the commit; on failure they release it on
    // return.
    std::vector<Core::RefPtr<Control>> forms, formsToRemove, controls, destroyQueue;
    if (!ReadControls(file, forms) || !ReadControls(file, formsToRemove) || !ReadControls(file, controls) ||
        !ReadControls(file, destroyQueue)) {
        restore();
        return;
    }
    const Core::RefPtr<Cursor> defaultCursor(Core::ReadObjectAs<Cursor>(file));
    Core::RefPtr<Control> pointers[kPointerCount];
    // Unlike the entries of the lists, these may be null, meaning that nothing was active, focused
    // and so on.
    for (Core::RefPtr<Control>& pointer : pointers) pointer = Core::RefPtr<Control>(Core::ReadObjectAs<Control>(file));
    bool flags[2] = {};
    file.ReadBool(flags[0]);
    file.ReadBool(flags[1]);
    float depth = 0.0f;
    file.ReadF32(depth);
    if (!file.Fail()) graphics_->Load(file);
    if (!file.Fail() && cursorManager_) cursorManager_->Load(file);
    float mouse[2] = {};
    file.ReadF32(mouse[0]);
    file.ReadF32(mouse[1]);
    if (file.Fail()) {
        restore();
        return;
    }

    // Every registered control and every pointer lies in the tree of a loaded form.
    std::vector<Control*> inTrees;
    // Once the locals go, only the forms' trees keep plain-pointer controls alive. A registered
    // control outside every tree would leave controls_ dangling, hence the membership test.
    for (const Core::RefPtr<Control>& form : forms) ForTree(*form, [&inTrees](Control& c) { inTrees.push_back(&c); });
    const auto inTree = [&inTrees](const Control* c) { return std::find(inTrees.begin(), inTrees.end(), c) != inTrees.end(); };
    bool sound = std::isfinite(mouse[0]) && std::isfinite(mouse[1]);
    for (const auto* list : {&controls, &destroyQueue, &formsToRemove})
        for (const Core::RefPtr<Control>& c : *list) sound = sound && inTree(c.Get());
    for (const Core::RefPtr<Control>& pointer : pointers) sound = sound && (!pointer || inTree(pointer.Get()));
    if (!sound) {
        file.SetFailed();
        restore();
        return;
    }

    forms_.insert(forms_.end(), forms.begin(), forms.end());
    formsToRemove_.insert(formsToRemove_.end(), formsToRemove.begin(), formsToRemove.end());
    // RegisterControl skips a control it has already marked, so one listed twice in the file is
    // registered once.
    for (const Core::RefPtr<Control>& c : controls) RegisterControl(c.Get());
    destroyQueue_.insert(destroyQueue_.end(), destroyQueue.begin(), destroyQueue.end());
    // A file without a default cursor leaves the current one in place.
    if (defaultCursor) defaultCursor_ = defaultCursor;
    const PointerFields fields = Pointers();
    for (std::size_t i = 0; i < fields.size(); ++i) *fields[i] = pointers[i].Get();
    showCursor_ = flags[0];
    mouseOutside_ = flags[1];
    g_frameDepth = depth;
    loading_ = false;
    // Limits the value before the conversion so that it fits 32 bits: 5e12 becomes 1000000000. NaN
    // and infinities were refused above.
    const auto clampToInt = [](float v) {
        return static_cast<std::int32_t>(std::lround(std::max(-1.0e9f, std::min(v, 1.0e9f))));
    };
    if (Input::MouseImp* device = GetMouse()) device->SetPosition(clampToInt(mouse[0]), clampToInt(mouse[1]));
}

}  // namespace GUI
