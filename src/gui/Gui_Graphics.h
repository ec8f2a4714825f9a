#pragma once
// The drawing state all GUI code shares. The GUI never draws directly: while the HUD updates,
// every control resets this object, sets what it needs (clip, colour, opacity, depth, flips,
// filtering, font) and fills render contexts through it, which go to the render queue's GUI list;
// the HUD draws that list after the scene, by ascending depth.
//
// One instance lives as long as the HUD that owns it; while it lives it is the global GUI graphics
// object (GetGraphics). Main thread only.
#include <cstdint>

#include "core/Core_File.h"
#include "core/Core_String.h"
#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_StringRenderContext.h"
#include "gui/Gui_ImageEffect.h"
#include "gui/Gui_ImageRenderContext.h"
#include "gui/Gui_Rectangle.h"
#include "math/Math_Color.h"
#include "renderer/Renderer_Effect.h"
#include "renderer/Renderer_ITexture.h"

namespace GUI {

// Each component divided by 255.
Math::Color ColorFromBytes(int r, int g, int b, int a);

class Graphics {
public:
    // The clip covers the display of the process-wide renderer (nothing without one); the white
    // texture is the skins folder's "White.png", with mipmaps.
    Graphics();
    // The same with a white texture at hand (no texture cache is asked).
    explicit Graphics(const Core::RefPtr<Renderer::ITexture>& whiteTexture);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    // The newest graphics object alive, or null.
    static Graphics* Get();

    // Clip to the whole display, no flips, nearest filtering, depth 0, opacity 1, white, line
    // values back to 1 and 0xAAAA. The font stays.
    void Reset();

    void SetColor(const Math::Color& color) { color_ = color; }
    void SetOpacity(float opacity) { opacity_ = opacity; }
    void SetDepth(float depth) { depth_ = depth; }
    void SetSmooth(bool smooth) { smooth_ = smooth; }
    void SetClip(const NRectangle& clip) { clipRectangle_ = clip; }
    void SetFont(const Core::RefPtr<Engine::BitmapFont>& font) { font_ = font; }
    void SetFlipHorizontal(bool flip) { flipHorizontal_ = flip; }
    void SetFlipVertical(bool flip) { flipVertical_ = flip; }

    const Math::Color& GetColor() const { return color_; }
    float GetOpacity() const { return opacity_; }
    float GetDepth() const { return depth_; }
    bool IsSmooth() const { return smooth_; }
    const NRectangle& GetClip() const { return clipRectangle_; }
    const Core::RefPtr<Engine::BitmapFont>& GetFont() const { return font_; }
    bool GetFlipHorizontal() const { return flipHorizontal_; }
    bool GetFlipVertical() const { return flipVertical_; }
    std::int32_t GetLineWidth() const { return lineWidth_; }
    std::uint16_t GetLinePattern() const { return linePattern_; }
    bool IsLinePatternEnabled() const { return linePatternEnabled_; }
    const Core::RefPtr<ImageEffect>& GetImageEffect() const { return imageEffect_; }
    const Core::RefPtr<ImageEffect>& GetSmoothImageEffect() const { return smoothImageEffect_; }
    const Core::RefPtr<Renderer::ITexture>& GetWhiteTexture() const { return whiteTexture_; }

    // Cuts the quad to the clip and fills the context with it; when nothing is left the context's
    // flag is cleared and nothing else changes.
    void DrawImageInto(ImageRenderContext& context, const TRectangle& quad, const Core::RefPtr<Renderer::ITexture>& texture);
    // A new context filled as above and queued; nothing when the quad lies outside the clip.
    void DrawImage(const TRectangle& quad, const Core::RefPtr<Renderer::ITexture>& texture);
    // A solid rectangle in the colour and opacity.
    void FillRectangle(const NRectangle& rectangle);
    // Into the render queue's GUI list, when the context's flag is set.
    void QueueImage(const Core::RefPtr<ImageRenderContext>& context);
    void QueueText(const Core::RefPtr<Engine::StringRenderContext>& context);
    // Lays the text out from (x, y) in the font, one quad per glyph cut to the clip; clears the
    // context's flag when the text's box misses the clip. Nothing is drawn without a loaded font.
    void DrawText(Engine::StringRenderContext& context, float x, float y, const Core::String& text,
                  const Core::RefPtr<Engine::BitmapFont>& font);

    // The state record: colour, clip, depth, opacity, line width and pattern, four flags, and the
    // font's name (the last part of its path; empty without a font).
    void Save(Core::File& file) const;
    // All or nothing. The font comes back by name from the fonts folder; a name that is not a plain
    // name fails the file.
    void Load(Core::File& file);

private:
    void Build(const Core::RefPtr<Renderer::ITexture>& whiteTexture);
    NRectangle DisplayRectangle() const;

    Math::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    Core::RefPtr<ImageEffect> imageEffect_;
    Core::RefPtr<ImageEffect> smoothImageEffect_;
    Core::RefPtr<Renderer::Effect> textEffect_;
    Core::RefPtr<Engine::BitmapFont> font_;
    Core::RefPtr<Renderer::ITexture> whiteTexture_;
    NRectangle clipRectangle_;
    float depth_ = 0.0f;
    float opacity_ = 1.0f;
    std::int32_t lineWidth_ = 1;
    std::uint16_t linePattern_ = 0xAAAA;
    bool linePatternEnabled_ = false;
    bool flipHorizontal_ = false;
    bool flipVertical_ = false;
    bool smooth_ = false;
};

// The global GUI graphics object, or null.
inline Graphics* GetGraphics() { return Graphics::Get(); }

}  // namespace GUI
