/*
 * Forwards the client size to the platform window, which sets itself up.
 */
#include "engine/Engine_RenderingWindow.h"

namespace Engine {

RenderingWindow::RenderingWindow(int clientWidth, int clientHeight) : PAL::Window(clientWidth, clientHeight) {}

RenderingWindow::~RenderingWindow() = default;

}  // namespace Engine
