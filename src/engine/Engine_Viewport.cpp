/*
 * Confines a render pass to one window rectangle and queues an image to fill it. Begin saves the
 * renderer's state and End restores it, so the two must be paired around clearing and drawing. The
 * background is only queued here; it appears when the render queue is flushed, which has to happen
 * while this viewport is still set.
 */
#include "engine/Engine_Viewport.h"

#include "engine/Engine_TextRenderContext.h"
#include "engine/Internal_RenderQueue.h"
#include "renderer/Internal_TextureOGL.h"

namespace Engine {

Viewport::Viewport(int x, int y, int width, int height, int reserved)
    : x_(x), y_(y), width_(width), height_(height), reserved_(reserved),
      savedViewport_(x, y, width, height, 0.0f, 1.0f) {}

Viewport::~Viewport() = default;

void Viewport::SetBackground(const char* path) {
    if (!path) return;
    Core::RefPtr<Renderer::ITexture> texture = Renderer::TextureOGL::Load(path, false);
    // A failed load keeps the previous background.
    if (texture) background_ = texture;
}

void Viewport::Begin(Renderer::IRenderer& renderer) {
    // There is one saved slot, so a second Begin before End would overwrite the state to be
    // restored.
    savedViewport_ = renderer.GetViewport();
    renderer.GetScissorState(savedScissor_);
    renderer.SetViewport(Renderer::Viewport(x_, y_, width_, height_, 0.0f, 1.0f));
    Renderer::ScissorState scissor;
    scissor.x = x_;
    scissor.y = y_;
    scissor.width = width_;
    scissor.height = height_;
    scissor.enabled = true;
    renderer.SetScissorState(scissor);
}

void Viewport::End(Renderer::IRenderer& renderer) {
    renderer.SetViewport(savedViewport_);
    renderer.SetScissorState(savedScissor_);
}

// OpenGL clears ignore the viewport but obey the scissor test, so it is Begin's scissor that
// limits this to the rectangle.
void Viewport::Clear(Renderer::IRenderer& renderer) const { renderer.Clear(clearColor_, 1.0f, 0); }

void Viewport::ClearColorBuffer(Renderer::IRenderer& renderer) const { renderer.ClearColor(clearColor_); }

void Viewport::DrawBackground() const {
    RenderQueue* queue = RenderQueue::Get();
    if (!background_ || !queue) return;
    TextRenderContext quad;
    const float left = static_cast<float>(x_), bottom = static_cast<float>(y_);
    // Window pixels, matching the queue's background projection: x 100 with width 200 spans 100 to
    // 300.
    const float right = left + static_cast<float>(width_), top = bottom + static_cast<float>(height_);
    quad.SetVertex(0, Math::Vector3(left, bottom, 0.0f));
    quad.SetVertex(1, Math::Vector3(right, bottom, 0.0f));
    quad.SetVertex(2, Math::Vector3(right, top, 0.0f));
    quad.SetVertex(3, Math::Vector3(left, top, 0.0f));
    quad.SetTextureCoordinate(0, 0.0f, 0.0f);
    quad.SetTextureCoordinate(1, 1.0f, 0.0f);
    quad.SetTextureCoordinate(2, 1.0f, 1.0f);
    quad.SetTextureCoordinate(3, 0.0f, 1.0f);
    quad.SetColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));
    quad.SetTexture(background_);
    // The queue stores a copy, so the local quad may go out of scope before the flush.
    queue->SubmitBackground(quad);
}

}  // namespace Engine
