/*
 * Keeps the one process-wide renderer pointer, which SetCurrent sets and Get wraps in a counted
 * reference, and fills display settings from the desktop mode.
 */
#include "renderer/Renderer_IRenderer.h"

namespace Renderer {
namespace {

// Not counted: the renderer's owner holds it, and Get hands out counted references.
IRenderer* g_renderer = nullptr;

}  // namespace

DisplaySettings::DisplaySettings(int displayWidth, int displayHeight)
    : DisplaySettings(displayWidth, displayHeight, DisplayModes::GetCurrentDisplayMode()) {}

DisplaySettings::DisplaySettings(int displayWidth, int displayHeight, const DisplayMode& desktop)
    : width(displayWidth), height(displayHeight), refreshRate(desktop.refreshRate), colorBits(desktop.colorBits) {}

IRenderer::~IRenderer() { ClearCurrent(this); }

Core::RefPtr<IRenderer> IRenderer::Get() { return Core::RefPtr<IRenderer>(g_renderer); }

void IRenderer::SetCurrent(IRenderer* renderer) { g_renderer = renderer; }

void IRenderer::ClearCurrent(IRenderer* renderer) {
    // The comparison matters when a renderer is destroyed after another has become current: the
    // newer one stays registered.
    if (g_renderer == renderer) g_renderer = nullptr;
}

}  // namespace Renderer
