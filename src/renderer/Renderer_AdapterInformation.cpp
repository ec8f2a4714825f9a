/*
 * Indexes display modes for nearest-mode lookups, lists the pixel formats to try, and shares one
 * adapter between counted handles. A lookup narrows the index level by level, from colour depth to
 * resolution to refresh rate, so each choice limits the next. The adapter keeps its formats in a
 * list whose positions plus one serve as public indices.
 */
#include "renderer/Renderer_AdapterInformation.h"

#include <iterator>

namespace Renderer {
namespace {

// The process-wide adapter: named by the first handle, counted by the handles, no reference of its own.
Adapter* g_adapter = nullptr;
int g_handleCount = 0;

}  // namespace

DisplayModes::DisplayModes(const std::vector<DisplayMode>& modes) {
    for (const DisplayMode& mode : modes) Add(mode);
}

void DisplayModes::Add(const DisplayMode& mode) {
    modes_.push_back(mode);
    // The subscripts create a missing depth or resolution and a rate goes in at once, so no level
    // of the index stays empty. FindNearestMode relies on that when it steps back from an end.
    index_[mode.colorBits][Resolution(mode.width, mode.height)].insert(mode.refreshRate);
}

void DisplayModes::Clear() {
    modes_.clear();
    index_.clear();
}

DisplayMode DisplayModes::FindNearestMode(const DisplayMode& request) const {
    if (index_.empty()) return request;

    // With depths 16 and 32, a request for 24 finds 32; one for 64 reaches the end and steps back
    // to 32.
    auto depth = index_.lower_bound(request.colorBits);
    if (depth == index_.end()) depth = std::prev(index_.end());
    const Resolutions& resolutions = depth->second;

    // The width alone decides once it is larger: 1280 x 1024 finds 1360 x 768 before 1600 x 1200.
    auto resolution = resolutions.begin();
    for (; resolution != resolutions.end(); ++resolution) {
        const int width = resolution->first.first;
        const int height = resolution->first.second;
        if (width > request.width || (width == request.width && height >= request.height)) break;
    }
    if (resolution == resolutions.end()) resolution = std::prev(resolutions.end());
    const RefreshRates& rates = resolution->second;

    // With rates 60 and 75, a request for 70 gives 75, and so does one for 100.
    auto rate = rates.lower_bound(request.refreshRate);
    const int refreshRate = rate != rates.end() ? *rate : *rates.rbegin();

    return DisplayMode(resolution->first.first, resolution->first.second, depth->first, refreshRate);
}

std::vector<PixelFormatAttempt> BuildPixelFormatAttempts(const PixelFormatRequest& request, bool extendedPath) {
    std::vector<PixelFormatAttempt> attempts;
    if (extendedPath) {
        static const int kRetrySwapMethods[] = {kSwapExchange, kSwapCopy, kSwapUndefined};
        PixelFormatAttempt attempt;
        attempt.format = request;
        attempt.extended = true;
        attempts.push_back(attempt);
        // Only the swap method changes between rounds, so a request that already names one of the
        // three is tried with it twice.
        for (int swapMethod : kRetrySwapMethods) {
            attempt.format.swapMethod = swapMethod;
            attempts.push_back(attempt);
        }
        // A sample count the driver cannot meet falls back to a plain format instead of to none.
        if (request.samples > 0 || request.sampleBuffers) {
            // Starts again from the request, because the loop left its last swap method in the
            // attempt.
            attempt.format = request;
            attempt.format.samples = 0;
            attempt.format.sampleBuffers = false;
            attempts.push_back(attempt);
        }
    }
    // The classic match knows colour, depth and stencil bits and the swap method, nothing more.
    PixelFormatAttempt classic;
    classic.format.colorBits = request.colorBits;
    classic.format.depthBits = request.depthBits;
    classic.format.stencilBits = request.stencilBits;
    classic.format.swapMethod = request.swapMethod;
    attempts.push_back(classic);
    return attempts;
}

Core::RefPtr<Adapter> Adapter::Get() { return Core::RefPtr<Adapter>(g_adapter); }

bool Adapter::GetPixelFormatDescription(int index, PixelFormatRequest& out) const {
    // Index 0 means no match, so it fails here; testing for less than 1 first also keeps a
    // negative index out of the unsigned cast.
    if (index < 1 || static_cast<std::size_t>(index) > pixelFormats_.size()) return false;
    out = pixelFormats_[static_cast<std::size_t>(index) - 1].format;
    out.formatIndex = index;
    return true;
}

AdapterHandle::AdapterHandle() {
    if (g_handleCount == 0) {
        adapter_ = new Adapter();
        g_adapter = adapter_.Get();
    } else {
        adapter_ = g_adapter;
    }
    ++g_handleCount;
}

AdapterHandle::~AdapterHandle() {
    --g_handleCount;
    // Cleared before the release, so that Adapter::Get gives an empty pointer rather than an
    // adapter being destroyed.
    if (g_handleCount == 0) g_adapter = nullptr;
    adapter_.Release();
}

}  // namespace Renderer
