#pragma once
// The renderer on the fixed-function OpenGL 1.x pipeline with GLU, on an SDL window.
//
// Every interface call becomes OpenGL calls on the main thread. The renderer remembers the last
// value of every state, matrix, client array and bound texture, and its getters answer from that
// memory (only the viewport is read back). Images queued with DrawSurface are drawn in a 2D
// overlay just before each buffer swap.
#include <array>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "core/Core_Object.h"
#include "math/Math_Vector3.h"
#include "renderer/Renderer_AdapterInformation.h"
#include "renderer/Renderer_IBuffer.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_Light.h"
#include "renderer/Renderer_State.h"
#include "renderer/Renderer_Surface.h"

namespace Renderer {

class OGLRenderer;

// Raster work queued during a frame and done just before the swap.
class RasterCommand : public Core::Object {
public:
    ~RasterCommand() override = default;
    virtual void Execute(OGLRenderer& renderer) = 0;
};

class DrawSurfaceCommand : public RasterCommand {
public:
    DrawSurfaceCommand(const Core::RefPtr<Surface>& surface, int destinationX, int destinationY, int sourceX,
                       int sourceY, int width, int height, bool flipHorizontally, bool flipVertically);
    ~DrawSurfaceCommand() override = default;
    void Execute(OGLRenderer& renderer) override;

private:
    Core::RefPtr<Surface> surface_;
    int destinationX_;
    int destinationY_;
    int sourceX_;
    int sourceY_;
    int width_;
    int height_;
    bool flipHorizontally_;
    bool flipVertically_;
};

// What one fixed-function light is programmed from.
struct LightParameters {
    enum Kind : int { kPoint = 0, kSpot = 1, kDirectional = 2 };

    int kind = kDirectional;
    Math::Color ambient{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    Math::Color specular{1.0f, 1.0f, 1.0f, 1.0f};
    Math::Vector3 position{0.0f, 0.0f, 0.0f};
    Math::Vector3 direction{0.0f, 0.0f, -1.0f};
    float spotExponent = 0.0f;
    float spotCutoff = 180.0f;   // degrees
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
    bool enabled = false;

    // The record an empty light slot applies.
    static const LightParameters& Default();
    // The parameters of a directional, point or spot light; the default record for another class.
    static LightParameters From(const Light& light);
};

// What the driver was found able to do.
struct GLCapabilities {
    bool multitexture = false;
    int textureUnits = 1;
    bool swapControl = false;
};

class OGLRenderer : public IRenderer {
public:
    static constexpr int kTextureUnitSlots = 32;
    static constexpr int kTextureMatrices = 8;
    static constexpr int kLights = 8;
    static constexpr int kVertexStreams = 16;
    static constexpr std::size_t kMaxExtensionNameLength = 255;

    // Makes the renderer on `settings.window`, which must exist, and names it the process-wide
    // renderer. Empty when there is no window to draw into.
    static Core::RefPtr<OGLRenderer> Create(const DisplaySettings& settings);
    // Chooses and applies the pixel format Create will choose for these settings, so that a
    // window made next already has it and Create need not make the window again.
    static void PrepareWindowFormat(const DisplaySettings& settings);
    // The process-wide OpenGL renderer, or null.
    static OGLRenderer* GetCurrentOGL();
    // True when the process-wide renderer's OpenGL extension list names `name` exactly.
    static bool HasGLExtension(const char* name);

    ~OGLRenderer() override;

    // --- IRenderer ---
    void SetMaterial(const Material& state) override;
    void SetNormalizeNormalsState(const NormalizeNormalsState& state) override;
    void SetLightingState(const LightingState& state) override;
    void SetTextureUnit7State(const TextureUnit7State& state) override;
    void SetTextureUnit6State(const TextureUnit6State& state) override;
    void SetTextureUnit5State(const TextureUnit5State& state) override;
    void SetTextureUnit4State(const TextureUnit4State& state) override;
    void SetTextureUnit3State(const TextureUnit3State& state) override;
    void SetTextureUnit2State(const TextureUnit2State& state) override;
    void SetTextureUnit1State(const TextureUnit1State& state) override;
    void SetTextureUnit0State(const TextureUnit0State& state) override;
    void SetLineState(const LineState& state) override;
    void SetPointState(const PointState& state) override;
    void SetDitheringState(const DitheringState& state) override;
    void SetTriangleOffsetState(const TriangleOffsetState& state) override;
    void SetStencilBufferState(const StencilBufferState& state) override;
    void SetDepthBufferState(const DepthBufferState& state) override;
    void SetShadingState(const ShadingState& state) override;
    void SetFillingState(const FillingState& state) override;
    void SetFogState(const FogState& state) override;
    void SetCullingState(const CullingState& state) override;
    void SetAlphaTestingState(const AlphaTestingState& state) override;
    void SetAlphaBlendingState(const AlphaBlendingState& state) override;
    void SetScissorState(const ScissorState& state) override;
    void SetColorMaskState(const ColorMaskState& state) override;

    void GetMaterial(Material& state) override;
    void GetNormalizeNormalsState(NormalizeNormalsState& state) override;
    void GetLightingState(LightingState& state) override;
    void GetTextureUnit7State(TextureUnit7State& state) override;
    void GetTextureUnit6State(TextureUnit6State& state) override;
    void GetTextureUnit5State(TextureUnit5State& state) override;
    void GetTextureUnit4State(TextureUnit4State& state) override;
    void GetTextureUnit3State(TextureUnit3State& state) override;
    void GetTextureUnit2State(TextureUnit2State& state) override;
    void GetTextureUnit1State(TextureUnit1State& state) override;
    void GetTextureUnit0State(TextureUnit0State& state) override;
    void GetLineState(LineState& state) override;
    void GetPointState(PointState& state) override;
    void GetDitheringState(DitheringState& state) override;
    void GetTriangleOffsetState(TriangleOffsetState& state) override;
    void GetStencilBufferState(StencilBufferState& state) override;
    void GetDepthBufferState(DepthBufferState& state) override;
    void GetShadingState(ShadingState& state) override;
    void GetFillingState(FillingState& state) override;
    void GetFogState(FogState& state) override;
    void GetCullingState(CullingState& state) override;
    void GetAlphaTestingState(AlphaTestingState& state) override;
    void GetAlphaBlendingState(AlphaBlendingState& state) override;
    void GetScissorState(ScissorState& state) override;
    void GetColorMaskState(ColorMaskState& state) override;

    void SetTexture(int unit, const Core::RefPtr<ITexture>& texture) override;
    Core::RefPtr<ITexture> GetTexture(int unit) override;
    void SetLight(int index, const Core::RefPtr<Light>& light) override;
    Core::RefPtr<Light> GetLight(int index) override;
    void SetTextureGenerationPlane(const Math::Vector4& plane) override;
    void SetColor(const Math::Color& color) override;
    Math::Color GetColor() override;

    void SetVertexArray(const float* positions) override;
    void SetNormalArray(const float* normals) override;
    void SetColorArray(const float* colors) override;
    // Colours of four floats (Math::Color), of which the first three are used.
    void SetSecondaryColorArray(const float* colors) override;
    void SetTextureCoordinateArray(int unit, const float* coordinates) override;
    void SetIndexArray32(const std::uint32_t* indices) override;
    void SetIndexArray16(const std::uint16_t* indices) override;
    void SetPrimitiveType(PrimitiveType type) override;
    PrimitiveType GetPrimitiveType() override;
    void DrawRange(int first, int last) override;
    void Draw(int count) override;
    void DrawArrays(PrimitiveType type, int firstVertex, int primitiveCount) override;
    void DrawIndexed(PrimitiveType type, int firstIndex, int primitiveCount) override;
    void SetVertexBuffer(int stream, const Core::RefPtr<IBuffer>& buffer) override;
    void SetIndexBuffer(const Core::RefPtr<IBuffer>& buffer) override;
    void DrawSurface(const Core::RefPtr<Surface>& surface, int destinationX, int destinationY, int sourceX,
                     int sourceY, int width, int height, bool flipHorizontally, bool flipVertically) override;
    void DrawRect(float x1, float y1, float x2, float y2) override;

    void SetLineStipple(bool enabled) override;
    bool IsLineStipple() override { return lineStipple_; }
    void SetLineStipplePattern(std::uint16_t pattern) override;
    std::uint16_t GetLineStipplePattern() override { return lineStipplePattern_; }
    void SetLineStippleFactor(int factor) override;
    int GetLineStippleFactor() override { return lineStippleFactor_; }

    void SwapBuffers() override;

    void SetViewport(const Viewport& viewport) override;
    Viewport GetViewport() override;
    void SetWorldMatrix(const Math::Matrix4& matrix) override;
    Math::Matrix4 GetWorldMatrix() override { return world_; }
    void SetViewMatrix(const Math::Matrix4& matrix) override;
    Math::Matrix4 GetViewMatrix() override { return view_; }
    void SetProjectionMatrix(const Math::Matrix4& matrix) override;
    Math::Matrix4 GetProjectionMatrix() override { return projection_; }
    void SetTextureMatrix(int unit, const Math::Matrix4& matrix) override;
    Math::Matrix4 GetTextureMatrix(int unit) override;
    bool Project(Math::Vector3& out, const Math::Vector3& world) override;
    bool Unproject(Math::Vector3& out, const Math::Vector3& window) override;

    void ClearColor(const Math::Color& color) override;
    void ClearDepth(float depth) override;
    void ClearStencil(int stencil) override;
    void Clear(const Math::Color& color, float depth, int stencil) override;
    void ReadPixels(std::vector<std::uint8_t>& buffer) override;
    void SetPixelsDrawn(bool drawn) override;
    bool ArePixelsDrawn() override { return pixelsDrawn_; }

    void SetDisplaySettings(const DisplaySettings& settings) override { displaySettings_ = settings; }
    DisplaySettings GetDisplaySettings() override { return displaySettings_; }
    RendererInfo GetInfo() override { return RendererInfo(); }
    // Between the window and full screen. A mode the display refuses leaves the renderer windowed,
    // and GetDisplaySettings then says so.
    void ToggleFullScreen() override;
    void SetVSync(bool enabled) override;
    bool IsVSync() override { return displaySettings_.verticalSync; }

    // --- beyond the interface ---
    // Applies the remembered vertical-sync flag when the driver lets the swap interval be set.
    void SetVSync();
    // Leaves full screen, and the window the topmost band, so that nothing covers a message box
    // about to open; the renderer that holds the display does this before every box.
    void GiveDisplayBack();
    // Draws the queued images and empties the queue.
    void ExecuteRasterCommands();
    // Draws rows of `surface` (bottom row first) at window pixel (x, y) at once, from source pixel
    // (sourceX, sourceY), `width` x `height` of them, clipped to the surface and to the viewport.
    void DrawSurfaceImmediate(const Surface& surface, int x, int y, int sourceX, int sourceY, int width, int height,
                              bool flipHorizontally, bool flipVertically);

    const GLCapabilities& GetCapabilities() const { return capabilities_; }
    // Narrows what the renderer uses of the driver, as though the hardware could do less: fewer
    // texture units, no multitexturing, no swap control. Nothing is widened.
    void RestrictCapabilities(const GLCapabilities& capabilities);
    // Takes a name out of the OpenGL extension list, as though the driver lacked it (the texture
    // loader then acts as on such hardware).
    void ForgetGLExtension(const char* name);
    // The unit that the last unit-selecting call made active.
    int GetCurrentTextureUnit() const { return currentTextureUnit_; }
    const std::vector<std::string>& GetGLExtensionList() const { return glExtensions_; }
    const std::vector<std::string>& GetGLUExtensionList() const { return gluExtensions_; }
    const std::vector<std::string>& GetWindowSystemExtensionList() const { return windowSystemExtensions_; }
    std::size_t GetQueuedRasterCommandCount() const { return rasterCommands_.size(); }
    // Presented frames the driver has not finished drawing yet, asked of the driver now; never
    // more than kMaxFramesInFlight. 0 where the driver has no sync objects.
    std::size_t GetFramesInFlight() const;
    static constexpr std::size_t kMaxFramesInFlight = 2;

private:
    explicit OGLRenderer(const DisplaySettings& settings);

    void ChoosePixelFormat();
    void EnterFullScreenAtStart();
    void FillExtensionLists();
    void DetectCapabilities();
    void SetInitialPipeline();

    void SelectTextureUnit(int unit);
    void ApplyTexturing(const TexturingState& state);
    void ApplyLight(int index, const LightParameters& parameters);
    void LoadModelView();
    // Draws `count` elements from `first` with the current primitive type and client arrays.
    void DrawElements(int first, int count);
    void ReleaseResources();
    // Waits, after a swap, until no more than kMaxFramesInFlight presented frames are unfinished.
    void BoundFramesInFlight();
    void ReleaseFrameFences();

    AdapterHandle adapter_;
    DisplaySettings displaySettings_;
    GLCapabilities capabilities_;
    std::array<Core::RefPtr<ITexture>, kTextureUnitSlots> textures_;
    Math::Matrix4 world_;
    Math::Matrix4 view_;
    Math::Matrix4 modelView_;
    Math::Matrix4 projection_;
    std::array<Math::Matrix4, kTextureMatrices> textureMatrices_;
    Viewport viewport_;
    bool pixelsDrawn_ = true;
    int currentTextureUnit_ = 0;
    std::array<Core::RefPtr<IBuffer>, kVertexStreams> vertexBuffers_;
    Core::RefPtr<IBuffer> indexBuffer_;
    const float* vertexArray_ = nullptr;
    const float* colorArray_ = nullptr;
    const float* secondaryColorArray_ = nullptr;
    const float* textureCoordinateArray_ = nullptr;
    const float* normalArray_ = nullptr;
    const void* indexArray_ = nullptr;
    bool indices16_ = false;
    int drawCount_ = 0;
    int drawFirst_ = 0;
    int drawLast_ = 0;
    PrimitiveType primitiveType_ = kPrimitiveTriangles;
    Math::Color color_{0.0f, 0.0f, 0.0f, 1.0f};
    Material material_;
    std::array<Core::RefPtr<Light>, kLights> lights_;
    std::vector<Core::RefPtr<RasterCommand>> rasterCommands_;
    Math::Vector4 textureGenerationPlane_{0.0f, 0.0f, 0.0f, 0.0f};

    ColorMaskState colorMask_;
    ScissorState scissor_;
    AlphaBlendingState alphaBlending_;
    AlphaTestingState alphaTesting_;
    CullingState culling_;
    FogState fog_;
    FillingState filling_;
    ShadingState shading_;
    DepthBufferState depthBuffer_;
    StencilBufferState stencilBuffer_;
    TriangleOffsetState triangleOffset_;
    DitheringState dithering_;
    PointState point_;
    LineState line_;
    TextureUnit0State unit0_;
    TextureUnit1State unit1_;
    TextureUnit2State unit2_;
    TextureUnit3State unit3_;
    TextureUnit4State unit4_;
    TextureUnit5State unit5_;
    TextureUnit6State unit6_;
    TextureUnit7State unit7_;
    LightingState lighting_;
    NormalizeNormalsState normalizeNormals_;

    int savedWindowX_ = 0;
    int savedWindowY_ = 0;
    bool lineStipple_ = false;
    std::uint16_t lineStipplePattern_ = 0xAAAA;
    int lineStippleFactor_ = 1;
    std::vector<std::string> glExtensions_;
    std::vector<std::string> gluExtensions_;
    std::vector<std::string> windowSystemExtensions_;
    Core::RefPtr<RenderingContext> context_;
    // The thread that made the renderer: its context is current there and nowhere else.
    std::thread::id drawingThread_ = std::this_thread::get_id();
    // One fence (a GLsync) per presented frame not yet known finished, oldest first.
    std::vector<void*> frameFences_;
};

}  // namespace Renderer
