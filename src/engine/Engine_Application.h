#pragma once
// The application: the object the main loop drives, one frame at a time.
#include "core/Core_Object.h"

namespace Engine {

// The display the game asks for.
struct ApplicationSettings {
    int width = 0;             // client size of the window and resolution of the back buffer
    int height = 0;
    int refreshRate = 0;       // Hz, for the full-screen display mode
    int samples = 0;           // multisample count; 0 is off
    bool fullScreen = false;
    bool verticalSync = false;
};

class Application : public Core::Object {
public:
    Application();
    ~Application() override;

    // The hooks of one frame, in the order the main loop calls them; all empty here.
    virtual void BeginFrame() {}
    virtual void UpdateFrame() {}
    virtual void EndFrame() {}
    // Runs once after the main loop, before the application is released.
    virtual void Shutdown() {}

    // The most recently constructed application still alive, or null.
    static Application* Get();
    // Posts the quit message: the main loop ends before its next frame. A program that quits
    // because it cannot go on passes a non-zero status, which the program ends with.
    static void Quit(int exitStatus = 0);
};

}  // namespace Engine
