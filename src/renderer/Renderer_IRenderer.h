#pragma once
// The one device interface through which every drawing part of the engine reaches the graphics
// hardware: a mirror of a fixed-function pipeline. Every setter applies its values at once and
// remembers them; every getter returns the remembered values, never the device's own (the
// viewport is the one thing read back). Nothing is deferred or batched inside the renderer.
#include <cstdint>
#include <vector>

#include "core/Core_Object.h"
#include "math/Math_Color.h"
#include "math/Math_Matrix4.h"
#include "math/Math_Vector3.h"
#include "renderer/Renderer_AdapterInformation.h"

namespace PAL {
class Window;
}

namespace Renderer {

class ITexture;
class IBuffer;
class Light;
class Surface;
class Material;
class NormalizeNormalsState;
class LightingState;
class TextureUnit0State;
class TextureUnit1State;
class TextureUnit2State;
class TextureUnit3State;
class TextureUnit4State;
class TextureUnit5State;
class TextureUnit6State;
class TextureUnit7State;
class LineState;
class PointState;
class DitheringState;
class TriangleOffsetState;
class StencilBufferState;
class DepthBufferState;
class ShadingState;
class FillingState;
class FogState;
class CullingState;
class AlphaTestingState;
class AlphaBlendingState;
class ScissorState;
class ColorMaskState;

// The display request and state of the renderer.
struct DisplaySettings {
    int width = 0;          // back buffer and full-screen resolution, pixels
    int height = 0;
    int refreshRate = 0;    // Hz, for the full-screen mode
    int samples = 0;        // multisample count
    int colorBits = 0;
    int depthBits = 24;
    int stencilBits = 8;
    PAL::Window* window = nullptr;   // not owned
    bool fullScreen = false;
    bool verticalSync = false;

    DisplaySettings() = default;
    // Refresh rate and colour bits from the desktop's current mode.
    DisplaySettings(int displayWidth, int displayHeight);
    // The same with the desktop mode given, for callers that have asked already.
    DisplaySettings(int displayWidth, int displayHeight, const DisplayMode& desktop);
};

// Origin at the lower left of the window's client area.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float nearDepth = 0.0f;
    float farDepth = 1.0f;

    Viewport() = default;
    Viewport(int left, int bottom, int w, int h, float nearValue = 0.0f, float farValue = 1.0f)
        : x(left), y(bottom), width(w), height(h), nearDepth(nearValue), farDepth(farValue) {}
    bool operator==(const Viewport& other) const {
        return x == other.x && y == other.y && width == other.width && height == other.height &&
               nearDepth == other.nearDepth && farDepth == other.farDepth;
    }
    bool operator!=(const Viewport& other) const { return !(*this == other); }
};

// 3 is not a type: a draw with it draws nothing.
enum PrimitiveType : int {
    kPrimitivePoints = 0,
    kPrimitiveLines = 1,
    kPrimitiveLineStrip = 2,
    kPrimitiveTriangles = 4,
    kPrimitiveTriangleStrip = 5,
    kPrimitiveTriangleFan = 6,
};

// What GetInfo reports; nothing in the engine reads it.
struct RendererInfo {
    bool vertexBuffers = false;
    int version = 1;
    bool shaders = false;
};

class IRenderer : public Core::Object {
public:
    ~IRenderer() override;

    // The renderer made at start-up, or empty before it exists and after it is gone.
    static Core::RefPtr<IRenderer> Get();

    // Render states: each setter copies the state's values, applies them and remembers them;
    // each getter overwrites the given state with the remembered values.
    virtual void SetMaterial(const Material& state) = 0;
    virtual void SetNormalizeNormalsState(const NormalizeNormalsState& state) = 0;
    virtual void SetLightingState(const LightingState& state) = 0;
    virtual void SetTextureUnit7State(const TextureUnit7State& state) = 0;
    virtual void SetTextureUnit6State(const TextureUnit6State& state) = 0;
    virtual void SetTextureUnit5State(const TextureUnit5State& state) = 0;
    virtual void SetTextureUnit4State(const TextureUnit4State& state) = 0;
    virtual void SetTextureUnit3State(const TextureUnit3State& state) = 0;
    virtual void SetTextureUnit2State(const TextureUnit2State& state) = 0;
    virtual void SetTextureUnit1State(const TextureUnit1State& state) = 0;
    virtual void SetTextureUnit0State(const TextureUnit0State& state) = 0;
    virtual void SetLineState(const LineState& state) = 0;
    virtual void SetPointState(const PointState& state) = 0;
    virtual void SetDitheringState(const DitheringState& state) = 0;
    virtual void SetTriangleOffsetState(const TriangleOffsetState& state) = 0;
    virtual void SetStencilBufferState(const StencilBufferState& state) = 0;
    virtual void SetDepthBufferState(const DepthBufferState& state) = 0;
    virtual void SetShadingState(const ShadingState& state) = 0;
    virtual void SetFillingState(const FillingState& state) = 0;
    virtual void SetFogState(const FogState& state) = 0;
    virtual void SetCullingState(const CullingState& state) = 0;
    virtual void SetAlphaTestingState(const AlphaTestingState& state) = 0;
    virtual void SetAlphaBlendingState(const AlphaBlendingState& state) = 0;
    virtual void SetScissorState(const ScissorState& state) = 0;
    virtual void SetColorMaskState(const ColorMaskState& state) = 0;

    virtual void GetMaterial(Material& state) = 0;
    virtual void GetNormalizeNormalsState(NormalizeNormalsState& state) = 0;
    virtual void GetLightingState(LightingState& state) = 0;
    virtual void GetTextureUnit7State(TextureUnit7State& state) = 0;
    virtual void GetTextureUnit6State(TextureUnit6State& state) = 0;
    virtual void GetTextureUnit5State(TextureUnit5State& state) = 0;
    virtual void GetTextureUnit4State(TextureUnit4State& state) = 0;
    virtual void GetTextureUnit3State(TextureUnit3State& state) = 0;
    virtual void GetTextureUnit2State(TextureUnit2State& state) = 0;
    virtual void GetTextureUnit1State(TextureUnit1State& state) = 0;
    virtual void GetTextureUnit0State(TextureUnit0State& state) = 0;
    virtual void GetLineState(LineState& state) = 0;
    virtual void GetPointState(PointState& state) = 0;
    virtual void GetDitheringState(DitheringState& state) = 0;
    virtual void GetTriangleOffsetState(TriangleOffsetState& state) = 0;
    virtual void GetStencilBufferState(StencilBufferState& state) = 0;
    virtual void GetDepthBufferState(DepthBufferState& state) = 0;
    virtual void GetShadingState(ShadingState& state) = 0;
    virtual void GetFillingState(FillingState& state) = 0;
    virtual void GetFogState(FogState& state) = 0;
    virtual void GetCullingState(CullingState& state) = 0;
    virtual void GetAlphaTestingState(AlphaTestingState& state) = 0;
    virtual void GetAlphaBlendingState(AlphaBlendingState& state) = 0;
    virtual void GetScissorState(ScissorState& state) = 0;
    virtual void GetColorMaskState(ColorMaskState& state) = 0;

    // Makes the unit (0 to 31) current and binds the texture; an empty reference unbinds.
    virtual void SetTexture(int unit, const Core::RefPtr<ITexture>& texture) = 0;
    virtual Core::RefPtr<ITexture> GetTexture(int unit) = 0;
    // Light 0 to 7; an empty reference switches the light off.
    virtual void SetLight(int index, const Core::RefPtr<Light>& light) = 0;
    virtual Core::RefPtr<Light> GetLight(int index) = 0;
    // The object-space plane of one-dimensional texture-coordinate generation.
    virtual void SetTextureGenerationPlane(const Math::Vector4& plane) = 0;
    virtual void SetColor(const Math::Color& color) = 0;
    virtual Math::Color GetColor() = 0;

    // Client arrays, not owned: the caller keeps them alive until the draws that use them have
    // returned. Null disables an array.
    virtual void SetVertexArray(const float* positions) = 0;            // x, y, z per vertex
    virtual void SetNormalArray(const float* normals) = 0;              // 3 floats per vertex
    virtual void SetColorArray(const float* colors) = 0;                // r, g, b, a per vertex
    virtual void SetSecondaryColorArray(const float* colors) = 0;
    virtual void SetTextureCoordinateArray(int unit, const float* coordinates) = 0;   // u, v per vertex
    // Indices of the following draws; null draws the vertices in order.
    virtual void SetIndexArray32(const std::uint32_t* indices) = 0;
    virtual void SetIndexArray16(const std::uint16_t* indices) = 0;
    virtual void SetPrimitiveType(PrimitiveType type) = 0;
    virtual PrimitiveType GetPrimitiveType() = 0;
    // Elements first to last inclusive with the current primitive type; nothing when the count
    // is not positive or no position array is set.
    virtual void DrawRange(int first, int last) = 0;
    virtual void Draw(int count) = 0;
    virtual void DrawArrays(PrimitiveType type, int firstVertex, int primitiveCount) = 0;
    virtual void DrawIndexed(PrimitiveType type, int firstIndex, int primitiveCount) = 0;
    virtual void SetVertexBuffer(int stream, const Core::RefPtr<IBuffer>& buffer) = 0;
    virtual void SetIndexBuffer(const Core::RefPtr<IBuffer>& buffer) = 0;
    // Queues a copy of the image to the back buffer, drawn just before the next SwapBuffers.
    virtual void DrawSurface(const Core::RefPtr<Surface>& surface, int destinationX, int destinationY, int sourceX,
                             int sourceY, int width, int height, bool flipHorizontally, bool flipVertically) = 0;
    virtual void DrawRect(float x1, float y1, float x2, float y2) = 0;

    virtual void SetLineStipple(bool enabled) = 0;
    virtual bool IsLineStipple() = 0;
    virtual void SetLineStipplePattern(std::uint16_t pattern) = 0;
    virtual std::uint16_t GetLineStipplePattern() = 0;
    virtual void SetLineStippleFactor(int factor) = 0;
    virtual int GetLineStippleFactor() = 0;

    virtual void SwapBuffers() = 0;

    virtual void SetViewport(const Viewport& viewport) = 0;
    virtual Viewport GetViewport() = 0;
    // The model-view matrix is view x world, reloaded whenever either changes.
    virtual void SetWorldMatrix(const Math::Matrix4& matrix) = 0;
    virtual Math::Matrix4 GetWorldMatrix() = 0;
    virtual void SetViewMatrix(const Math::Matrix4& matrix) = 0;
    virtual Math::Matrix4 GetViewMatrix() = 0;
    virtual void SetProjectionMatrix(const Math::Matrix4& matrix) = 0;
    virtual Math::Matrix4 GetProjectionMatrix() = 0;
    virtual void SetTextureMatrix(int unit, const Math::Matrix4& matrix) = 0;   // units 0 to 7
    virtual Math::Matrix4 GetTextureMatrix(int unit) = 0;
    // World to window coordinates through the remembered matrices and viewport, and back. False,
    // with `out` unchanged, when the mapping fails.
    virtual bool Project(Math::Vector3& out, const Math::Vector3& world) = 0;
    virtual bool Unproject(Math::Vector3& out, const Math::Vector3& window) = 0;

    virtual void ClearColor(const Math::Color& color) = 0;
    virtual void ClearDepth(float depth) = 0;
    virtual void ClearStencil(int stencil) = 0;
    virtual void Clear(const Math::Color& color, float depth, int stencil) = 0;
    // The whole front buffer as 8-bit RGB rows, bottom row first, each row padded to 4 bytes. The
    // renderer sizes the buffer itself.
    virtual void ReadPixels(std::vector<std::uint8_t>& buffer) = 0;
    // Frames nobody looks at (a headless run played faster than anyone watches it) can be drawn
    // without their pixels: every call is made as before and the viewport and matrices are kept as
    // set, but nothing is rasterised and the clears are skipped. Drawn by default.
    virtual void SetPixelsDrawn(bool drawn) = 0;
    virtual bool ArePixelsDrawn() = 0;

    // Overwrites the remembered settings; changes nothing on the display.
    virtual void SetDisplaySettings(const DisplaySettings& settings) = 0;
    virtual DisplaySettings GetDisplaySettings() = 0;
    virtual RendererInfo GetInfo() = 0;
    virtual void ToggleFullScreen() = 0;
    virtual void SetVSync(bool enabled) = 0;
    virtual bool IsVSync() = 0;

protected:
    // An implementation names itself the process-wide renderer when it is made. Its destructor
    // calls ClearCurrent first, so that nothing takes a counted reference to a dying renderer
    // (the base destructor clears it too, but only after the derived members are gone).
    static void SetCurrent(IRenderer* renderer);
    // Stops `renderer` being the process-wide renderer; another one stays.
    static void ClearCurrent(IRenderer* renderer);
};

}  // namespace Renderer
