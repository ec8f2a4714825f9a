/*
 * Sets up the window, input devices and renderer in the order they depend on each other, and takes
 * them down in a controlled order. BeginFrame and EndFrame bracket a frame with one stopwatch,
 * which serves both the frame-rate lock and the measured rate. Two process-wide pointers let other
 * code find the application and its font cache without being handed them. The display calls pass
 * through to the renderer and do nothing, or answer false, when there is none.
 */
#include "engine/Engine_RenderingApplication.h"

#include <cmath>
#include <limits>

#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "pal/PAL_ThreadManager.h"
#include "renderer/Internal_OGLRenderer.h"

namespace Engine {
namespace {

constexpr double kInitialTargetFrameRate = 1000.0;

RenderingApplication* g_renderingApplication = nullptr;
RenderingApplication::FontCache* g_fontCache = nullptr;

Renderer::DisplaySettings DisplayFor(const ApplicationSettings& settings) {
    Renderer::DisplaySettings display(settings.width, settings.height);
    display.refreshRate = settings.refreshRate;
    display.samples = settings.samples;
    display.fullScreen = settings.fullScreen;
    display.verticalSync = settings.verticalSync;
    return display;
}

}  // namespace

// Built for its side effect alone. Members are constructed in declaration order, so this has to
// stay declared ahead of window_.
RenderingApplication::WindowFormat::WindowFormat(const ApplicationSettings& settings) {
    Renderer::OGLRenderer::PrepareWindowFormat(DisplayFor(settings));
}

RenderingApplication::RenderingApplication(const ApplicationSettings& settings)
    : windowFormat_(settings), window_(settings.width, settings.height) {
    g_fontCache = &fontCache_;
    g_renderingApplication = this;
    frameRate_ = 0.0;
    // Also sets the frame time: 1000 / 1000 = 1 ms.
    SetTargetFrameRate(kInitialTargetFrameRate);
    frameRateLocked_ = false;

    if (settings.fullScreen) {
        window_.SetDecorated(false);
        window_.SetPosition(0, 0);
        window_.SetClientSize(settings.width, settings.height);
        window_.SetTopMost(true);
    }
    window_.SetResizable(false);
    window_.SetMaximizeBox(false);
    // Shown only after the style, position and size are settled, so the window does not change
    // shape on screen.
    window_.SetVisible(true);
    // Quit posts the one quit message; the window posting its own as well would leave a second
    // one queued behind the first.
    window_.SetCloseCallback([](PAL::Window&, bool& cancel) {
        Application::Quit();
        // Cancelling keeps the window open here; it is destroyed later with the application's
        // members.
        cancel = true;
    });

    mouse_ = Input::CreateMouse();
    mouse_->SetWindow(&window_);
    mouse_->SetPictureSize(settings.width, settings.height);
    keyboard_ = Input::CreateKeyboard();

    Renderer::DisplaySettings display = DisplayFor(settings);
    // The earlier settings given to PrepareWindowFormat had no window, as none existed yet; the
    // renderer needs it to draw into.
    display.window = &window_;
    renderer_ = Renderer::OGLRenderer::Create(display);
}

RenderingApplication::~RenderingApplication() {
    // The cache gives up its fonts before the renderer is released. The names stay in the map with
    // empty pointers until it is cleared below.
    for (auto& font : fontCache_) font.second.Release();
    currentResourceFolder_.clear();
    renderer_.Release();
    keyboard_.Release();
    mouse_.Release();
    fontCache_.clear();
    // Each pointer is cleared only if it still refers to this application, so destroying an older
    // one does not unregister a newer one.
    if (g_fontCache == &fontCache_) g_fontCache = nullptr;
    if (g_renderingApplication == this) g_renderingApplication = nullptr;
    // The window and then the adapter go with the members.
}

RenderingApplication* RenderingApplication::Get() { return g_renderingApplication; }

RenderingApplication::FontCache* RenderingApplication::GetFontCache() { return g_fontCache; }

Core::RefPtr<Input::MouseImp> RenderingApplication::GetMouse() const { return mouse_; }

Core::RefPtr<Input::KeyboardImp> RenderingApplication::GetKeyboard() const { return keyboard_; }

Core::RefPtr<Renderer::IRenderer> RenderingApplication::GetRenderer() const { return renderer_; }

void RenderingApplication::BeginFrame() { frameStopwatch_.Start(); }

void RenderingApplication::EndFrame() {
    // A stopped stopwatch never reaches the frame time: a frame whose BeginFrame did not start it
    // is measured from here instead of waiting forever.
    if (!frameStopwatch_.IsRunning()) frameStopwatch_.Start();
    const bool picture = FrameHasPicture();
    if (renderer_ && picture) renderer_->SwapBuffers();
    // The wait counts from BeginFrame, so work and presentation use up part of it: at a target of
    // 50 the frame time is 20 ms, and a frame that took 12 ms idles for about 8 more. A frame
    // already over its time does not wait.
    if (frameRateLocked_ && picture) {
        while (frameStopwatch_.GetElapsedMs() < frameTimeMs_) Idle();
    }
    // Read after the wait, so a locked frame reports the rate including its idling; 20 ms gives
    // 50.
    const double elapsedMs = frameStopwatch_.GetElapsedMs();
    frameRate_ = elapsedMs > 0.0 ? 1000.0 / elapsedMs : std::numeric_limits<double>::infinity();
    frameStopwatch_.Reset();
}

void RenderingApplication::Idle() { PAL::Sleep(0, nullptr); }

bool RenderingApplication::SetTargetFrameRate(double rate) {
    // The negated comparison also refuses NaN, for which every ordering test is false.
    if (!(rate > 0.0) || !std::isfinite(rate)) return false;
    targetFrameRate_ = rate;
    frameTimeMs_ = 1000.0 / rate;
    return true;
}

void RenderingApplication::SetVSync(bool enabled) {
    if (renderer_) renderer_->SetVSync(enabled);
}

bool RenderingApplication::IsVSync() const { return renderer_ && renderer_->IsVSync(); }

bool RenderingApplication::IsFullScreen() const { return renderer_ && renderer_->GetDisplaySettings().fullScreen; }

void RenderingApplication::SetFullScreen(bool fullScreen) {
    // The renderer is only asked to toggle, so asking for the state it already has would switch it
    // the wrong way.
    if (renderer_ && fullScreen != IsFullScreen()) renderer_->ToggleFullScreen();
}

void RenderingApplication::ToggleFullScreen() {
    if (renderer_) renderer_->ToggleFullScreen();
}

}  // namespace Engine
