// The adapter on SDL: display modes from SDL's list of the primary display, full screen through
// the window's display mode, and pixel formats found by making a hidden window with each
// attribute set in turn, unless a window has been made with the same attributes already.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "pal/PAL_Failure.h"
#include "pal/PAL_Window.h"
#include "renderer/Internal_PixelFormat.h"
#include "renderer/Renderer_AdapterInformation.h"

namespace Renderer {
namespace {

constexpr const char* kSourceFile = "Renderer_AdapterInformation";
constexpr int kDummyWindowSize = 100;
// The smallest multisampled format: enough to learn whether the driver offers any.
constexpr int kProbeSamples = 2;

// Bits per pixel as Windows counts them: a 24-bit colour in a 32-bit pixel is 32 bits. Formats
// that name no size count as the usual 32-bit desktop.
int ColorBitsOf(Uint32 format) {
    if (!SDL_ISPIXELFORMAT_FOURCC(format) && SDL_BYTESPERPIXEL(format) > 0) return SDL_BYTESPERPIXEL(format) * 8;
    if (SDL_BITSPERPIXEL(format) > 0) return SDL_BITSPERPIXEL(format);
    return 32;
}

DisplayMode FromSdlMode(const SDL_DisplayMode& mode) {
    return DisplayMode(mode.w, mode.h, ColorBitsOf(mode.format),
                       mode.refresh_rate > 0 ? mode.refresh_rate : kDefaultRefreshRate);
}

// Starts video for one question when nobody else has.
class VideoScope {
public:
    VideoScope() : started_(SDL_WasInit(SDL_INIT_VIDEO) == 0 && PAL::StartVideo()) {}
    ~VideoScope() {
        if (started_) PAL::StopVideo();
    }
    VideoScope(const VideoScope&) = delete;
    VideoScope& operator=(const VideoScope&) = delete;

private:
    bool started_;
};

// What ApplyGLAttributes last put in force, when, counted in windows made, and in which start of
// SDL's video (which forgets attributes when it stops). Main thread only.
GLAttributes g_inForce;
bool g_inForceKnown = false;
std::uint64_t g_inForceSince = 0;
std::uint64_t g_inForceVideoStart = 0;

}  // namespace

void ProbeWindowDeleter::operator()(PAL::Window* probe) const { delete probe; }

namespace {

// True when a window can be made with the attributes: the window system picks the format when
// the window is made and refuses the window when it has none. No context is made, as choosing a
// format makes none (and Mesa's software driver leaks one block per multisampled context).
bool ProbeAttributes(const GLAttributes& attributes, const char* enclosingFunction) {
    ApplyGLAttributes(attributes);
    PAL::RecordApiCall("SDL_CreateWindow", enclosingFunction, __LINE__, kSourceFile);
    const PAL::Window window(kDummyWindowSize, kDummyWindowSize);
    return window.GetHandle() != nullptr;
}

// A hidden window made with the attributes, kept; null when the window system refuses it.
PAL::Window* MakeProbeWindow(const GLAttributes& attributes) {
    ApplyGLAttributes(attributes);
    PAL::RecordApiCall("SDL_CreateWindow", "Renderer::Adapter::Adapter", __LINE__, kSourceFile);
    std::unique_ptr<PAL::Window> window(new PAL::Window(kDummyWindowSize, kDummyWindowSize));
    return window->GetHandle() ? window.release() : nullptr;
}

// Per-channel bits of a colour depth, when the request names none.
int ChannelBits(int colorBits) {
    if (colorBits >= 24) return 8;
    if (colorBits >= 15) return 5;
    return 0;
}

}  // namespace

GLAttributes ToGLAttributes(const PixelFormatAttempt& attempt) {
    const PixelFormatRequest& format = attempt.format;
    const bool channelsNamed = format.redBits > 0 || format.greenBits > 0 || format.blueBits > 0;
    GLAttributes attributes;
    attributes.redBits = channelsNamed ? format.redBits : ChannelBits(format.colorBits);
    attributes.greenBits = channelsNamed ? format.greenBits : ChannelBits(format.colorBits);
    attributes.blueBits = channelsNamed ? format.blueBits : ChannelBits(format.colorBits);
    attributes.alphaBits = std::max(0, format.alphaBits);
    attributes.depthBits = std::max(0, format.depthBits);
    attributes.stencilBits = std::max(0, format.stencilBits);
    if (attempt.extended) {
        attributes.accelerated = 1;
        attributes.sampleBuffers = format.sampleBuffers ? 1 : 0;
        attributes.samples = std::max(0, format.samples);
    }
    return attributes;
}

void ApplyContextVersion() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
}

void ApplyGLAttributes(const GLAttributes& attributes) {
    if (!g_inForceKnown || attributes != g_inForce || g_inForceVideoStart != PAL::GetVideoStarts()) {
        g_inForce = attributes;
        g_inForceKnown = true;
        g_inForceSince = PAL::Window::GetWindowsMade();
        g_inForceVideoStart = PAL::GetVideoStarts();
    }
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.redBits);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.greenBits);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blueBits);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, attributes.accelerated);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attributes.sampleBuffers);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, attributes.samples);
    ApplyContextVersion();
}

DisplayModes DisplayModes::Enumerate() {
    VideoScope video;
    DisplayModes modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) break;
        // Some drivers list a placeholder of size 0 for "whatever the desktop is".
        if (mode.w <= 0 || mode.h <= 0) continue;
        modes.Add(FromSdlMode(mode));
    }
    if (modes.IsEmpty()) {
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w > 0 && desktop.h > 0) modes.Add(FromSdlMode(desktop));
    }
    return modes;
}

DisplayMode DisplayModes::GetCurrentDisplayMode() {
    VideoScope video;
    SDL_DisplayMode mode{};
    PAL::RecordApiCall("SDL_GetDesktopDisplayMode", "Renderer::DisplayModes::GetCurrentDisplayMode", __LINE__,
                       kSourceFile);
    PAL::CheckApiCall(SDL_GetDesktopDisplayMode(0, &mode) != 0);
    return FromSdlMode(mode);
}

Adapter::Adapter() {
    videoStarted_ = PAL::StartVideo();
    if (!videoStarted_) return;
    displayModes_ = DisplayModes::Enumerate();

    GLAttributes plain;
    const DisplayMode desktop = DisplayModes::GetCurrentDisplayMode();
    plain.redBits = plain.greenBits = plain.blueBits = ChannelBits(desktop.colorBits);
    plain.depthBits = 24;
    plain.stencilBits = 8;
    // SDL lists no window-system extensions; whether the driver gives multisampled formats is
    // asked of it directly, by the window that then stays to keep the library loaded. Nothing
    // is asked of OpenGL itself, so no context is made (and Mesa's software driver leaks one
    // block per multisampled context).
    GLAttributes multisampled = plain;
    multisampled.sampleBuffers = 1;
    multisampled.samples = kProbeSamples;
    // The library is first loaded under the plain format: loading it sets the window system's
    // OpenGL up through a context of the format in force, and on an X server one of a
    // multisampled format costs tens of milliseconds more. That load is given back once the
    // probe window holds the library, so the library stays exactly as long as before.
    ApplyGLAttributes(plain);
    const bool loaded = SDL_GL_LoadLibrary(nullptr) == 0;
    probe_.reset(MakeProbeWindow(multisampled));
    multisampleAvailable_ = probe_ != nullptr;
    if (!probe_) probe_.reset(MakeProbeWindow(plain));
    if (loaded) SDL_GL_UnloadLibrary();
}

Adapter::~Adapter() {
    probe_.reset();
    SetFullScreen(false);
    if (videoStarted_) PAL::StopVideo();
}

bool Adapter::TestDisplayMode() const {
    if (!videoStarted_ || displayModes_.IsEmpty()) return false;
    const DisplayMode nearest = displayModes_.FindNearestMode(requestedMode_);
    SDL_DisplayMode wanted{0, nearest.width, nearest.height, nearest.refreshRate, nullptr};
    SDL_DisplayMode closest;
    return SDL_GetClosestDisplayMode(0, &wanted, &closest) != nullptr;
}

void Adapter::SetFullScreen(bool fullScreen, PAL::Window* window) {
    if (fullScreen) {
        if (inFullScreen_ || !window || !window->GetHandle() || !TestDisplayMode()) return;
        // The display keeps its own mode and the window covers it whole: a mode of the picture's
        // size is rarely offered, and a nearest one of another size would leave the picture in a
        // corner. The renderer scales the picture to fit (OGLRenderer's picture fit).
        if (!window->SetFullScreen(true)) return;
        inFullScreen_ = true;
        fullScreenWindowId_ = SDL_GetWindowID(window->GetHandle());
        return;
    }
    if (!inFullScreen_) return;
    // A window destroyed in full screen has already given the desktop its mode back.
    PAL::Window* held = PAL::Window::FromWindowId(fullScreenWindowId_);
    if (held && !held->SetFullScreen(false)) return;
    inFullScreen_ = false;
    fullScreenWindowId_ = 0;
}

int Adapter::GetPixelFormat(const PixelFormatRequest& request) {
    if (!videoStarted_) return 0;
    const bool extended = multisampleAvailable_;
    const char* enclosing = extended ? "Renderer::Adapter::GetExtendedPixelFormat" : "Renderer::Adapter::GetNormalPixelFormat";
    std::vector<GLAttributes> refused;
    for (const PixelFormatAttempt& attempt : BuildPixelFormatAttempts(request, extended)) {
        const GLAttributes attributes = ToGLAttributes(attempt);
        if (std::find(refused.begin(), refused.end(), attributes) != refused.end()) continue;
        // A format handed out before had its window made: the driver is not asked again.
        for (std::size_t i = 0; i < pixelFormats_.size(); ++i)
            if (ToGLAttributes(pixelFormats_[i]) == attributes) return static_cast<int>(i) + 1;
        if (!ProbeAttributes(attributes, enclosing)) {
            refused.push_back(attributes);
            continue;
        }
        pixelFormats_.push_back(attempt);
        return static_cast<int>(pixelFormats_.size());
    }
    return 0;
}

void Adapter::ReleaseProbeWindow() { probe_.reset(); }

bool Adapter::IsMadeWithAppliedFormat(const PAL::Window& window) {
    return g_inForceKnown && g_inForceVideoStart == PAL::GetVideoStarts() && window.GetHandle() &&
           window.GetCreationSerial() > g_inForceSince;
}

bool Adapter::ApplyPixelFormat(int index) const {
    if (!videoStarted_ || index < 1 || static_cast<std::size_t>(index) > pixelFormats_.size()) return false;
    ApplyGLAttributes(ToGLAttributes(pixelFormats_[static_cast<std::size_t>(index) - 1]));
    return true;
}

}  // namespace Renderer
