#pragma once
// The application that draws: the rendering window, the mouse and the keyboard, the OpenGL
// renderer, frame timing with an optional frame-rate lock, the font cache and the folder that
// resource loaders read from. The game derives from it and supplies UpdateFrame.
#include <map>

#include "core/Core_Clock.h"
#include "core/Core_String.h"
#include "engine/Engine_Application.h"
#include "engine/Engine_RenderingWindow.h"
#include "renderer/Renderer_AdapterInformation.h"

namespace Input {
class MouseImp;
class KeyboardImp;
}  // namespace Input

namespace Renderer {
class IRenderer;
}

namespace Engine {

class RenderingApplication : public Application {
public:
    // Bitmap fonts by name, shared by every text that uses one.
    using FontCache = std::map<Core::String, Core::RefPtr<Core::Object>>;

    // Opens the window (styled for full screen when that is asked for), the mouse, the keyboard
    // and the renderer. A new application runs unlocked with a target of 1000 frames a second.
    explicit RenderingApplication(const ApplicationSettings& settings);
    ~RenderingApplication() override;

    // Starts the frame stopwatch.
    void BeginFrame() override;
    // Presents the frame; with the lock on, waits until the frame time has passed; then measures
    // the frame rate from BeginFrame to here. A frame without a picture (FrameHasPicture) is
    // neither presented nor waited for.
    void EndFrame() override;
    // Called over and over while a locked frame waits: gives up the processor.
    virtual void Idle();

    // The most recently constructed rendering application still alive, or null.
    static RenderingApplication* Get();
    // The font cache of that application, or null.
    static FontCache* GetFontCache();

    RenderingWindow& GetWindow() { return window_; }
    Core::RefPtr<Input::MouseImp> GetMouse() const;
    Core::RefPtr<Input::KeyboardImp> GetKeyboard() const;
    // Empty when no renderer could be made (no window to draw into).
    Core::RefPtr<Renderer::IRenderer> GetRenderer() const;

    // A rate of 0 or less, or one that is not finite, is refused (false) and the old one kept: a
    // locked frame would otherwise never end.
    bool SetTargetFrameRate(double rate);
    double GetTargetFrameRate() const { return targetFrameRate_; }
    // Frames per second of the last frame; infinite for a frame measured at 0 ms.
    double GetFrameRate() const { return frameRate_; }
    double GetFrameTimeMs() const { return frameTimeMs_; }
    void SetFrameRateLock(bool locked) { frameRateLocked_ = locked; }
    bool IsFrameRateLocked() const { return frameRateLocked_; }

    void SetVSync(bool enabled);
    bool IsVSync() const;
    bool IsFullScreen() const;
    // Switches only when `fullScreen` differs from the renderer's state.
    void SetFullScreen(bool fullScreen);
    void ToggleFullScreen();

    // Loaders of nested resources read their files from here: folder + "\" + file name.
    void SetCurrentResourceFolder(const Core::String& folder) { currentResourceFolder_ = folder; }
    const Core::String& GetCurrentResourceFolder() const { return currentResourceFolder_; }

protected:
    // Whether the frame ending now drew a picture to present; every frame does unless a derived
    // application says otherwise (a game's frames before its first level has drawn).
    virtual bool FrameHasPicture() const { return true; }

private:
    // The renderer's pixel format, chosen before the window is made so that the window has it.
    struct WindowFormat {
        explicit WindowFormat(const ApplicationSettings& settings);
    };

    Renderer::AdapterHandle adapter_;
    WindowFormat windowFormat_;
    Core::Stopwatch frameStopwatch_;
    RenderingWindow window_;
    FontCache fontCache_;
    Core::RefPtr<Input::MouseImp> mouse_;
    Core::RefPtr<Input::KeyboardImp> keyboard_;
    Core::RefPtr<Renderer::IRenderer> renderer_;
    Core::String currentResourceFolder_;
    double frameTimeMs_ = 1.0;
    double targetFrameRate_ = 1000.0;
    double frameRate_ = 0.0;
    bool frameRateLocked_ = false;
};

}  // namespace Engine
