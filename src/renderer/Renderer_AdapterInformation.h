#pragma once
// What the renderer needs of the display and the window system, kept apart from the renderer:
// the display modes and the nearest one to a request, the full-screen switch, the choice of a
// pixel format, and the OpenGL rendering context of a window.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Core_Object.h"

namespace PAL {
class Window;
}

namespace Renderer {

// Stands in for a refresh rate the system reports as 0 ("the hardware default").
constexpr int kDefaultRefreshRate = 60;

struct DisplayMode {
    int width = 0;
    int height = 0;
    int colorBits = 0;
    int refreshRate = 0;

    DisplayMode() = default;
    DisplayMode(int w, int h, int bits, int rate) : width(w), height(h), colorBits(bits), refreshRate(rate) {}
    bool operator==(const DisplayMode& other) const {
        return width == other.width && height == other.height && colorBits == other.colorBits &&
               refreshRate == other.refreshRate;
    }
    bool operator!=(const DisplayMode& other) const { return !(*this == other); }
};

class DisplayModes {
public:
    using Resolution = std::pair<int, int>;   // (width, height), ordered by width, then height
    using RefreshRates = std::set<int>;
    using Resolutions = std::map<Resolution, RefreshRates>;
    using Index = std::map<int, Resolutions>;   // colour bits -> resolutions -> refresh rates

    DisplayModes() = default;
    // Lists the modes in the given order and indexes them; duplicates collapse in the index.
    explicit DisplayModes(const std::vector<DisplayMode>& modes);

    void Add(const DisplayMode& mode);
    void Clear();

    const std::vector<DisplayMode>& GetModes() const { return modes_; }
    const Index& GetIndex() const { return index_; }
    bool IsEmpty() const { return modes_.empty(); }

    // The smallest depth >= the request's (else the largest), on it the first resolution wider
    // than the request or as wide and at least as high (else the largest), on that the smallest
    // refresh rate >= the request's (else the highest). With no mode at all the request comes
    // back unchanged.
    DisplayMode FindNearestMode(const DisplayMode& request) const;

    // The primary display's modes as the window system lists them.
    static DisplayModes Enumerate();
    // The desktop's current mode; a failure to ask is reported (and ends the process).
    static DisplayMode GetCurrentDisplayMode();

private:
    std::vector<DisplayMode> modes_;
    Index index_;
};

// Swap methods of a pixel-format request.
enum SwapMethod : int { kSwapNone = 0, kSwapExchange = 1, kSwapCopy = 2, kSwapUndefined = 3 };

struct PixelFormatRequest {
    int formatIndex = 0;
    int colorBits = 0;
    int redBits = 0;
    int greenBits = 0;
    int blueBits = 0;
    int alphaBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
    int samples = 0;
    bool sampleBuffers = false;
    int swapMethod = kSwapNone;
};

// One try at a pixel format. `extended` asks for an accelerated format matching every attribute,
// as the multisample-aware path does; the classic match asks only for colour, depth and stencil.
struct PixelFormatAttempt {
    PixelFormatRequest format;
    bool extended = false;
};

// The attempts in the order they are made. With the extended path: the request, then the same
// with the swap method exchange, copy and undefined; then, for a multisampled request, the same
// without multisampling; last the classic match. Without it, the classic match alone.
std::vector<PixelFormatAttempt> BuildPixelFormatAttempts(const PixelFormatRequest& request, bool extendedPath);

class AdapterHandle;

// Deletes the adapter's probe window (a type this header only names).
struct ProbeWindowDeleter {
    void operator()(PAL::Window* probe) const;
};

class Adapter : public Core::Object {
public:
    ~Adapter() override;

    // The process-wide adapter while a handle holds it, else empty.
    static Core::RefPtr<Adapter> Get();

    void SetRequestedMode(const DisplayMode& mode) { requestedMode_ = mode; }
    const DisplayMode& GetRequestedMode() const { return requestedMode_; }
    const DisplayModes& GetDisplayModes() const { return displayModes_; }

    // True when the nearest mode to the requested one is one the display can be switched to.
    bool TestDisplayMode() const;
    // Switching on takes the window that is to fill the screen; off restores the desktop mode.
    // A second switch in the same direction does nothing, and so does a refused one.
    void SetFullScreen(bool fullScreen, PAL::Window* window = nullptr);
    bool IsFullScreen() const { return inFullScreen_; }

    // The index (from 1) of a pixel format that a window can be made with, 0 when none matched.
    int GetPixelFormat(const PixelFormatRequest& request);
    // The format an index stands for; false for an index this adapter did not hand out.
    bool GetPixelFormatDescription(int index, PixelFormatRequest& out) const;
    // Makes the windows created from now on use the format (the window system fixes a window's
    // format when the window is made). False for an unknown index.
    bool ApplyPixelFormat(int index) const;
    // True when the window was made after the format applied last was put in force, so that it
    // has that format already and need not be made again.
    static bool IsMadeWithAppliedFormat(const PAL::Window& window);

    bool IsMultisampleAvailable() const { return multisampleAvailable_; }
    // The hidden window the adapter asked the driver with stays until the first rendering context
    // exists: while SDL has no OpenGL window it unloads the GL library, and loading it again
    // (with the software driver) costs more than every probe together.
    void ReleaseProbeWindow();
    // The window system's extension names. SDL names none, so the list stays empty here.
    const std::vector<std::string>& GetWindowSystemExtensions() const { return windowSystemExtensions_; }

private:
    friend class AdapterHandle;
    Adapter();

    bool multisampleAvailable_ = false;
    bool inFullScreen_ = false;
    DisplayModes displayModes_;
    DisplayMode requestedMode_{100, 100, 16, 60};
    std::vector<std::string> windowSystemExtensions_;
    bool videoStarted_ = false;
    unsigned int fullScreenWindowId_ = 0;
    std::vector<PixelFormatAttempt> pixelFormats_;   // handed-out formats; index i + 1
    std::unique_ptr<PAL::Window, ProbeWindowDeleter> probe_;
};

// Holds the process-wide adapter: the first handle makes it, the last one deletes it.
class AdapterHandle {
public:
    AdapterHandle();
    ~AdapterHandle();
    AdapterHandle(const AdapterHandle&) = delete;
    AdapterHandle& operator=(const AdapterHandle&) = delete;

    Adapter* Get() const { return adapter_.Get(); }
    Adapter* operator->() const { return adapter_.Get(); }

private:
    Core::RefPtr<Adapter> adapter_;
};

// The OpenGL context of a window, made with the window's pixel format. The window itself must have
// been made after Adapter::ApplyPixelFormat of that format: the window system fixes a window's
// format when it makes the window.
class RenderingContext : public Core::Object {
public:
    explicit RenderingContext(PAL::Window* window);
    ~RenderingContext() override;
    RenderingContext(const RenderingContext&) = delete;
    RenderingContext& operator=(const RenderingContext&) = delete;

    // With a window, the context first leaves its old window and adopts the new one. Then it is
    // made current on its window and the extension entry points are loaded again.
    bool MakeCurrent(PAL::Window* window = nullptr);

    PAL::Window* GetWindow() const { return window_; }
    int GetPixelFormatIndex() const { return pixelFormatIndex_; }
    bool IsValid() const { return context_ != nullptr; }

private:
    PAL::Window* window_ = nullptr;
    void* context_ = nullptr;
    int pixelFormatIndex_ = 0;
    bool videoStarted_ = false;
};

// Loads the OpenGL entry points beyond version 1.1 for the current context; names the driver does
// not know stay null (see Internal_GLExtensions.h).
void LoadExtensionEntryPoints();

}  // namespace Renderer
