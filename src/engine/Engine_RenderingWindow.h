#pragma once
// The window the application draws into.
#include <vector>

#include "core/Core_Object.h"
#include "pal/PAL_Window.h"

namespace Engine {

class RenderingWindow : public PAL::Window {
public:
    // Hidden, centred when it fits on the display (see PAL::Window).
    RenderingWindow(int clientWidth, int clientHeight);
    ~RenderingWindow() override;

    // Objects the window keeps alive; the engine itself puts none there.
    std::vector<Core::RefPtr<Core::Object>>& GetObjects() { return objects_; }

private:
    std::vector<Core::RefPtr<Core::Object>> objects_;
};

}  // namespace Engine
