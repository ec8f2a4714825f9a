#pragma once
// A rectangle of the window, in pixels from the lower left of the client area, with a clear
// colour and an optional background image. The scene graph renders one camera into one viewport
// per pass, bracketed by Begin and End, and drawing between them is clipped to the rectangle.
#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "math/Math_Color.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_State.h"

namespace Engine {

class Viewport : public Core::Object {
public:
    Viewport(int x, int y, int width, int height, int reserved = 0);
    ~Viewport() override;

    int GetX() const { return x_; }
    int GetY() const { return y_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // Moves and resizes the rectangle; takes effect at the next pass.
    void SetRectangle(int x, int y, int width, int height) {
        x_ = x;
        y_ = y;
        width_ = width;
        height_ = height;
    }

    void SetClearColor(const Math::Color& color) { clearColor_ = color; }
    const Math::Color& GetClearColor() const { return clearColor_; }

    // Loads the image through the texture cache, without mipmaps. Nothing changes while no
    // renderer (and so no cache) exists.
    void SetBackground(const char* path);
    void SetBackgroundTexture(const Core::RefPtr<Renderer::ITexture>& texture) { background_ = texture; }
    const Core::RefPtr<Renderer::ITexture>& GetBackground() const { return background_; }

    // Remembers the renderer's viewport and scissor state, then sets both to this rectangle with
    // the scissor test on.
    void Begin(Renderer::IRenderer& renderer);
    // Puts back what Begin remembered.
    void End(Renderer::IRenderer& renderer);
    // Colour, depth 1 and stencil 0.
    void Clear(Renderer::IRenderer& renderer) const;
    void ClearColorBuffer(Renderer::IRenderer& renderer) const;
    // Hands the background, as a quad covering the rectangle, to the render queue; nothing
    // without a background or a queue.
    void DrawBackground() const;

private:
    int x_;
    int y_;
    int width_;
    int height_;
    [[maybe_unused]] int reserved_;   // never read
    Math::Color clearColor_{0.0f, 0.0f, 0.0f, 1.0f};
    Renderer::Viewport savedViewport_;
    Renderer::ScissorState savedScissor_;
    Core::RefPtr<Renderer::ITexture> background_;
};

}  // namespace Engine
