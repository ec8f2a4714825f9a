#pragma once
// Pieces of the control tests: input fed frame by frame through a playback mouse and keyboard, a
// HUD on the recording fake renderer (the controls read the default skins from Resources), and
// the object-stream round trip.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "GuiTestSupport.h"
#include "core/Core_File.h"
#include "gui/Gui_HUD.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"

namespace GUI {
namespace testing {

class ControlsTest : public HudInputTest {
protected:
    ControlsTest() { drawsToRenderer_ = true; }

    void Step(float x, float y, bool left, float dt = 0.016f) {
        feed_.Frame(x, y, left);
        hud_->Update(dt);
        queue_->ClearScreenObjects();
    }
    // The mouse goes to (x, y), and the frame after it sees what lies there (the HUD picks the
    // control under the mouse at the end of a frame).
    void MoveTo(float x, float y, bool left = false) {
        Step(x, y, left);
        Step(x, y, left);
    }
    // Press and release at one point, one frame each.
    void Click(float x, float y) {
        Step(x, y, true);
        Step(x, y, false);
    }

};

inline std::vector<std::uint8_t> SavedObject(Core::Object* root) {
    Core::MemoryFile file;
    file.WriteObject(root);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

// Writes the object and reads it back as a T; null (with a test failure) when that fails.
template <class T>
Core::RefPtr<T> RoundTrip(Core::Object* object) {
    const std::vector<std::uint8_t> bytes = SavedObject(object);
    Core::MemoryFile file(bytes.data(), bytes.size());
    Core::RefPtr<T> loaded(Core::ReadObjectAs<T>(file));
    EXPECT_FALSE(file.Fail());
    EXPECT_EQ(file.Remaining(), 0u);
    return file.Fail() ? Core::RefPtr<T>() : loaded;
}

}  // namespace testing
}  // namespace GUI
