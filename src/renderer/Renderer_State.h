#pragma once
// Render states: small counted value objects, one class per independent part of the fixed-function
// pipeline. Applying one hands it to the renderer's setter for its kind; capturing one overwrites
// its values with the renderer's remembered ones. The class of a state is its kind.
//
// States know nothing of OpenGL, are not registered by name, not visible to scripts and never
// saved: Save and Load stay the base object's, and so do GetClassName and GetSize.
#include <cstdint>

#include "core/Core_Object.h"
#include "math/Math_Color.h"

namespace Renderer {

class IRenderer;

// Codes stored in the states. Values outside each list act as the one named in its comment.
enum CompareFunction : std::int32_t {   // other values: never
    kCompareNever = 0,
    kCompareLess = 1,
    kCompareEqual = 2,
    kCompareLessEqual = 3,
    kCompareGreater = 4,
    kCompareGreaterEqual = 5,
    kCompareNotEqual = 6,
    kCompareAlways = 7,
};

enum StencilOperation : std::int32_t {   // other values: keep
    kStencilKeep = 0,
    kStencilZero = 1,
    kStencilReplace = 2,
    kStencilIncrement = 3,
    kStencilDecrement = 4,
    kStencilInvert = 5,
};

enum BlendFactor : std::int32_t {   // other values: zero
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendSourceColor = 2,
    kBlendOneMinusSourceColor = 3,
    kBlendDestinationColor = 4,
    kBlendOneMinusDestinationColor = 5,
    kBlendSourceAlpha = 6,
    kBlendOneMinusSourceAlpha = 7,
    kBlendDestinationAlpha = 8,
    kBlendOneMinusDestinationAlpha = 9,
    kBlendSourceAlphaSaturate = 10,
};

enum TextureEnvironment : std::int32_t {   // other values: blend
    kTextureReplace = 0,
    kTextureDecal = 1,
    kTextureModulate = 2,
    kTextureBlend = 3,
};

// The renderer takes the mipmapped variant when the bound texture has mipmaps.
enum TextureFilter : std::int32_t {   // other values: nearest
    kFilterNearest = 0,
    kFilterLinear = 1,
};

enum TextureWrap : std::int32_t {   // other values: clamp
    kWrapRepeat = 0,
    kWrapClamp = 1,
    kWrapClampToEdge = 2,
    kWrapClampToBorder = 3,
};

enum FogMode : std::int32_t {   // other values: squared exponential
    kFogLinear = 0,
    kFogExponential = 1,
    kFogSquaredExponential = 2,
};

enum CullFace : std::int32_t {   // any non-zero value: front faces
    kCullBack = 0,
    kCullFront = 1,
};

enum ShadingMode : std::int32_t {   // other values: flat
    kShadeFlat = 0,
    kShadeSmooth = 1,
};

enum FillMode : std::int32_t {   // other values: filled
    kFillPoints = 0,
    kFillLines = 1,
    kFillSolid = 2,
};

class State : public Core::Object {
public:
    State() = default;
    ~State() override = default;

    State* Clone() const override;
    // The base state has no kind: applying and capturing it do nothing.
    virtual void Apply(IRenderer& renderer) const;
    virtual void Capture(IRenderer& renderer);
    // Back to the class's defaults. Only the base class resets the reserved integer.
    virtual void SetDefaults();

    std::int32_t reserved = 0;   // stored and copied; nothing reads it
};

class Material : public State {
public:
    Material(const Math::Color& ambientColor, const Math::Color& diffuseColor, const Math::Color& specularColor,
             const Math::Color& emissionColor, float shininessValue)
        : ambient(ambientColor), diffuse(diffuseColor), specular(specularColor), emission(emissionColor),
          shininess(shininessValue) {}
    ~Material() override = default;
    Material* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    // Diffuse becomes black, although the OpenGL renderer starts with a grey one.
    void SetDefaults() override;

    Math::Color ambient;
    Math::Color diffuse;
    Math::Color specular;
    Math::Color emission;
    float shininess;
};

class NormalizeNormalsState : public State {
public:
    ~NormalizeNormalsState() override = default;
    NormalizeNormalsState* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;

    bool enabled = false;
};

class LightingState : public State {
public:
    ~LightingState() override = default;
    LightingState* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;

    Math::Color ambient{0.2f, 0.2f, 0.2f, 1.0f};   // of the lighting model
    bool localViewer = true;
    bool enabled = false;
};

// One texture unit's texturing; the eight unit classes differ only in the setter and getter they
// call. A unit state carries no texture: textures are bound with IRenderer::SetTexture.
class TexturingState : public State {
public:
    ~TexturingState() override = default;
    TexturingState* Clone() const override = 0;
    void Apply(IRenderer& renderer) const override = 0;
    void Capture(IRenderer& renderer) override = 0;
    // Resets the first six values; coordinate generation and the one-dimensional flag stay.
    void SetDefaults() override;

    std::int32_t environment = kTextureDecal;
    std::int32_t filter = kFilterNearest;
    std::int32_t wrapS = kWrapRepeat;
    std::int32_t wrapT = kWrapRepeat;
    std::int32_t unitReserved = 0;   // stored and copied; has no effect
    bool enabled = false;
    bool generateCoordinates = false;   // coordinates generated instead of taken from the arrays
    bool oneDimensional = false;
};

#define TAV_DECLARE_TEXTURE_UNIT_STATE(Unit)                     \
    class TextureUnit##Unit##State : public TexturingState {      \
    public:                                                      \
        ~TextureUnit##Unit##State() override = default;          \
        TextureUnit##Unit##State* Clone() const override;        \
        void Apply(IRenderer& renderer) const override;          \
        void Capture(IRenderer& renderer) override;              \
        void SetDefaults() override;                             \
    };

TAV_DECLARE_TEXTURE_UNIT_STATE(0)
TAV_DECLARE_TEXTURE_UNIT_STATE(1)
TAV_DECLARE_TEXTURE_UNIT_STATE(2)
TAV_DECLARE_TEXTURE_UNIT_STATE(3)
TAV_DECLARE_TEXTURE_UNIT_STATE(4)
TAV_DECLARE_TEXTURE_UNIT_STATE(5)
TAV_DECLARE_TEXTURE_UNIT_STATE(6)
TAV_DECLARE_TEXTURE_UNIT_STATE(7)
#undef TAV_DECLARE_TEXTURE_UNIT_STATE

class LineState : public State {
public:
    ~LineState() override = default;
    LineState* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;

    float width = 1.0f;   // pixels
};

class PointState : public State {
public:
    ~PointState() override = default;
    PointState* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;

    float size = 1.0f;   // pixels
};

class DitheringState : public State {
public:
    ~DitheringState() override = default;
    DitheringState* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;

    bool enabled = true;
};

// Depth offset of filled triangles.
class TriangleOffsetState : public State {
public:
    ~TriangleOffsetState() override = default;
    TriangleOffsetState* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;

    float factor = 0.0f;
    float units = 0.0f;
    bool enabled = false;
};

class StencilBufferState : public State {
public:
    ~StencilBufferState() override = default;
    StencilBufferState* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;

    std::int32_t function = kCompareAlways;
    std::int32_t failOperation = kStencilKeep;
    std::int32_t depthFailOperation = kStencilKeep;
    std::int32_t passOperation = kStencilKeep;
    std::int32_t reference = 0;
    std::uint32_t compareMask = 0xFFFFFFFFu;
    std::uint32_t writeMask = 0xFFFFFFFFu;
    bool enabled = false;
};

class DepthBufferState : public State {
public:
    ~DepthBufferState() override = default;
    DepthBufferState* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;

    std::int32_t function = kCompareLess;
    bool testEnabled = true;
    bool writeEnabled = true;
};

class ShadingState : public State {
public:
    ~ShadingState() override = default;
    ShadingState* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;

    std::int32_t mode = kShadeSmooth;
};

class FillingState : public State {
public:
    ~FillingState() override = default;
    FillingState* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;

    std::int32_t mode = kFillSolid;
};

class FogState : public State {
public:
    ~FogState() override = default;
    FogState* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    // The colour keeps its value.
    void SetDefaults() override;

    std::int32_t mode = kFogLinear;
    Math::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float start = 0.0f;
    float end = 100.0f;
    float density = 0.0f;
    bool enabled = false;
};

class CullingState : public State {
public:
    ~CullingState() override = default;
    CullingState* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;

    std::int32_t face = kCullBack;
    bool enabled = true;
};

class AlphaTestingState : public State {
public:
    ~AlphaTestingState() override = default;
    AlphaTestingState* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;

    std::int32_t function = kCompareAlways;
    float reference = 0.0f;   // alpha in 0..1
    bool enabled = false;
};

class AlphaBlendingState : public State {
public:
    ~AlphaBlendingState() override = default;
    AlphaBlendingState* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;

    std::int32_t sourceFactor = kBlendSourceAlpha;
    std::int32_t destinationFactor = kBlendOneMinusSourceAlpha;
    bool enabled = false;
};

// In window pixels.
class ScissorState : public State {
public:
    ~ScissorState() override = default;
    ScissorState* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 640;
    std::int32_t height = 480;
    bool enabled = false;
};

// Which channels are written.
class ColorMaskState : public State {
public:
    ~ColorMaskState() override = default;
    ColorMaskState* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;

    bool red = true;
    bool green = true;
    bool blue = true;
    bool alpha = true;
};

// The current vertex colour; it goes through the renderer's colour operations, not a state setter.
class CurrentColorState : public State {
public:
    ~CurrentColorState() override = default;
    CurrentColorState* Clone() const override;
    void Apply(IRenderer& renderer) const override;
    void Capture(IRenderer& renderer) override;
    void SetDefaults() override;

    Math::Color color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace Renderer
