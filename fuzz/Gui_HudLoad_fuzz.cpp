// Saved GUI states as a saved game holds them: whatever HUD::Load accepts is run for a few frames
// of scripted mouse input (hover, press, drag, release, Tab), then reset.
#include <cstdint>
#include <memory>

#include "core/Core_File.h"
#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_Classes.h"
#include "gui/Gui_HUD.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"

namespace {

// Feeds one frame of mouse state by building a snapshot block by hand and importing it. The caller
// keeps the button records between frames, so each Update follows on from the previous frame's
// state; only the first button is driven, the other two stay as created.
void Frame(Input::MouseImp& mouse, Input::KeyRecord (&buttons)[3], float x, float y, bool left) {
    buttons[0].Update(left);
    std::uint8_t block[Input::kMouseSnapshotSize] = {};
    for (int b = 0; b < 3; ++b) buttons[b].ToBytes(block + Input::kSnapshotButtonsOffset + b * Input::KeyRecord::kSize);
    // Coordinates are written as 32-bit integers, lowest byte first: 260 becomes 4, 1, 0, 0. The
    // unsigned cast keeps the shifts well defined for any sign.
    const std::int32_t at[2] = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 4; ++i)
            block[Input::kSnapshotXOffset + 4 * k + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(at[k]) >> (8 * i));
    block[Input::kSnapshotInWindowOffset] = 1;
    mouse.ImportSnapshot(block, sizeof(block));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    RegisterGuiClasses();
    Engine::RenderQueue queue;
    const Core::RefPtr<Input::MouseImp> mouse = Input::CreatePlaybackMouse();
    const Core::RefPtr<Input::KeyboardImp> keyboard = Input::CreatePlaybackKeyboard();
    GUI::HUD hud(std::make_unique<GUI::Graphics>(Core::RefPtr<Renderer::ITexture>()));
    hud.SetInput(mouse.Get(), keyboard.Get());
    Core::MemoryFile file(data, size);
    // The outcome is not checked, so the frames below also run on whatever state a failed load
    // leaves.
    hud.Load(file);
    Input::KeyRecord buttons[3];
    // Each entry is x, y and the left button: hover and press at (120, 120), drag to (260, 170)
    // with the button held, release there, then click at (560, 320).
    const float path[][3] = {{120, 120, 0}, {120, 120, 1}, {260, 170, 1}, {260, 170, 0}, {560, 320, 1}, {560, 320, 0}};
    for (const auto& step : path) {
        Frame(*mouse, buttons, step[0], step[1], step[2] != 0.0f);
        hud.Update(0.1f);
    }
    // Tab through the active form.
    Input::KeyRecord tab;
    tab.Update(true);
    std::uint8_t record[Input::kKeyStateRecordSize] = {};
    tab.ToBytes(record);
    record[8] = static_cast<std::uint8_t>(Input::EngineKeyToVirtualKey(7));
    keyboard->InjectRecords(record, sizeof(record));
    hud.Update(0.1f);
    // Destruction is queued rather than immediate, so one more update runs with it pending before
    // the reset. There may be no active form.
    if (GUI::Control* form = hud.GetActiveForm()) hud.QueueDestroy(form);
    hud.Update(0.1f);
    hud.Reset();
    queue.ClearScreenObjects();
    return 0;
}
