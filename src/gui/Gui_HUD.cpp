#include "gui/Gui_HUD.h"

#include <algorithm>

#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_Paths.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"

namespace GUI {
namespace {

HUD* g_hud = nullptr;
float g_frameDepth = 0.0f;

template <class List>
void RemoveAll(List& list, const Control* control) {
    list.erase(std::remove_if(list.begin(), list.end(), [control](const auto& entry) { return &*entry == control; }),
               list.end());
}

template <class Visit>
void ForTree(Control& control, Visit visit) {
    visit(control);
    for (const Core::RefPtr<Control>& child : control.GetChildren()) ForTree(*child, visit);
}

}  // namespace

HUD::HUD() { Build(std::make_unique<Graphics>()); }

HUD::HUD(std::unique_ptr<Graphics> graphics) { Build(std::move(graphics)); }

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
    if (g_hud == this) g_hud = nullptr;
    destroyQueue_.clear();
    formsToRemove_.clear();
    forms_.clear();
}

HUD* HUD::GetInstance() { return g_hud; }
float HUD::GetFrameDepth() { return g_frameDepth; }
float HUD::RaiseFrameDepth() { return g_frameDepth += 1.0f; }

void HUD::SetInput(Input::MouseImp* mouse, Input::KeyboardImp* keyboard) {
    mouse_ = mouse;
    keyboard_ = keyboard;
}

Input::MouseImp* HUD::GetMouse() const { return mouse_ ? mouse_ : Input::GetMouse(); }
Input::KeyboardImp* HUD::GetKeyboard() const { return keyboard_ ? keyboard_ : Input::GetKeyboard(); }

void HUD::ShowSystemCursor(bool shown) {
    if (Input::MouseImp* mouse = GetMouse()) mouse->SetCursorVisible(shown);
}

void HUD::SetModalForm(Control* form) { modalForm_ = activeForm_ = pendingFrontForm_ = form; }

void HUD::AddForm(const Core::RefPtr<Control>& form) {
    if (!form) return;
    forms_.push_back(form);
    RegisterTree(*form);
    form->OnOpened();
    Control::BringToFront(form.Get());
}

void HUD::RegisterTree(Control& control) {
    ForTree(control, [this](Control& c) { RegisterControl(&c); });
}

void HUD::RegisterControl(Control* control) {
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
    formsToRemove_.push_back(Core::RefPtr<Control>(control));
    UnregisterControl(control);
}

void HUD::ForgetControl(Control* control) {
    for (Control** pointer : {&activeForm_, &activeControl_, &focusedControl_, &capturedControl_, &hoveredControl_,
                              &pendingFrontForm_, &modalForm_})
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
    for (const Core::RefPtr<Control>& form : forms_) form->UpdateLayout();
    // 8, 9, 10. The cursor, the pick, the default cursor.
    if (cursorManager_) cursorManager_->Update(dt);
    hoveredControl_ = PickControlUnderCursor();
    if (!hoveredControl_ && cursorManager_) cursorManager_->SetCursor(showCursor_ ? defaultCursor_ : Core::RefPtr<Cursor>());
    // 11. Capture.
    const bool held = mouse && (mouse->IsPressed(0) || mouse->IsPressed(1) || mouse->IsPressed(2));
    if (!held) capturedControl_ = nullptr;
    else if (!capturedControl_) capturedControl_ = hoveredControl_;
    // 12. Destruction.
    if (!destroyQueue_.empty()) {
        std::vector<Core::RefPtr<Control>> queue;
        queue.swap(destroyQueue_);
        for (const Core::RefPtr<Control>& control : queue) control->DestroyQueued();
    }
}

void HUD::Draw() {
    if (Engine::RenderQueue* queue = Engine::RenderQueue::Get()) queue->DrawScreenObjects();
}

void HUD::Reset() {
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

}  // namespace GUI
