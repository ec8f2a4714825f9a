/*
 * Declares the texture and the renderer that tests use where a program would have ones backed by a
 * device. The texture answers from public fields that a test may change at any moment. The
 * renderer offers three sides: the log, accessors that look at its members without adding to the
 * log, and the interface that the code under test calls. Create the renderer before running code
 * that should reach it, and copy the log before clearing it if the lines are still needed. Both
 * are counted objects, so a reference kept in the renderer shows up in the counts a test reads.
 */
#pragma once
// A renderer without a device, for CPU tests of everything that draws through IRenderer.
//
// It remembers every value as the OpenGL renderer does (starting from the same initial values),
// returns the remembered values from its getters, and logs each call as one line of text:
// the operation's name, with its arguments in parentheses for the operations that take plain
// values ("SetPrimitiveType(4)", "DrawRange(0,5)", "SetTexture(0,sprite.png)"). State setters and
// getters log their name alone; the remembered state is read back through the getters. A draw
// that would reach the device also logs "Elements(type,first,count)", with the vertex count of
// DrawArrays; a draw without a position array, with a count of 0 or less, or with type 3 does not.
//
// While it lives it is the process-wide renderer (IRenderer::Get). Hold it through a RefPtr.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "renderer/Renderer_IBuffer.h"
#include "renderer/Renderer_IRenderer.h"
#include "renderer/Renderer_ITexture.h"
#include "renderer/Renderer_Light.h"
#include "renderer/Renderer_State.h"
#include "renderer/Renderer_Surface.h"

namespace Renderer {

// A texture without a device: its values are set by the test.
class FakeTexture : public ITexture {
public:
    // The handle starts nonzero by default, so a test can tell a fresh texture from one whose
    // handle was deleted and reads 0.
    explicit FakeTexture(const char* path = "", int width = 64, int height = 64, bool mipmaps = false,
                         unsigned int handle = 1);
    int GetWidth() const override { return width; }
    int GetHeight() const override { return height; }
    int GetFormat() const override { return 0; }
    int GetType() const override { return type; }
    unsigned int GetHandle() const override { return handle; }
    // Just counts the request. The size stays as it is, and a handle set to 0 by DeleteHandle does
    // not come back.
    void Reload() override { ++reloads; }
    void DeleteHandle() override { handle = 0; }
    bool HasMipmaps() const override { return mipmaps; }
    Core::String GetPath() const override { return path; }
    // A new size, as a texture made again from a changed file would have.
    void Resize(int newWidth, int newHeight) {
        width = newWidth;
        height = newHeight;
        // Called after both fields hold the new size, so the size is already right when the change
        // is counted. Assigning width or height directly changes the answers too but skips this
        // count.
        CountSizeChange();
    }

    Core::String path;
    int width;
    int height;
    // Not a constructor parameter; a test that needs another type assigns it after construction.
    int type = 1;
    unsigned int handle;
    bool mipmaps;
    // Grows by one with each Reload and is not reset by anything in this class.
    int reloads = 0;
};

class FakeRenderer : public IRenderer {
public:
    // A display of width x height (refresh 60, 32 colour bits); the viewport covers it.
    explicit FakeRenderer(int width = 1280, int height = 768);
    // Ends the renderer's time as the process-wide one and gives up the textures, lights, buffers
    // and surfaces it still holds.
    ~FakeRenderer() override;

    // --- the call log ---
    const std::vector<std::string>& GetCalls() const { return calls_; }
    // Empties the log alone; the remembered states, arrays and matrices stay. A reference obtained
    // from GetCalls sees the emptied list.
    void ClearCalls() { calls_.clear(); }
    // How many logged calls are exactly `call` ("DrawRange(0,5)") or, without parentheses in
    // `call`, have that operation name ("DrawRange").
    int CountCalls(const std::string& call) const;
    // The log without the getters: what a device would have seen.
    std::vector<std::string> GetDeviceCalls() const;
    // Calls made while logging is off are still carried out and remembered, but their lines are
    // not added later.
    void SetLogging(bool enabled) { logging_ = enabled; }

    // --- what a test may inspect beyond the interface ---
    const float* GetVertexArray() const { return vertexArray_; }
    // These accessors do not log, so a test can look at a value without disturbing the log it is
    // about to compare.
    const float* GetNormalArray() const { return normalArray_; }
    const float* GetColorArray() const { return colorArray_; }
    const float* GetSecondaryColorArray() const { return secondaryColorArray_; }
    const float* GetTextureCoordinateArray() const { return textureCoordinateArray_; }
    // Setting one index width clears the other, so at most one of this and the 16 bit accessor
    // returns a non-null pointer.
    const std::uint32_t* GetIndexArray32() const { return indexArray32_; }
    const std::uint16_t* GetIndexArray16() const { return indexArray16_; }
    const Math::Vector4& GetTextureGenerationPlane() const { return textureGenerationPlane_; }
    // Counts the surfaces drawn since the last SwapBuffers; a null surface is logged but not
    // counted.
    std::size_t GetQueuedSurfaceCount() const { return queuedSurfaces_.size(); }
    int GetSwapCount() const { return swapCount_; }
    const Math::Color& GetClearColor() const { return clearColor_; }

    // --- IRenderer ---
    void SetMaterial(const Material& state) override;
    // The state setters copy the value they are given, so changing the caller's object afterwards
    // does not affect the renderer until it is set again.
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
    // The getters fill an object supplied by the caller, which lets a technique save straight into
    // the states of its restore list. They replace whatever values the object had.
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

    // Units 0 to 31 are kept. A kept texture is referenced until it is replaced or the renderer
    // goes, which a test that counts references has to allow for.
    void SetTexture(int unit, const Core::RefPtr<ITexture>& texture) override;
    Core::RefPtr<ITexture> GetTexture(int unit) override;
    void SetLight(int index, const Core::RefPtr<Light>& light) override;
    Core::RefPtr<Light> GetLight(int index) override;
    void SetTextureGenerationPlane(const Math::Vector4& plane) override;
    // CurrentColorState has no setter of its own among the states above; applying it ends up here,
    // which is why it is logged with its values.
    void SetColor(const Math::Color& color) override;
    Math::Color GetColor() override;

    void SetVertexArray(const float* positions) override;
    // The array setters keep bare pointers. The caller owns the memory and must keep it alive for
    // as long as anyone may read through the accessors.
    void SetNormalArray(const float* normals) override;
    void SetColorArray(const float* colors) override;
    void SetSecondaryColorArray(const float* colors) override;
    void SetTextureCoordinateArray(int unit, const float* coordinates) override;
    void SetIndexArray32(const std::uint32_t* indices) override;
    void SetIndexArray16(const std::uint16_t* indices) override;
    void SetPrimitiveType(PrimitiveType type) override;
    PrimitiveType GetPrimitiveType() override;
    void DrawRange(int first, int last) override;
    void Draw(int count) override;
    // Counts in primitives and takes its own type, while DrawRange and Draw count in elements and
    // use the type from SetPrimitiveType.
    void DrawArrays(PrimitiveType type, int firstVertex, int primitiveCount) override;
    void DrawIndexed(PrimitiveType type, int firstIndex, int primitiveCount) override;
    void SetVertexBuffer(int stream, const Core::RefPtr<IBuffer>& buffer) override;
    void SetIndexBuffer(const Core::RefPtr<IBuffer>& buffer) override;
    void DrawSurface(const Core::RefPtr<Surface>& surface, int destinationX, int destinationY, int sourceX,
                     int sourceY, int width, int height, bool flipHorizontally, bool flipVertically) override;
    void DrawRect(float x1, float y1, float x2, float y2) override;

    void SetLineStipple(bool enabled) override;
    bool IsLineStipple() override;
    void SetLineStipplePattern(std::uint16_t pattern) override;
    std::uint16_t GetLineStipplePattern() override;
    void SetLineStippleFactor(int factor) override;
    int GetLineStippleFactor() override;

    // Marks the end of a frame: the queued surfaces are released and the swap count grows by one.
    void SwapBuffers() override;

    void SetViewport(const Viewport& viewport) override;
    Viewport GetViewport() override;
    // World and view are kept apart, so each can be read back as it was set; they are multiplied
    // only when a point is projected or unprojected.
    void SetWorldMatrix(const Math::Matrix4& matrix) override;
    Math::Matrix4 GetWorldMatrix() override;
    void SetViewMatrix(const Math::Matrix4& matrix) override;
    Math::Matrix4 GetViewMatrix() override;
    void SetProjectionMatrix(const Math::Matrix4& matrix) override;
    Math::Matrix4 GetProjectionMatrix() override;
    void SetTextureMatrix(int unit, const Math::Matrix4& matrix) override;
    Math::Matrix4 GetTextureMatrix(int unit) override;
    // The result is written only when the function answers true, so on false the caller's vector
    // keeps its old value.
    bool Project(Math::Vector3& out, const Math::Vector3& world) override;
    bool Unproject(Math::Vector3& out, const Math::Vector3& window) override;

    void ClearColor(const Math::Color& color) override;
    void ClearDepth(float depth) override;
    void ClearStencil(int stencil) override;
    void Clear(const Math::Color& color, float depth, int stencil) override;
    // The caller's buffer is resized and zeroed whatever it held before; its length follows the
    // display size and not the viewport.
    void ReadPixels(std::vector<std::uint8_t>& buffer) override;
    // This flag and its getter are not logged, and the draw calls do not consult it, so turning it
    // off does not stop "Elements" lines.
    void SetPixelsDrawn(bool drawn) override { pixelsDrawn_ = drawn; }
    bool ArePixelsDrawn() override { return pixelsDrawn_; }

    void SetDisplaySettings(const DisplaySettings& settings) override;
    DisplaySettings GetDisplaySettings() override;
    RendererInfo GetInfo() override;
    void ToggleFullScreen() override;
    void SetVSync(bool enabled) override;
    bool IsVSync() override;

    // These four sizes serve both as array lengths and as the bounds checked by the indexed
    // setters and getters, so changing one here moves both together.
    static constexpr int kTextureUnits = 32;
    static constexpr int kLights = 8;
    static constexpr int kTextureMatrices = 8;
    static constexpr int kVertexStreams = 16;

private:
    // Takes the finished line of text; whether it is kept depends on logging_.
    void Log(const std::string& call);
    // Draws `count` elements from `first` when a position array is set and the count is positive.
    void DrawElements(int first, int count);

    std::vector<std::string> calls_;
    bool logging_ = true;

    // Declared ahead of the viewport and the material, in the order the constructor initialises
    // them.
    DisplaySettings displaySettings_;
    // The arrays of counted pointers share ownership with the caller: a slot gives up its object
    // when overwritten, even with an empty pointer.
    std::array<Core::RefPtr<ITexture>, kTextureUnits> textures_;
    std::array<Core::RefPtr<Light>, kLights> lights_;
    std::array<Core::RefPtr<IBuffer>, kVertexStreams> vertexBuffers_;
    Core::RefPtr<IBuffer> indexBuffer_;
    Math::Matrix4 world_, view_, projection_;
    std::array<Math::Matrix4, kTextureMatrices> textureMatrices_;
    Viewport viewport_;
    // Borrowed pointers, not owned. The position array has a second use, since without it a draw
    // leaves no "Elements" line.
    const float* vertexArray_ = nullptr;
    const float* normalArray_ = nullptr;
    const float* colorArray_ = nullptr;
    const float* secondaryColorArray_ = nullptr;
    const float* textureCoordinateArray_ = nullptr;
    const std::uint32_t* indexArray32_ = nullptr;
    const std::uint16_t* indexArray16_ = nullptr;
    // Starting with triangles means that a draw made before SetPrimitiveType still counts as one
    // that reaches the device, given a position array.
    PrimitiveType primitiveType_ = kPrimitiveTriangles;
    // Opaque black, unlike the white of a default CurrentColorState, so applying that state
    // changes a fresh renderer.
    Math::Color color_{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color clearColor_{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 textureGenerationPlane_{0.0f, 0.0f, 0.0f, 0.0f};
    // Holds one reference per drawn surface, so a surface drawn twice in a frame is held twice
    // until the swap.
    std::vector<Core::RefPtr<Surface>> queuedSurfaces_;
    int swapCount_ = 0;
    bool pixelsDrawn_ = true;
    // Kept apart from line_, so SetLineState and the stipple setters do not overwrite each other.
    bool lineStipple_ = false;
    std::uint16_t lineStipplePattern_ = 0xAAAA;
    int lineStippleFactor_ = 1;

    // The one state given explicit starting values by the constructor; the states after it start
    // as their classes construct them.
    Material material_;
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
    // Separate members and not an array, because each unit's state is a class of its own and a
    // pass tells them apart by class.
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
};

}  // namespace Renderer
