/*
 * Implements the operations the render states share: copying themselves, writing themselves to a
 * renderer, reading themselves back and returning to defaults. A caller holding plain State
 * pointers, such as Technique, makes one virtual call; the override then names the renderer
 * function for its own class, so no switch over kinds is needed. The states hold only values and
 * do not remember a renderer, which is passed in for each call. SetDefaults changes the object
 * alone, and the renderer sees the result only at the next Apply.
 */
#include "renderer/Renderer_State.h"

#include "renderer/Renderer_IRenderer.h"

namespace Renderer {

// Each concrete state overrides this with its own type. A class that merely inherited it would be
// cloned as a plain State, losing its values and its kind, and its Apply would then do nothing.
State* State::Clone() const { return TAV_NEW State(*this); }
void State::Apply(IRenderer&) const {}
void State::Capture(IRenderer&) {}
void State::SetDefaults() { reserved = 0; }

// Material has no default constructor, so code that knows only State gets a default material by
// cloning an existing one and calling SetDefaults, as Technique::BuildRestoreStates does.
Material* Material::Clone() const { return TAV_NEW Material(*this); }
void Material::Apply(IRenderer& renderer) const { renderer.SetMaterial(*this); }
// The object itself is the output argument: the getter fills the fields in place, so their earlier
// values are lost.
void Material::Capture(IRenderer& renderer) { renderer.GetMaterial(*this); }
// All four colours keep alpha 1. With diffuse, specular and emission black, only ambient light
// shows: under the default LightingState the global part is 0.2 x 0.2 = 0.04 per channel.
void Material::SetDefaults() {
    ambient = Math::Color(0.2f, 0.2f, 0.2f, 1.0f);
    diffuse = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    specular = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    emission = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    shininess = 0.0f;
}

NormalizeNormalsState* NormalizeNormalsState::Clone() const { return TAV_NEW NormalizeNormalsState(*this); }
void NormalizeNormalsState::Apply(IRenderer& renderer) const { renderer.SetNormalizeNormalsState(*this); }
void NormalizeNormalsState::Capture(IRenderer& renderer) { renderer.GetNormalizeNormalsState(*this); }
void NormalizeNormalsState::SetDefaults() { enabled = false; }

LightingState* LightingState::Clone() const { return TAV_NEW LightingState(*this); }
void LightingState::Apply(IRenderer& renderer) const { renderer.SetLightingState(*this); }
void LightingState::Capture(IRenderer& renderer) { renderer.GetLightingState(*this); }
// The ambient grey equals OpenGL's initial value, but the local viewer does not: OpenGL starts
// with it off.
void LightingState::SetDefaults() {
    ambient = Math::Color(0.2f, 0.2f, 0.2f, 1.0f);
    localViewer = true;
    enabled = false;
}

// The eight unit classes share this reset. A clone of a unit state that generates coordinates
// therefore still does so after the reset, until a Capture overwrites the flag.
void TexturingState::SetDefaults() {
    environment = kTextureDecal;
    filter = kFilterNearest;
    wrapS = kWrapRepeat;
    wrapT = kWrapRepeat;
    unitReserved = 0;
    enabled = false;
}

// Token pasting builds both the class name and the renderer function names: for 0 they are
// TextureUnit0State, SetTextureUnit0State and GetTextureUnit0State. The units need separate
// classes because Technique tells states apart by class; with one shared class it would keep a
// restore state for a single unit only.
#define TAV_DEFINE_TEXTURE_UNIT_STATE(Unit)                                                                    \
    TextureUnit##Unit##State* TextureUnit##Unit##State::Clone() const {                                        \
        return TAV_NEW TextureUnit##Unit##State(*this);                                                        \
    }                                                                                                          \
    void TextureUnit##Unit##State::Apply(IRenderer& renderer) const { renderer.SetTextureUnit##Unit##State(*this); } \
    void TextureUnit##Unit##State::Capture(IRenderer& renderer) { renderer.GetTextureUnit##Unit##State(*this); }     \
    void TextureUnit##Unit##State::SetDefaults() { TexturingState::SetDefaults(); }

// This list must match the one in the header. A further unit needs an entry in both, and a setter
// and getter in IRenderer.
TAV_DEFINE_TEXTURE_UNIT_STATE(0)
TAV_DEFINE_TEXTURE_UNIT_STATE(1)
TAV_DEFINE_TEXTURE_UNIT_STATE(2)
TAV_DEFINE_TEXTURE_UNIT_STATE(3)
TAV_DEFINE_TEXTURE_UNIT_STATE(4)
TAV_DEFINE_TEXTURE_UNIT_STATE(5)
TAV_DEFINE_TEXTURE_UNIT_STATE(6)
TAV_DEFINE_TEXTURE_UNIT_STATE(7)
#undef TAV_DEFINE_TEXTURE_UNIT_STATE

LineState* LineState::Clone() const { return TAV_NEW LineState(*this); }
void LineState::Apply(IRenderer& renderer) const { renderer.SetLineState(*this); }
void LineState::Capture(IRenderer& renderer) { renderer.GetLineState(*this); }
void LineState::SetDefaults() { width = 1.0f; }

PointState* PointState::Clone() const { return TAV_NEW PointState(*this); }
void PointState::Apply(IRenderer& renderer) const { renderer.SetPointState(*this); }
void PointState::Capture(IRenderer& renderer) { renderer.GetPointState(*this); }
void PointState::SetDefaults() { size = 1.0f; }

DitheringState* DitheringState::Clone() const { return TAV_NEW DitheringState(*this); }
void DitheringState::Apply(IRenderer& renderer) const { renderer.SetDitheringState(*this); }
void DitheringState::Capture(IRenderer& renderer) { renderer.GetDitheringState(*this); }
// On by default, as in OpenGL's own initial state.
void DitheringState::SetDefaults() { enabled = true; }

TriangleOffsetState* TriangleOffsetState::Clone() const { return TAV_NEW TriangleOffsetState(*this); }
void TriangleOffsetState::Apply(IRenderer& renderer) const { renderer.SetTriangleOffsetState(*this); }
void TriangleOffsetState::Capture(IRenderer& renderer) { renderer.GetTriangleOffsetState(*this); }
// OpenGL offsets depth by factor times the polygon's slope plus units times the smallest depth
// step, so with both at zero, enabling the state alone moves nothing.
void TriangleOffsetState::SetDefaults() {
    factor = 0.0f;
    units = 0.0f;
    enabled = false;
}

StencilBufferState* StencilBufferState::Clone() const { return TAV_NEW StencilBufferState(*this); }
void StencilBufferState::Apply(IRenderer& renderer) const { renderer.SetStencilBufferState(*this); }
void StencilBufferState::Capture(IRenderer& renderer) { renderer.GetStencilBufferState(*this); }
// Every outcome keeps the stored value and the test passes for any fragment, so enabling this
// state alone neither rejects pixels nor alters the buffer.
void StencilBufferState::SetDefaults() {
    function = kCompareAlways;
    failOperation = kStencilKeep;
    depthFailOperation = kStencilKeep;
    passOperation = kStencilKeep;
    reference = 0;
    // All bits take part in the comparison. A mask of 0x0F would compare only the low four, making
    // 0x12 and 0x22 equal.
    compareMask = 0xFFFFFFFFu;
    writeMask = 0xFFFFFFFFu;
    enabled = false;
}

DepthBufferState* DepthBufferState::Clone() const { return TAV_NEW DepthBufferState(*this); }
void DepthBufferState::Apply(IRenderer& renderer) const { renderer.SetDepthBufferState(*this); }
void DepthBufferState::Capture(IRenderer& renderer) { renderer.GetDepthBufferState(*this); }
// Less rejects equal depths, so a later pass over the same geometry needs kCompareLessEqual to
// draw. In OpenGL, switching the test off also stops depth writes, whatever writeEnabled says.
void DepthBufferState::SetDefaults() {
    function = kCompareLess;
    testEnabled = true;
    writeEnabled = true;
}

ShadingState* ShadingState::Clone() const { return TAV_NEW ShadingState(*this); }
void ShadingState::Apply(IRenderer& renderer) const { renderer.SetShadingState(*this); }
void ShadingState::Capture(IRenderer& renderer) { renderer.GetShadingState(*this); }
void ShadingState::SetDefaults() { mode = kShadeSmooth; }

FillingState* FillingState::Clone() const { return TAV_NEW FillingState(*this); }
void FillingState::Apply(IRenderer& renderer) const { renderer.SetFillingState(*this); }
void FillingState::Capture(IRenderer& renderer) { renderer.GetFillingState(*this); }
void FillingState::SetDefaults() { mode = kFillSolid; }

FogState* FogState::Clone() const { return TAV_NEW FogState(*this); }
void FogState::Apply(IRenderer& renderer) const { renderer.SetFogState(*this); }
void FogState::Capture(IRenderer& renderer) { renderer.GetFogState(*this); }
// Linear fog leaves a fragment (end - distance) / (end - start) of its own colour: at distance 25
// that is 75 / 100 = 0.75. The exponential modes use density instead, and with density 0 they show
// no fog, so changing the mode means setting density too.
void FogState::SetDefaults() {
    mode = kFogLinear;
    start = 0.0f;
    end = 100.0f;
    density = 0.0f;
    enabled = false;
}

CullingState* CullingState::Clone() const { return TAV_NEW CullingState(*this); }
void CullingState::Apply(IRenderer& renderer) const { renderer.SetCullingState(*this); }
void CullingState::Capture(IRenderer& renderer) { renderer.GetCullingState(*this); }
// Culling is on here although OpenGL starts with it off, so geometry meant to be seen from both
// sides has to disable it.
void CullingState::SetDefaults() {
    face = kCullBack;
    enabled = true;
}

AlphaTestingState* AlphaTestingState::Clone() const { return TAV_NEW AlphaTestingState(*this); }
void AlphaTestingState::Apply(IRenderer& renderer) const { renderer.SetAlphaTestingState(*this); }
void AlphaTestingState::Capture(IRenderer& renderer) { renderer.GetAlphaTestingState(*this); }
// The comparison passes for any alpha, so enabling the test has no effect until function and
// reference are set as well.
void AlphaTestingState::SetDefaults() {
    function = kCompareAlways;
    reference = 0.0f;
    enabled = false;
}

AlphaBlendingState* AlphaBlendingState::Clone() const { return TAV_NEW AlphaBlendingState(*this); }
void AlphaBlendingState::Apply(IRenderer& renderer) const { renderer.SetAlphaBlendingState(*this); }
void AlphaBlendingState::Capture(IRenderer& renderer) { renderer.GetAlphaBlendingState(*this); }
void AlphaBlendingState::SetDefaults() {
    sourceFactor = kBlendSourceAlpha;
    destinationFactor = kBlendOneMinusSourceAlpha;
    enabled = false;
}

ScissorState* ScissorState::Clone() const { return TAV_NEW ScissorState(*this); }
void ScissorState::Apply(IRenderer& renderer) const { renderer.SetScissorState(*this); }
void ScissorState::Capture(IRenderer& renderer) { renderer.GetScissorState(*this); }
// The rectangle is a fixed size and is not taken from the window; set it before enabling the test
// in a window of other dimensions.
void ScissorState::SetDefaults() {
    x = 0;
    y = 0;
    width = 640;
    height = 480;
    enabled = false;
}

ColorMaskState* ColorMaskState::Clone() const { return TAV_NEW ColorMaskState(*this); }
void ColorMaskState::Apply(IRenderer& renderer) const { renderer.SetColorMaskState(*this); }
void ColorMaskState::Capture(IRenderer& renderer) { renderer.GetColorMaskState(*this); }
void ColorMaskState::SetDefaults() { red = green = blue = alpha = true; }

CurrentColorState* CurrentColorState::Clone() const { return TAV_NEW CurrentColorState(*this); }
void CurrentColorState::Apply(IRenderer& renderer) const { renderer.SetColor(color); }
// The renderer returns the colour instead of filling in a state, so this Capture assigns the field
// itself.
void CurrentColorState::Capture(IRenderer& renderer) { color = renderer.GetColor(); }
// Opaque white is the neutral value: a texture that modulates it keeps its own colours.
void CurrentColorState::SetDefaults() { color = Math::Color(1.0f, 1.0f, 1.0f, 1.0f); }

}  // namespace Renderer
