#pragma once
// The blinking text cursor of the text box and the text editor: one texture ("Caret.png" from the
// cursors folder) stretched over a small rectangle and clipped to the owner's text area. The owner
// places and sizes it and calls Update once per frame while it takes typing; the caret blinks with
// a fixed period, and any key held or a left click shows it at once and restarts the blink.
//
// Record (little-endian): position (2 float32), clip (4 float32), depth, width, height, blink
// period, blink time, opacity (float32), enabled, shown (1 byte each). The texture and the render
// context are not stored. Load is all or nothing and refuses non-finite values.
#include "core/Core_File.h"
#include "core/Core_Object.h"
#include "gui/Gui_ImageRenderContext.h"
#include "gui/Gui_Rectangle.h"
#include "math/Math_Vector2D.h"
#include "renderer/Renderer_ITexture.h"

namespace GUI {

class Caret : public Core::Object {
public:
    // The caret picture from the cursors folder, with mipmaps.
    Caret();
    // The same with a texture at hand (no texture file is asked).
    explicit Caret(const Core::RefPtr<Renderer::ITexture>& texture);
    ~Caret() override = default;
    Caret(const Caret&) = delete;
    Caret& operator=(const Caret&) = delete;

    static Core::Object* Create();
    const char* GetClassName() const override { return "GUI::Caret"; }
    std::size_t GetSize() const override { return sizeof(Caret); }

    void SetPosition(const Math::Vector2D& position) { position_ = position; }
    void SetWidth(float width) { width_ = width; }
    void SetHeight(float height) { height_ = height; }
    void SetDepth(float depth) { depth_ = depth; }
    void SetOpacity(float opacity) { opacity_ = opacity; }
    void SetClipRectangle(const NRectangle& clip) { clipRectangle_ = clip; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    void SetBlinkPeriod(float period) { blinkPeriod_ = period; }

    const Math::Vector2D& GetPosition() const { return position_; }
    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }
    float GetDepth() const { return depth_; }
    float GetOpacity() const { return opacity_; }
    const NRectangle& GetClipRectangle() const { return clipRectangle_; }
    float GetBlinkTime() const { return blinkTime_; }
    bool IsShown() const { return shown_; }
    bool IsEnabled() const { return enabled_; }
    const Core::RefPtr<ImageRenderContext>& GetContext() const { return context_; }

    // Blinks (input read from the HUD's keyboard and mouse) and, while shown, queues the quad.
    void Update(float dt);

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

private:
    Core::RefPtr<Renderer::ITexture> texture_;
    Math::Vector2D position_;
    NRectangle clipRectangle_;
    Core::RefPtr<ImageRenderContext> context_;
    float depth_ = 0.0f;
    float width_ = 32.0f;
    float height_ = 32.0f;
    float blinkPeriod_ = 0.5f;
    float blinkTime_ = 0.0f;
    float opacity_ = 1.0f;
    bool enabled_ = true;
    bool shown_ = true;
};

}  // namespace GUI
