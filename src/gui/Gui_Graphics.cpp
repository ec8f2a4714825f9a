/*
 * Turns images, filled rectangles and text into clipped quads in render contexts and hands those
 * to the render queue as screen objects. Drawing state (colour, opacity, depth, clip rectangle,
 * flips, smoothing) is kept in the object and copied into a context when it is filled, so it has
 * to be set before the draw call. The fill step marks a context with a flag, and the queue step
 * drops contexts whose flag is off. Callers can keep a context and refill it through DrawImageInto
 * or DrawText, then queue it themselves. Save and Load carry the state and the font name, but not
 * the effects or the white texture.
 */
#include "gui/Gui_Graphics.h"

#include <cmath>
#include <string>

#include "core/Core_ByteOrder.h"
#include "core/Core_Path.h"
#include "engine/Internal_RenderQueue.h"
#include "gui/Gui_Paths.h"
#include "renderer/Internal_TextureOGL.h"
#include "renderer/Renderer_IRenderer.h"

namespace GUI {
namespace {

// The object built last. It is not an owning pointer: Build sets it and the destructor clears it.
Graphics* g_graphics = nullptr;

// Indices are 16-bit: four vertices per glyph keep the last index below 65536.
constexpr std::size_t kMaxGlyphQuads = 16383;

// Texture-corner order of each flip combination: none, horizontal, vertical, both.
constexpr int kFlipOrder[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {3, 2, 1, 0}, {2, 3, 0, 1}};

}  // namespace

// Maps 0..255 to 0..1 without clamping: 51 gives 0.2, and 510 would give 2.0.
Math::Color ColorFromBytes(int r, int g, int b, int a) {
    return Math::Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                       static_cast<float>(a) / 255.0f);
}

Graphics::Graphics() {
    const std::string white = Core::ToNativePath(GetImagePathFromName(Core::String("White.png")).ToStd());
    Build(Renderer::TextureOGL::Load(white.c_str(), true));
}

Graphics::Graphics(const Core::RefPtr<Renderer::ITexture>& whiteTexture) { Build(whiteTexture); }

// Shared by both constructors. The state is reset before the global pointer is set, so Get never
// hands out an object with unset drawing state.
void Graphics::Build(const Core::RefPtr<Renderer::ITexture>& whiteTexture) {
    imageEffect_ = Core::RefPtr<ImageEffect>(TAV_NEW ImageEffect(Renderer::kFilterNearest));
    smoothImageEffect_ = Core::RefPtr<ImageEffect>(TAV_NEW ImageEffect(Renderer::kFilterLinear));
    smoothImageEffect_->ApplyFilter();
    textEffect_ = Renderer::Effect::CreateTextEffect();
    whiteTexture_ = whiteTexture;
    Reset();
    g_graphics = this;
}

// A graphics object that goes takes the global pointer with it.
Graphics::~Graphics() {
    // A newer object may have taken over the pointer; destroying an older one must leave it alone.
    if (g_graphics == this) g_graphics = nullptr;
}

Graphics* Graphics::Get() { return g_graphics; }

NRectangle Graphics::DisplayRectangle() const {
    const Core::RefPtr<Renderer::IRenderer> renderer = Renderer::IRenderer::Get();
    // Without a renderer the result is a default rectangle, and Reset then takes that as the clip
    // area.
    if (!renderer) return NRectangle();
    const Renderer::DisplaySettings display = renderer->GetDisplaySettings();
    return NRectangle(0.0f, 0.0f, static_cast<float>(display.width), static_cast<float>(display.height));
}

// The clip rectangle is the display size at the time of this call, so it does not follow a later
// resolution change by itself. The font is left as it was.
void Graphics::Reset() {
    clipRectangle_ = DisplayRectangle();
    flipHorizontal_ = flipVertical_ = smooth_ = linePatternEnabled_ = false;
    depth_ = 0.0f;
    opacity_ = 1.0f;
    color_ = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    lineWidth_ = 1;
    linePattern_ = 0xAAAA;
}

void Graphics::DrawImageInto(ImageRenderContext& context, const TRectangle& quad,
                             const Core::RefPtr<Renderer::ITexture>& texture) {
    TRectangle cut;
    // On a complete miss only the flag changes. The context keeps its earlier vertices and
    // texture, which stay unqueued while the flag is off.
    if (!ClipTRectangle(cut, quad, clipRectangle_)) {
        context.SetFlag(false);
        return;
    }
    context.SetFlag(true);
    // The context carries its own filter: Prepare writes it into the shared effect before the draw.
    context.SetEffect(Core::RefPtr<Renderer::Effect>(smooth_ ? smoothImageEffect_.Get() : imageEffect_.Get()));
    context.smoothFilter = smooth_ ? Renderer::kFilterLinear : Renderer::kFilterNearest;
    context.SetTexture(texture);
    // Alpha comes from opacity_; the alpha stored in color_ is not used for drawing.
    context.SetColor(Math::Color(color_.r, color_.g, color_.b, opacity_));
    context.SetDepth(depth_);
    const float left = cut.x, bottom = cut.y, right = cut.x + cut.width, top = cut.y + cut.height;
    context.SetVertex(0, Math::Vector3(left, bottom, 0.0f));
    context.SetVertex(1, Math::Vector3(right, bottom, 0.0f));
    context.SetVertex(2, Math::Vector3(right, top, 0.0f));
    context.SetVertex(3, Math::Vector3(left, top, 0.0f));
    // Horizontal adds 1 and vertical adds 2. A vertical flip alone picks row 2, {3, 2, 1, 0}, so
    // the bottom-left vertex takes the texture corner of the top-left one.
    const int* order = kFlipOrder[(flipHorizontal_ ? 1 : 0) + (flipVertical_ ? 2 : 0)];
    for (int corner = 0; corner < TRectangle::kCorners; ++corner) {
        const Math::Vector2D& uv = cut.corners[order[corner]];
        context.SetTextureCoordinate(corner, uv.x, uv.y);
    }
}

void Graphics::DrawImage(const TRectangle& quad, const Core::RefPtr<Renderer::ITexture>& texture) {
    Core::RefPtr<ImageRenderContext> context(TAV_NEW ImageRenderContext());
    DrawImageInto(*context, quad, texture);
    QueueImage(context);
}

// Goes through DrawImage, so the current colour, opacity, depth and clip rectangle apply to fills
// too.
void Graphics::FillRectangle(const NRectangle& rectangle) { DrawImage(TRectangle(rectangle), whiteTexture_); }

void Graphics::QueueImage(const Core::RefPtr<ImageRenderContext>& context) {
    if (!context || !context->GetFlag()) return;
    if (Engine::RenderQueue* queue = Engine::RenderQueue::Get())
        queue->AddScreenObject(Core::RefPtr<Engine::ScreenObject>(context.Get()));
}

void Graphics::QueueText(const Core::RefPtr<Engine::StringRenderContext>& context) {
    if (!context || !context->GetFlag()) return;
    if (Engine::RenderQueue* queue = Engine::RenderQueue::Get())
        queue->AddScreenObject(Core::RefPtr<Engine::ScreenObject>(context.Get()));
}

// Glyphs are placed as Engine::Text places them: one cell per character at the pen, the cell
// offset (rounded up, with the bearing added) for a glyph that does not start its line.
void Graphics::DrawText(Engine::StringRenderContext& context, float x, float y, const Core::String& text,
                        const Core::RefPtr<Engine::BitmapFont>& font) {
    // Emptying the arrays also drops the old effect and texture; a glyph drawn sets them again.
    context.Reset();
    if (!font || !font->IsLoaded() || font->GetCellSize() <= 0) {
        context.SetFlag(false);
        return;
    }
    int measuredWidth = 0, measuredHeight = 0;
    font->MeasureText(text, measuredWidth, measuredHeight);
    NRectangle overlap;
    const NRectangle box(x, y, static_cast<float>(measuredWidth), static_cast<float>(measuredHeight));
    // Text whose measured box misses the clip rectangle is skipped here, before any glyph is
    // placed.
    if (!IntersectRectangles(overlap, box, clipRectangle_)) {
        context.SetFlag(false);
        return;
    }
    context.SetFlag(true);
    const std::size_t quads = std::min(text.size(), kMaxGlyphQuads);
    // An upper bound: spaces, control characters and clipped glyphs use none of their share.
    context.Reserve(4 * quads, 6 * quads);

    const float cell = static_cast<float>(font->GetCellSize());
    const Engine::Glyph& space = font->GlyphOf(' ');
    // Whole pixels per line: a line height of 18.7 steps by 18.
    const float lineStep = std::trunc(font->GetLineHeight());
    const Math::Color color(color_.r, color_.g, color_.b, opacity_);
    float penX = x, penY = y;
    std::uint16_t n = 0;
    for (const char c : text) {
        // Makes bytes from 0x80 up negative on every platform, whatever the sign of plain char:
        // 0xE9 becomes -23.
        const signed char ch = static_cast<signed char>(c);
        if (ch == '\t') {
            // A tab is a fixed four spaces wide and does not align to columns.
            penX += 4.0f * static_cast<float>(space.advance);
            continue;
        }
        if (ch == ' ') {
            penX += static_cast<float>(space.advance);
            continue;
        }
        if (ch == '\n') {
            // Screen y grows upwards, so the next line lies at a smaller y.
            penY -= lineStep;
            penX = x;
            continue;
        }
        if (ch == '\r') continue;
        const Engine::Glyph& glyph = font->GlyphOf(ch);
        float along = penX - x;
        float offset = glyph.cellOffset;
        // With x 100, cell offset 2.3, bearing 1 and advance 10, the first glyph's cell starts at
        // 97.7 and the pen moves to 109. A second such glyph has along 9, raised to 10, and offset
        // 3, so its cell starts at 107 and the pen moves to 119.
        if (along != 0.0f) {
            offset = std::ceil(glyph.cellOffset);
            along += static_cast<float>(glyph.bearing);
        }
        TRectangle quad(x + along - offset, penY, cell, cell);
        float uv[8];
        font->GetGlyphTexCoords(ch, uv);
        for (int corner = 0; corner < TRectangle::kCorners; ++corner)
            quad.corners[corner] = Math::Vector2D(uv[2 * corner], uv[2 * corner + 1]);
        float next = along + static_cast<float>(glyph.advance);
        if (next != 0.0f) next -= static_cast<float>(glyph.bearing);
        penX = x + next;

        TRectangle cut;
        // The pen has already moved, so a clipped glyph still takes up its space. The count n
        // covers drawn glyphs only, and its limit keeps the 16-bit indices from wrapping.
        if (n >= kMaxGlyphQuads || !ClipTRectangle(cut, quad, clipRectangle_)) continue;
        context.SetEffect(Core::RefPtr<Renderer::Effect>(imageEffect_.Get()));
        context.SetTexture(font->GetTexture());
        context.SetColor(color);
        context.SetDepth(depth_);
        const float left = cut.x, bottom = cut.y, right = cut.x + cut.width, top = cut.y + cut.height;
        context.AddVertex(Math::Vector3(left, bottom, 0.0f), cut.corners[0].x, cut.corners[0].y);
        context.AddVertex(Math::Vector3(right, bottom, 0.0f), cut.corners[1].x, cut.corners[1].y);
        context.AddVertex(Math::Vector3(right, top, 0.0f), cut.corners[2].x, cut.corners[2].y);
        context.AddVertex(Math::Vector3(left, top, 0.0f), cut.corners[3].x, cut.corners[3].y);
        // Two triangles share the diagonal of the quad: the third drawn glyph (n = 2) gets 8, 9,
        // 10 and 8, 10, 11.
        const std::uint16_t base = static_cast<std::uint16_t>(4 * n);
        for (std::uint16_t index : {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2), base,
                                    static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)})
            context.AddIndex(index);
        ++n;
    }
}

// The order and width of these fields are the file format; Load must read them in the same
// sequence.
void Graphics::Save(Core::File& file) const {
    file.WriteF32(color_.r);
    file.WriteF32(color_.g);
    file.WriteF32(color_.b);
    file.WriteF32(color_.a);
    WriteRectangle(file, clipRectangle_);
    file.WriteF32(depth_);
    file.WriteF32(opacity_);
    file.WriteI32(lineWidth_);
    std::uint8_t pattern[sizeof linePattern_];
    Core::StoreLE(pattern, linePattern_);
    file.Write(pattern, sizeof pattern);
    file.WriteBool(linePatternEnabled_);
    file.WriteBool(flipHorizontal_);
    file.WriteBool(flipVertical_);
    file.WriteBool(smooth_);
    // Only the last part of the font's path is stored, and an empty string stands for no font.
    Core::WriteString(file, font_ ? GetLastPathPart(font_->GetName()) : Core::String());
}

// Everything is read into locals first, so a short file or a rejected font name leaves the object
// as it was.
void Graphics::Load(Core::File& file) {
    float colour[4] = {};
    for (float& value : colour) file.ReadF32(value);
    NRectangle clip;
    ReadRectangle(file, clip);
    float depth = 0.0f, opacity = 0.0f;
    file.ReadF32(depth);
    file.ReadF32(opacity);
    std::int32_t lineWidth = 0;
    file.ReadI32(lineWidth);
    std::uint8_t pattern[2] = {};
    file.ReadU8(pattern[0]);
    file.ReadU8(pattern[1]);
    bool flags[4] = {};
    for (bool& flag : flags) file.ReadBool(flag);
    Core::String fontName;
    Core::ReadString(file, fontName);
    if (file.Fail()) return;
    // The name is turned into a font path below, so one that is not plain fails the whole file.
    if (!fontName.empty() && !IsPlainName(fontName)) {
        file.SetFailed();
        return;
    }
    color_ = Math::Color(colour[0], colour[1], colour[2], colour[3]);
    clipRectangle_ = clip;
    depth_ = depth;
    opacity_ = opacity;
    lineWidth_ = lineWidth;
    linePattern_ = Core::LoadLE<std::uint16_t>(pattern);
    linePatternEnabled_ = flags[0];
    flipHorizontal_ = flags[1];
    flipVertical_ = flags[2];
    smooth_ = flags[3];
    font_ = fontName.empty() ? Core::RefPtr<Engine::BitmapFont>() : Engine::BitmapFont::Get(GetFontPathFromName(fontName));
}

}  // namespace GUI
