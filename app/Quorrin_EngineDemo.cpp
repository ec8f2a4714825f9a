// An example of the engine used without the gameplay framework (`Quorrin --engine-demo`). It
// opens the 1280 x 768 window and draws through the renderer every frame: a colour-gradient backdrop from a colour
// array, a grid of textured tiles (Resources/Demo/DemoTile.png, with its decoded mip levels)
// bobbing in waves and tinted per vertex, and one large tile turning under the mouse. Escape (or
// closing the window) quits; Return switches between the window and full screen.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/Engine_Main.h"
#include "engine/Engine_RenderingApplication.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "math/Math_Matrix4.h"
#include "pal/PAL_Paths.h"
#include "renderer/Internal_TextureOGL.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_State.h"

namespace {

// Paints three layers per frame back to front: backdrop, tile grid, emblem. Depth testing is off
// and every quad lies at z 0, so the order of the draw calls alone decides what covers what.
// UpdateFrame reads input, sets the render states afresh, then lets each layer clear, fill and
// draw the one shared QuadBatch. The renderer is given pointers into that batch's vectors, so a
// batch must be complete before it is drawn, and the pointers are reset to null at the end of the
// frame.
constexpr int kWidth = 1280;
constexpr int kHeight = 768;
constexpr double kFrameRate = 60.0;
constexpr int kColumns = 12;
constexpr int kRows = 5;
constexpr float kTileSize = 72.0f;
constexpr float kEmblemSize = 256.0f;
constexpr const char* kTilePath = "\\Resources\\Demo\\DemoTile.png";

// Colours of a hue from 0 to 1 at full saturation.
Math::Color Hue(float hue, float alpha) {
    // Subtracting the floor wraps any hue into 0 to 1, so callers may let it grow with time: 1.15
    // becomes 0.15, and h is 0.9.
    const float h = (hue - std::floor(hue)) * 6.0f;
    // x is the channel that ramps up or down within the current sixth of the circle. For h 0.9 it
    // is 1 - |0.9 - 1| = 0.9, which gives red 1, green 0.9, and after the pastel step 1, 0.95,
    // 0.5.
    const float x = 1.0f - std::fabs(std::fmod(h, 2.0f) - 1.0f);
    float r = 0, g = 0, b = 0;
    if (h < 1) r = 1, g = x;
    else if (h < 2) r = x, g = 1;
    else if (h < 3) g = 1, b = x;
    else if (h < 4) g = x, b = 1;
    else if (h < 5) r = x, b = 1;
    else r = 1, b = x;
    // Pastel: halfway to white, so the tile's own colours show through the tint.
    return Math::Color(0.5f + 0.5f * r, 0.5f + 0.5f * g, 0.5f + 0.5f * b, alpha);
}

// Quads as two triangles each, built into arrays kept from frame to frame.
class QuadBatch {
public:
    // Clearing a vector keeps its capacity, so refilling the batch to a size it has already
    // reached allocates nothing.
    void Clear() {
        positions_.clear();
        colors_.clear();
        coordinates_.clear();
        indices_.clear();
    }

    // Corners counter-clockwise from the lower left; one colour per corner.
    void Add(float left, float bottom, float right, float top, const Math::Color (&colors)[4]) {
        // Must be read before the corners are appended: it is the index of this quad's first
        // vertex, at three floats per vertex. The second quad gets 4 and the indices 4, 5, 6, 4,
        // 6, 7. Indices of 16 bits limit a batch to 65536 vertices, or 16384 quads; the tile grid
        // needs 60.
        const auto first = static_cast<std::uint16_t>(positions_.size() / 3);
        const float corners[4][2] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            positions_.insert(positions_.end(), {corners[i][0], corners[i][1], 0.0f});
            colors_.insert(colors_.end(), {colors[i].r, colors[i].g, colors[i].b, colors[i].a});
            coordinates_.insert(coordinates_.end(), {uv[i][0], uv[i][1]});
        }
        for (int offset : {0, 1, 2, 0, 2, 3}) indices_.push_back(static_cast<std::uint16_t>(first + offset));
    }

    // Sets the array pointers on every draw because a later Add may reallocate the vectors. The
    // range ends at the last index, 5 for one quad; an empty batch would give -1, hence the early
    // return.
    void Draw(Renderer::IRenderer& renderer) const {
        if (indices_.empty()) return;
        renderer.SetVertexArray(positions_.data());
        renderer.SetColorArray(colors_.data());
        renderer.SetTextureCoordinateArray(0, coordinates_.data());
        renderer.SetIndexArray16(indices_.data());
        renderer.SetPrimitiveType(Renderer::kPrimitiveTriangles);
        renderer.DrawRange(0, static_cast<int>(indices_.size()) - 1);
    }

private:
    std::vector<float> positions_;
    std::vector<float> colors_;
    std::vector<float> coordinates_;
    std::vector<std::uint16_t> indices_;
};

class EngineDemo : public Engine::RenderingApplication {
public:
    explicit EngineDemo(const Engine::ApplicationSettings& settings) : Engine::RenderingApplication(settings) {
        SetTargetFrameRate(kFrameRate);
        SetFrameRateLock(true);
        GetWindow().SetTitle("Tavrin engine demo");
        const std::string path = std::string(PAL::GetExecutableDirectory()) + kTilePath;
        tile_ = Renderer::TextureOGL::Load(path.c_str(), true);
        // Equal start values put the first title update a full second after construction.
        startMs_ = lastTitleMs_ = Core::GetTimeMs();
        emblemX_ = kWidth / 2.0f;
        emblemY_ = kHeight / 2.0f;
    }

    void UpdateFrame() override {
        Core::RefPtr<Renderer::IRenderer> renderer = GetRenderer();
        if (!renderer) return;
        HandleInput();
        // The subtraction is done in double and only the small difference is narrowed, so a large
        // clock value costs the animation no precision.
        const float seconds = static_cast<float>((Core::GetTimeMs() - startMs_) / 1000.0);

        PrepareStates(*renderer);
        DrawBackdrop(*renderer, seconds);
        DrawTiles(*renderer, seconds);
        DrawEmblem(*renderer, seconds);
        renderer->SetVertexArray(nullptr);
        renderer->SetColorArray(nullptr);
        renderer->SetTextureCoordinateArray(0, nullptr);
        renderer->SetIndexArray16(nullptr);
        UpdateTitle();
    }

private:
    void HandleInput() {
        GetKeyboard()->Update();
        GetMouse()->Update();
        if (GetKeyboard()->IsTriggered(Input::kKeyEscape)) Quit();
        if (GetKeyboard()->IsTriggered(Input::kKeyReturn)) ToggleFullScreen();
        // The emblem eases toward the cursor while it is over the window.
        const float targetX = GetMouse()->IsInWindow() ? static_cast<float>(GetMouse()->GetX()) : kWidth / 2.0f;
        const float targetY = GetMouse()->IsInWindow() ? static_cast<float>(GetMouse()->GetY()) : kHeight / 2.0f;
        // Each frame closes a tenth of the remaining distance, so the emblem slows as it arrives:
        // from 640 towards 1280 it moves to 704, then 761.6. The step is per frame, not per
        // second, so its speed follows the frame rate. With the cursor outside the window the
        // target is the centre.
        emblemX_ += (targetX - emblemX_) * 0.1f;
        emblemY_ += (targetY - emblemY_) * 0.1f;
    }

    void PrepareStates(Renderer::IRenderer& renderer) {
        renderer.SetViewport(Renderer::Viewport(0, 0, kWidth, kHeight));
        Math::Matrix4 projection;
        // One unit is one pixel of the 1280 x 768 view, with the origin at the lower left, as the
        // corner order in QuadBatch::Add expects.
        renderer.SetProjectionMatrix(Math::OrthographicMatrix4(projection, 0.0f, kWidth, 0.0f, kHeight));
        renderer.SetViewMatrix(Math::Matrix4());
        renderer.SetWorldMatrix(Math::Matrix4());
        Renderer::CullingState culling;
        culling.enabled = false;
        renderer.SetCullingState(culling);
        Renderer::DepthBufferState depth;
        depth.testEnabled = false;
        depth.writeEnabled = false;
        renderer.SetDepthBufferState(depth);
        Renderer::AlphaBlendingState blending;
        blending.enabled = true;
        renderer.SetAlphaBlendingState(blending);
        renderer.Clear(Math::Color(0.05f, 0.05f, 0.1f, 1.0f), 1.0f, 0);
    }

    // Untextured: the unit state turns texturing off for the bound tile.
    void SetTexturing(Renderer::IRenderer& renderer, bool enabled) {
        renderer.SetTexture(0, tile_);
        Renderer::TextureUnit0State unit;
        // Without a loaded tile the unit stays off, and the quads are drawn in their vertex
        // colours alone.
        unit.enabled = enabled && tile_;
        unit.environment = Renderer::kTextureModulate;
        unit.filter = Renderer::kFilterLinear;
        // Clamping keeps linear filtering from blending in texels of the opposite edge along a
        // tile's border.
        unit.wrapS = unit.wrapT = Renderer::kWrapClampToEdge;
        renderer.SetTextureUnit0State(unit);
    }

    void DrawBackdrop(Renderer::IRenderer& renderer, float seconds) {
        SetTexturing(renderer, false);
        // Swings between 0 and 1 about every 12.6 seconds, which moves the red of the lower
        // corners between 0.10 and 0.20.
        const float glow = 0.5f + 0.5f * std::sin(seconds * 0.5f);
        const Math::Color bottom(0.10f + 0.10f * glow, 0.04f, 0.22f, 1.0f);
        const Math::Color top(0.02f, 0.10f + 0.08f * glow, 0.28f, 1.0f);
        const Math::Color corners[4] = {bottom, bottom, top, top};
        batch_.Clear();
        batch_.Add(0.0f, 0.0f, kWidth, kHeight, corners);
        batch_.Draw(renderer);
    }

    void DrawTiles(Renderer::IRenderer& renderer, float seconds) {
        SetTexturing(renderer, true);
        batch_.Clear();
        const float spacingX = kWidth / static_cast<float>(kColumns);
        const float spacingY = 120.0f;
        for (int row = 0; row < kRows; ++row) {
            for (int column = 0; column < kColumns; ++column) {
                // The offsets per column and row make each tile lag its neighbours, which turns
                // separate bobbing into a wave across the grid.
                const float phase = seconds * 2.0f + column * 0.55f + row * 0.9f;
                const float x = spacingX * (column + 0.5f);
                const float y = 140.0f + spacingY * row + 14.0f * std::sin(phase);
                // Half the edge varies from 25.2 to 36. A full-size tile is 72 wide, less than the
                // column spacing of about 106.7, so neighbours never overlap.
                const float half = 0.5f * kTileSize * (0.85f + 0.15f * std::cos(phase));
                // The columns span one whole colour circle, which shifts by a full turn every 20
                // seconds; Hue wraps values above 1.
                const float hue = column / static_cast<float>(kColumns) + seconds * 0.05f;
                const Math::Color lower = Hue(hue, 0.9f);
                const Math::Color upper = Hue(hue + 0.15f, 0.9f);
                const Math::Color corners[4] = {lower, lower, upper, upper};
                batch_.Add(x - half, y - half, x + half, y + half, corners);
            }
        }
        batch_.Draw(renderer);
    }

    // Relies on DrawTiles having left texturing on. White corners leave the texture's colours
    // unchanged under modulation.
    void DrawEmblem(Renderer::IRenderer& renderer, float seconds) {
        Math::Matrix4 translation, rotation;
        Math::TranslationMatrix4(translation, emblemX_, emblemY_, 0.0f);
        Math::RotationZMatrix4(rotation, 20.0f * std::sin(seconds * 0.8f));
        // The quad is built around the origin, so it must be rotated first and moved second; the
        // reverse product would swing it around the window's corner.
        renderer.SetWorldMatrix(translation * rotation);
        const Math::Color white(1.0f, 1.0f, 1.0f, 1.0f);
        const Math::Color corners[4] = {white, white, white, white};
        const float half = kEmblemSize / 2.0f;
        batch_.Clear();
        batch_.Add(-half, -half, half, half, corners);
        batch_.Draw(renderer);
        renderer.SetWorldMatrix(Math::Matrix4());
    }

    void UpdateTitle() {
        const double now = Core::GetTimeMs();
        // Limits title changes to one a second, although this is called every frame.
        if (now - lastTitleMs_ < 1000.0) return;
        lastTitleMs_ = now;
        char title[96];
        std::snprintf(title, sizeof title, "Tavrin engine demo - %.0f frames a second", GetFrameRate());
        GetWindow().SetTitle(title);
    }

    Core::RefPtr<Renderer::ITexture> tile_;
    QuadBatch batch_;
    double startMs_ = 0.0;
    double lastTitleMs_ = 0.0;
    float emblemX_ = 0.0f;
    float emblemY_ = 0.0f;
};

}  // namespace

Core::RefPtr<Engine::Application> CreateEngineDemo() {
    Engine::ApplicationSettings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.refreshRate = static_cast<int>(kFrameRate);
    settings.samples = 0;
    settings.fullScreen = false;
    settings.verticalSync = true;
    return Core::RefPtr<Engine::Application>(TAV_NEW EngineDemo(settings));
}
