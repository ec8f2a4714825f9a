#pragma once
// The root of the GUI: the top-level controls (normally forms), the seven pointers that describe
// the interaction (active form, active control, focused control, captured control, hovered
// control, the form to bring to the front, the modal form), the graphics object and the cursor
// manager. Once per frame Update routes input to the controls, picks the control under the mouse
// and destroys what was queued; Draw draws what the controls queued.
//
// Lifetime: the HUD holds the forms and the destroy queue by counted reference. `controls` and the
// seven pointers are plain: a control is registered together with its whole subtree when it joins
// the GUI (AddForm, or AddChildControl on a registered parent), and it unregisters, clearing every
// pointer that names it, when it leaves or dies. The newest HUD is the singleton until it goes.
//
// Input comes from the mouse and keyboard set with SetInput (by default the process-wide live
// devices); tests and replays hand in playback devices.
#include <cstdint>
#include <array>
#include <memory>
#include <vector>

#include "core/Core_File.h"
#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "core/Core_WeakTarget.h"
#include "gui/Gui_Control.h"
#include "gui/Gui_Cursor.h"
#include "gui/Gui_Graphics.h"
#include "math/Math_Vector2D.h"

namespace Input {
class KeyboardImp;
class MouseImp;
}  // namespace Input

namespace GUI {

// The game owns the HUD and releases it at shut-down while scripts may still hold it: a weak target.
class HUD : public Core::WeakTarget {
    friend struct HUDScript;   // its script methods
public:
    // The graphics object, a cursor manager, the arrow as the default cursor (hot spot (0, 32));
    // becomes the singleton and hides the system cursor.
    HUD();
    // The same with a graphics object at hand (no texture cache is asked).
    explicit HUD(std::unique_ptr<Graphics> graphics);
    virtual ~HUD();
    HUD(const HUD&) = delete;
    HUD& operator=(const HUD&) = delete;

    static HUD* GetInstance();
    // The frame depth counter: 0 at the start of each Update, raised before each control updates.
    static float GetFrameDepth();
    static float RaiseFrameDepth();

    void SetInput(Input::MouseImp* mouse, Input::KeyboardImp* keyboard);
    Input::MouseImp* GetMouse() const;
    Input::KeyboardImp* GetKeyboard() const;

    Control* GetActiveForm() const { return activeForm_; }
    void SetActiveForm(Control* control) { activeForm_ = control; }
    Control* GetActiveControl() const { return activeControl_; }
    void SetActiveControl(Control* control) { activeControl_ = control; }
    Control* GetFocusedControl() const { return focusedControl_; }
    void SetFocusedControl(Control* control) { focusedControl_ = control; }
    Control* GetCapturedControl() const { return capturedControl_; }
    Control* GetHoveredControl() const { return hoveredControl_; }
    Control* GetPendingFrontForm() const { return pendingFrontForm_; }
    void SetPendingFrontForm(Control* control) { pendingFrontForm_ = control; }
    Control* GetModalForm() const { return modalForm_; }
    // The modal, active and pending front form at once; null clears all three.
    void SetModalForm(Control* form);
    void SetCursorVisible(bool visible) { showCursor_ = visible; }
    bool IsCursorVisible() const { return showCursor_; }
    bool IsLoadingState() const { return loading_; }

    // Appends the form (a counted reference), registers its subtree, calls OnOpened, then brings
    // it to the front. Null is ignored.
    void AddForm(const Core::RefPtr<Control>& form);
    void RegisterControl(Control* control);
    // Every occurrence leaves `controls`, then ForgetControl.
    void UnregisterControl(Control* control);
    // The form leaves `forms` at the next Update.
    void DetachForm(Control* control);
    // Each of the seven pointers that names the control becomes null.
    void ForgetControl(Control* control);
    // Destroyed at the end of this frame's Update; null is ignored.
    void QueueDestroy(Control* control);
    Control* FindForm(const Core::String& name) const;
    // Starts the modal form's attention blink while it is the active form.
    void AlertModalForm();

    // The enabled control under the mouse with the greatest depth, or null.
    Control* PickControlUnderCursor() const;
    // The visible, enabled top-level control with the greatest depth, or null.
    Control* GetTopmostForm() const;

    void Update(float dt);
    // Draws what the controls and the cursor manager queued.
    void Draw();
    // Empty lists, no pointers, queued screen objects released; cursor, graphics stay.
    void Reset();

    // The forms, the forms to remove, the registered controls and the destroy queue (counts and
    // object references), the default cursor, the seven pointers, the two cursor flags, the depth
    // counter, the graphics state, the cursor manager's record and the mouse position.
    void Save(Core::File& file);
    // Appends to the lists (the HUD is reset first). All or nothing: every reference must be of
    // its type, every registered control and pointer must lie in a loaded form's tree; on success
    // the mouse moves to the saved position.
    void Load(Core::File& file);

    // What the HUD holds, set aside whole: the lists and pointers (the controls themselves, not
    // copies of them: their handlers and the scripts that hold them stay theirs), the default
    // cursor, the two cursor flags, the depth counter, the graphics state, the cursor manager's
    // cursor and the mouse position.
    // The pointers to controls the HUD keeps (active form and control, focused, captured, hovered,
    // the form to bring to the front, the modal form), in the order Save writes them.
    static constexpr std::size_t kPointerCount = 7;
    struct HeldState {
        std::vector<Core::RefPtr<Control>> forms, formsToRemove, destroyQueue;
        std::vector<Control*> controls;
        Control* pointers[kPointerCount] = {};
        Core::RefPtr<Cursor> defaultCursor, cursor;
        bool showCursor = true, mouseOutside = false;
        float frameDepth = 0.0f;
        Core::MemoryFile graphics;
        Math::Vector2D mouse;
    };
    // A saved GUI is read into a HUD set aside (left as Reset leaves it), so that nothing read is
    // appended to what runs; PutBack drops whatever the HUD then holds, as Reset does, and gives
    // it the held state again, when that read is thrown away.
    std::unique_ptr<HeldState> SetAside();
    void PutBack(std::unique_ptr<HeldState> held);

    const std::vector<Core::RefPtr<Control>>& GetForms() const { return forms_; }
    const std::vector<Control*>& GetControls() const { return controls_; }
    Graphics& GetGraphics() const { return *graphics_; }
    const Core::RefPtr<CursorManager>& GetCursorManager() const { return cursorManager_; }
    const Core::RefPtr<Cursor>& GetDefaultCursor() const { return defaultCursor_; }

private:
    using PointerFields = std::array<Control**, kPointerCount>;
    PointerFields Pointers();
    void Build(std::unique_ptr<Graphics> graphics);
    void RegisterTree(Control& control);
    void ShowSystemCursor(bool shown);

    std::vector<Core::RefPtr<Control>> forms_;
    std::vector<Core::RefPtr<Control>> formsToRemove_;
    std::vector<Control*> controls_;
    std::vector<Core::RefPtr<Control>> destroyQueue_;
    std::unique_ptr<Graphics> graphics_;
    Core::RefPtr<CursorManager> cursorManager_;
    Core::RefPtr<Cursor> defaultCursor_;
    Control* activeForm_ = nullptr;
    Control* activeControl_ = nullptr;
    Control* focusedControl_ = nullptr;
    Control* capturedControl_ = nullptr;
    Control* hoveredControl_ = nullptr;
    Control* pendingFrontForm_ = nullptr;
    Control* modalForm_ = nullptr;
    bool showCursor_ = true;
    bool mouseOutside_ = false;
    bool loading_ = false;
    Input::MouseImp* mouse_ = nullptr;
    Input::KeyboardImp* keyboard_ = nullptr;
};

}  // namespace GUI
