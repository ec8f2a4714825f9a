// The OpenGL renderer on a headless 1280 x 768 window: remembered values, what each call sets in
// OpenGL, draws, matrices, clears, read-back and the raster overlay.
#include <cmath>
#include <functional>

#include "renderer/Internal_TextureOGL.h"
#include "renderer/OGLTestSupport.h"

#include <GL/glext.h>

namespace Renderer {
namespace {

using testing::GetFloat;
using testing::GetInteger;
using testing::Rgba;
using testing::TestImage;

using OGLRenderer_ = testing::RendererTest;

// Drives the OpenGL renderer through its setters and draws, then asks OpenGL itself, by state
// queries and read-back pixels, whether the values arrived. Two records are compared throughout:
// what the renderer remembers and what the context holds, and these may differ until a setter
// runs. The fixture supplies renderer_ and window_, and a test that needs another window size
// calls Open. State set by one step stays in force for the next steps of the same test, so the
// order of calls matters. Pixel tests draw, swap and then read back, because queued overlay images
// are drawn at the swap.
void ExpectIdentity(const Math::Matrix4& matrix) {
    const Math::Matrix4 identity;
    // Compared exactly, without a tolerance: the callers pass matrices that should be untouched,
    // not results of arithmetic.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(matrix.m[i], identity.m[i]) << "element " << i;
}

// EXPECT_FLOAT_EQ allows a difference of four units in the last place, so a colour that went
// through OpenGL and back still matches its literal.
void ExpectColor(const Math::Color& actual, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(actual.r, r);
    EXPECT_FLOAT_EQ(actual.g, g);
    EXPECT_FLOAT_EQ(actual.b, b);
    EXPECT_FLOAT_EQ(actual.a, a);
}

void ExpectGLColor(GLenum name, float r, float g, float b, float a) {
    // Starts at -1, which no caller expects, so a query that writes nothing fails the comparison
    // instead of passing on zeros.
    GLfloat value[4] = {-1, -1, -1, -1};
    glGetFloatv(name, value);
    EXPECT_FLOAT_EQ(value[0], r);
    EXPECT_FLOAT_EQ(value[1], g);
    EXPECT_FLOAT_EQ(value[2], b);
    EXPECT_FLOAT_EQ(value[3], a);
}

// The structs are loaded with values other than the expected ones before each getter runs. A
// getter that forgets a field then leaves the wrong value in place and fails, where a
// default-built struct might hide it.
TEST_F(OGLRenderer_, GettersReportTheInitialValuesBeforeAnySetter) {
    OGLRenderer& r = *renderer_;
    Material material(Math::Color(), Math::Color(), Math::Color(), Math::Color(), 9.0f);
    r.GetMaterial(material);
    ExpectColor(material.ambient, 0.2f, 0.2f, 0.2f, 1.0f);
    ExpectColor(material.diffuse, 0.8f, 0.8f, 0.8f, 1.0f);
    ExpectColor(material.specular, 0.0f, 0.0f, 0.0f, 1.0f);
    ExpectColor(material.emission, 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(material.shininess, 0.0f);

    ColorMaskState mask;
    mask.red = mask.green = mask.blue = mask.alpha = false;
    r.GetColorMaskState(mask);
    EXPECT_TRUE(mask.red && mask.green && mask.blue && mask.alpha);

    ScissorState scissor;
    scissor.width = scissor.height = 1;
    scissor.enabled = true;
    r.GetScissorState(scissor);
    EXPECT_EQ(scissor.x, 0);
    EXPECT_EQ(scissor.y, 0);
    // The remembered scissor rectangle starts at a fixed 640 x 480, not at the size of the window.
    // The viewport checked near the end of this test does follow the window: 1280 x 768.
    EXPECT_EQ(scissor.width, 640);
    EXPECT_EQ(scissor.height, 480);
    EXPECT_FALSE(scissor.enabled);

    AlphaBlendingState blending;
    blending.enabled = true;
    blending.sourceFactor = blending.destinationFactor = kBlendOne;
    r.GetAlphaBlendingState(blending);
    EXPECT_EQ(blending.sourceFactor, kBlendSourceAlpha);
    EXPECT_EQ(blending.destinationFactor, kBlendOneMinusSourceAlpha);
    EXPECT_FALSE(blending.enabled);

    AlphaTestingState alphaTest;
    alphaTest.function = kCompareLess;
    alphaTest.reference = 0.5f;
    alphaTest.enabled = true;
    r.GetAlphaTestingState(alphaTest);
    EXPECT_EQ(alphaTest.function, kCompareAlways);
    EXPECT_EQ(alphaTest.reference, 0.0f);
    EXPECT_FALSE(alphaTest.enabled);

    CullingState culling;
    culling.face = kCullFront;
    culling.enabled = false;
    r.GetCullingState(culling);
    EXPECT_EQ(culling.face, kCullBack);
    EXPECT_TRUE(culling.enabled);

    FogState fog;
    fog.mode = kFogExponential;
    fog.color = Math::Color(0, 0, 0, 0);
    fog.start = 5;
    fog.end = 6;
    fog.density = 7;
    fog.enabled = true;
    r.GetFogState(fog);
    EXPECT_EQ(fog.mode, kFogLinear);
    ExpectColor(fog.color, 1, 1, 1, 1);
    EXPECT_EQ(fog.start, 0.0f);
    EXPECT_EQ(fog.end, 100.0f);
    EXPECT_EQ(fog.density, 0.0f);
    EXPECT_FALSE(fog.enabled);

    FillingState filling;
    filling.mode = kFillPoints;
    r.GetFillingState(filling);
    EXPECT_EQ(filling.mode, kFillSolid);

    ShadingState shading;
    shading.mode = kShadeFlat;
    r.GetShadingState(shading);
    EXPECT_EQ(shading.mode, kShadeSmooth);

    DepthBufferState depth;
    depth.function = kCompareAlways;
    depth.testEnabled = depth.writeEnabled = false;
    r.GetDepthBufferState(depth);
    EXPECT_EQ(depth.function, kCompareLess);
    EXPECT_TRUE(depth.testEnabled);
    EXPECT_TRUE(depth.writeEnabled);

    StencilBufferState stencil;
    stencil.function = kCompareNever;
    stencil.failOperation = stencil.depthFailOperation = stencil.passOperation = kStencilInvert;
    stencil.reference = 3;
    stencil.compareMask = stencil.writeMask = 1;
    stencil.enabled = true;
    r.GetStencilBufferState(stencil);
    EXPECT_EQ(stencil.function, kCompareAlways);
    EXPECT_EQ(stencil.failOperation, kStencilKeep);
    EXPECT_EQ(stencil.depthFailOperation, kStencilKeep);
    EXPECT_EQ(stencil.passOperation, kStencilKeep);
    EXPECT_EQ(stencil.reference, 0);
    EXPECT_EQ(stencil.compareMask, 0xFFFFFFFFu);
    EXPECT_EQ(stencil.writeMask, 0xFFFFFFFFu);
    EXPECT_FALSE(stencil.enabled);

    TriangleOffsetState offset;
    offset.factor = offset.units = 2;
    offset.enabled = true;
    r.GetTriangleOffsetState(offset);
    EXPECT_EQ(offset.factor, 0.0f);
    EXPECT_EQ(offset.units, 0.0f);
    EXPECT_FALSE(offset.enabled);

    DitheringState dithering;
    dithering.enabled = false;
    r.GetDitheringState(dithering);
    EXPECT_TRUE(dithering.enabled);

    PointState point;
    point.size = 4;
    r.GetPointState(point);
    EXPECT_EQ(point.size, 1.0f);
    LineState line;
    line.width = 4;
    r.GetLineState(line);
    EXPECT_EQ(line.width, 1.0f);

    TextureUnit5State unit;
    unit.environment = kTextureReplace;
    unit.filter = kFilterLinear;
    unit.wrapS = unit.wrapT = kWrapClamp;
    unit.enabled = unit.generateCoordinates = unit.oneDimensional = true;
    r.GetTextureUnit5State(unit);
    // The remembered environment is decal, while OpenGL itself starts with modulate. The two
    // disagree until a unit state is set with a texture bound to the unit.
    EXPECT_EQ(unit.environment, kTextureDecal);
    EXPECT_EQ(unit.filter, kFilterNearest);
    EXPECT_EQ(unit.wrapS, kWrapRepeat);
    EXPECT_EQ(unit.wrapT, kWrapRepeat);
    EXPECT_EQ(unit.unitReserved, 0);
    EXPECT_FALSE(unit.enabled);
    EXPECT_FALSE(unit.generateCoordinates);
    EXPECT_FALSE(unit.oneDimensional);

    LightingState lighting;
    lighting.ambient = Math::Color(1, 1, 1, 1);
    lighting.localViewer = false;
    lighting.enabled = true;
    r.GetLightingState(lighting);
    ExpectColor(lighting.ambient, 0.2f, 0.2f, 0.2f, 1.0f);
    EXPECT_TRUE(lighting.localViewer);
    EXPECT_FALSE(lighting.enabled);

    NormalizeNormalsState normalize;
    normalize.enabled = true;
    r.GetNormalizeNormalsState(normalize);
    EXPECT_FALSE(normalize.enabled);

    ExpectColor(r.GetColor(), 0, 0, 0, 1);
    EXPECT_EQ(r.GetPrimitiveType(), kPrimitiveTriangles);
    EXPECT_FALSE(r.IsLineStipple());
    EXPECT_EQ(r.GetLineStipplePattern(), 0xAAAA);
    EXPECT_EQ(r.GetLineStippleFactor(), 1);
    ExpectIdentity(r.GetWorldMatrix());
    ExpectIdentity(r.GetViewMatrix());
    ExpectIdentity(r.GetProjectionMatrix());
    // Eight units have a matrix, thirty-two slots hold a texture and there are eight lights. Later
    // tests use the first index past each of these limits: 8, 32 and 8.
    for (int i = 0; i < 8; ++i) ExpectIdentity(r.GetTextureMatrix(i));
    for (int i = 0; i < 32; ++i) EXPECT_FALSE(r.GetTexture(i));
    for (int i = 0; i < 8; ++i) EXPECT_FALSE(r.GetLight(i));
    EXPECT_EQ(r.GetViewport(), Viewport(0, 0, 1280, 768, 0.0f, 1.0f));
    EXPECT_FALSE(r.IsVSync());
    const RendererInfo info = r.GetInfo();
    EXPECT_FALSE(info.vertexBuffers);
    EXPECT_EQ(info.version, 1);
    EXPECT_FALSE(info.shaders);
    // The renderer can be reached through the interface and through its concrete class. Both must
    // name the fixture's object, and both must be empty again once it is gone.
    EXPECT_EQ(IRenderer::Get().Get(), renderer_.Get());
    EXPECT_EQ(OGLRenderer::GetCurrentOGL(), renderer_.Get());
}

// The getters would prove nothing here, since they report the remembered values; the context has
// to be asked directly.
TEST_F(OGLRenderer_, InitialRememberedStatesAreNotAppliedToOpenGL) {
    // Remembered as on, but OpenGL keeps its own defaults until a setter runs.
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    // What the constructor does apply.
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_TRUE(glIsEnabled(GL_POINT_SMOOTH));
    EXPECT_EQ(GetInteger(GL_LIGHT_MODEL_TWO_SIDE), 1);
    // With a separate specular colour OpenGL adds the highlight after texturing, so a dark texture
    // does not swallow it.
    EXPECT_EQ(GetInteger(GL_LIGHT_MODEL_COLOR_CONTROL), GL_SEPARATE_SPECULAR_COLOR);
    EXPECT_EQ(GetInteger(GL_FOG_HINT), GL_NICEST);
    EXPECT_EQ(GetInteger(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
}

TEST_F(OGLRenderer_, FindsTheDriversExtensionsAndTextureUnits) {
    EXPECT_TRUE(OGLRenderer::HasGLExtension("GL_ARB_multitexture"));
    EXPECT_FALSE(OGLRenderer::HasGLExtension("gl_arb_multitexture"));   // exact comparison
    // An empty name is a substring of every string, so a lookup by plain substring search would
    // wrongly find it.
    EXPECT_FALSE(OGLRenderer::HasGLExtension(""));
    const GLCapabilities& capabilities = renderer_->GetCapabilities();
    EXPECT_TRUE(capabilities.multitexture);
    // This is the number of fixed-function texture units, the ones that have an environment and a
    // matrix, and not the number of image units that shaders can use.
    EXPECT_EQ(capabilities.textureUnits, GetInteger(GL_MAX_TEXTURE_UNITS_ARB));
    // OpenGL's classic extension string separates names by spaces. An empty name or one with a
    // space inside would mean the string was split wrongly, for example at a trailing space.
    for (const std::string& name : renderer_->GetGLExtensionList()) {
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(name.find(' '), std::string::npos);
        EXPECT_LE(name.size(), OGLRenderer::kMaxExtensionNameLength);
    }
}

// One setter, and what OpenGL must show after it.
struct SetterCase {
    // Put into the trace of each failure, since the line number alone points into a lambda.
    const char* name;
    std::function<void(OGLRenderer&)> set;
    // Takes no renderer, so it can look only at OpenGL's state and not at what the renderer
    // remembers.
    std::function<void()> check;
};

// One renderer runs through the whole table in order and nothing is reset between cases. Each
// check therefore sees its own setter's values on top of what earlier cases left. This is used on
// purpose by the out-of-range cases, which must replace a value the case before them set.
TEST_F(OGLRenderer_, EachStateSetterAppliesItsValuesToOpenGL) {
    const SetterCase cases[] = {
        {"depth buffer",
         [](OGLRenderer& r) {
             DepthBufferState s;
             s.function = kCompareGreaterEqual;
             s.testEnabled = true;
             s.writeEnabled = false;
             r.SetDepthBufferState(s);
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
             EXPECT_EQ(GetInteger(GL_DEPTH_WRITEMASK), GL_FALSE);
             EXPECT_EQ(GetInteger(GL_DEPTH_FUNC), GL_GEQUAL);
         }},
        {"depth function out of range",
         [](OGLRenderer& r) {
             DepthBufferState s;
             // A code outside the table becomes GL_NEVER. The case before left GL_GEQUAL, so a
             // setter that merely skipped the bad code would fail here.
             s.function = 99;
             r.SetDepthBufferState(s);
         },
         [] { EXPECT_EQ(GetInteger(GL_DEPTH_FUNC), GL_NEVER); }},
        {"alpha blending",
         [](OGLRenderer& r) {
             AlphaBlendingState s;
             s.sourceFactor = kBlendDestinationColor;
             s.destinationFactor = kBlendSourceAlphaSaturate;
             s.enabled = true;
             r.SetAlphaBlendingState(s);
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_BLEND));
             EXPECT_EQ(GetInteger(GL_BLEND_SRC), GL_DST_COLOR);
             EXPECT_EQ(GetInteger(GL_BLEND_DST), GL_SRC_ALPHA_SATURATE);
         }},
        {"blend factor out of range",
         [](OGLRenderer& r) {
             AlphaBlendingState s;
             // One code lies above the range and one below it, and both must become GL_ZERO. The
             // enabled flag stays at the struct's default, so this case also switches off the
             // blending that the case before switched on.
             s.sourceFactor = 11;
             s.destinationFactor = -1;
             r.SetAlphaBlendingState(s);
         },
         [] {
             EXPECT_FALSE(glIsEnabled(GL_BLEND));
             EXPECT_EQ(GetInteger(GL_BLEND_SRC), GL_ZERO);
             EXPECT_EQ(GetInteger(GL_BLEND_DST), GL_ZERO);
         }},
        {"alpha testing",
         [](OGLRenderer& r) {
             AlphaTestingState s;
             s.function = kCompareGreater;
             s.reference = 0.5f;
             s.enabled = true;
             r.SetAlphaTestingState(s);
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
             EXPECT_EQ(GetInteger(GL_ALPHA_TEST_FUNC), GL_GREATER);
             EXPECT_FLOAT_EQ(GetFloat(GL_ALPHA_TEST_REF), 0.5f);
         }},
        {"culling",
         [](OGLRenderer& r) {
             CullingState s;
             s.face = 7;   // any non-zero face culls front faces
             s.enabled = true;
             r.SetCullingState(s);
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
             EXPECT_EQ(GetInteger(GL_CULL_FACE_MODE), GL_FRONT);
         }},
        {"fog",
         [](OGLRenderer& r) {
             FogState s;
             s.mode = kFogExponential;
             s.color = Math::Color(0.25f, 0.5f, 0.75f, 1.0f);
             s.start = 2.0f;
             s.end = 30.0f;
             s.density = 0.125f;
             s.enabled = true;
             r.SetFogState(s);
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_FOG));
             EXPECT_EQ(GetInteger(GL_FOG_MODE), GL_EXP);
             ExpectGLColor(GL_FOG_COLOR, 0.25f, 0.5f, 0.75f, 1.0f);
             EXPECT_FLOAT_EQ(GetFloat(GL_FOG_START), 2.0f);
             EXPECT_FLOAT_EQ(GetFloat(GL_FOG_END), 30.0f);
             EXPECT_FLOAT_EQ(GetFloat(GL_FOG_DENSITY), 0.125f);
         }},
        {"fog mode out of range",
         [](OGLRenderer& r) {
             FogState s;
             // An unknown mode ends up as GL_EXP2, which differs from the GL_EXP left by the case
             // before.
             s.mode = 9;
             r.SetFogState(s);
         },
         [] { EXPECT_EQ(GetInteger(GL_FOG_MODE), GL_EXP2); }},
        {"filling",
         [](OGLRenderer& r) {
             FillingState s;
             s.mode = kFillLines;
             r.SetFillingState(s);
         },
         [] {
             // OpenGL answers this query with two values, front faces first and back faces second,
             // so a single GLint would be overrun. The setter has to change both.
             GLint modes[2] = {0, 0};
             glGetIntegerv(GL_POLYGON_MODE, modes);
             EXPECT_EQ(modes[0], GL_LINE);
             EXPECT_EQ(modes[1], GL_LINE);
         }},
        {"shading",
         [](OGLRenderer& r) {
             ShadingState s;
             // A code that is not one of the named modes shades flat. OpenGL starts with smooth
             // shading, so GL_FLAT shows that the call was made.
             s.mode = 5;
             r.SetShadingState(s);
         },
         [] { EXPECT_EQ(GetInteger(GL_SHADE_MODEL), GL_FLAT); }},
        {"stencil buffer",
         [](OGLRenderer& r) {
             StencilBufferState s;
             s.function = kCompareEqual;
             // The three operations all differ, and so do the two masks, so arguments passed in
             // the wrong order would show up below.
             s.failOperation = kStencilZero;
             s.depthFailOperation = kStencilIncrement;
             s.passOperation = kStencilReplace;
             s.reference = 3;
             s.compareMask = 0x0F;
             s.writeMask = 0xF0;
             s.enabled = true;
             r.SetStencilBufferState(s);
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
             EXPECT_EQ(GetInteger(GL_STENCIL_FUNC), GL_EQUAL);
             EXPECT_EQ(GetInteger(GL_STENCIL_FAIL), GL_ZERO);
             EXPECT_EQ(GetInteger(GL_STENCIL_PASS_DEPTH_FAIL), GL_INCR);
             EXPECT_EQ(GetInteger(GL_STENCIL_PASS_DEPTH_PASS), GL_REPLACE);
             EXPECT_EQ(GetInteger(GL_STENCIL_REF), 3);
             EXPECT_EQ(GetInteger(GL_STENCIL_VALUE_MASK), 0x0F);
             EXPECT_EQ(GetInteger(GL_STENCIL_WRITEMASK), 0xF0);
         }},
        {"triangle offset",
         [](OGLRenderer& r) {
             TriangleOffsetState s;
             s.factor = 1.5f;
             s.units = 2.0f;
             s.enabled = true;
             r.SetTriangleOffsetState(s);
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
             EXPECT_FLOAT_EQ(GetFloat(GL_POLYGON_OFFSET_FACTOR), 1.5f);
             EXPECT_FLOAT_EQ(GetFloat(GL_POLYGON_OFFSET_UNITS), 2.0f);
         }},
        {"dithering",
         [](OGLRenderer& r) {
             DitheringState s;
             // Dithering is on by default in OpenGL, so the case has to switch it off to see a
             // change.
             s.enabled = false;
             r.SetDitheringState(s);
         },
         [] { EXPECT_FALSE(glIsEnabled(GL_DITHER)); }},
        {"point and line",
         [](OGLRenderer& r) {
             PointState p;
             p.size = 3.0f;
             r.SetPointState(p);
             LineState l;
             l.width = 2.0f;
             r.SetLineState(l);
         },
         [] {
             EXPECT_FLOAT_EQ(GetFloat(GL_POINT_SIZE), 3.0f);
             EXPECT_FLOAT_EQ(GetFloat(GL_LINE_WIDTH), 2.0f);
         }},
        {"scissor",
         [](OGLRenderer& r) {
             ScissorState s;
             // Four different numbers, so a mix-up of position and size or of the two axes cannot
             // pass. The scissor test stays on for the rest of the table, which does no harm
             // because the later cases only read state and draw nothing.
             s.x = 10;
             s.y = 20;
             s.width = 30;
             s.height = 40;
             s.enabled = true;
             r.SetScissorState(s);
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
             GLint box[4] = {};
             glGetIntegerv(GL_SCISSOR_BOX, box);
             EXPECT_EQ(box[0], 10);
             EXPECT_EQ(box[1], 20);
             EXPECT_EQ(box[2], 30);
             EXPECT_EQ(box[3], 40);
         }},
        {"colour mask",
         [](OGLRenderer& r) {
             ColorMaskState s;
             // Green and alpha go off while red and blue keep their defaults. The alternating
             // pattern shows that each flag reaches its own channel.
             s.green = false;
             s.alpha = false;
             r.SetColorMaskState(s);
         },
         [] {
             GLboolean mask[4] = {};
             glGetBooleanv(GL_COLOR_WRITEMASK, mask);
             EXPECT_EQ(mask[0], GL_TRUE);
             EXPECT_EQ(mask[1], GL_FALSE);
             EXPECT_EQ(mask[2], GL_TRUE);
             EXPECT_EQ(mask[3], GL_FALSE);
         }},
        {"lighting",
         [](OGLRenderer& r) {
             LightingState s;
             s.ambient = Math::Color(0.5f, 0.25f, 0.125f, 1.0f);
             s.localViewer = false;
             s.enabled = true;
             r.SetLightingState(s);
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
             EXPECT_EQ(GetInteger(GL_LIGHT_MODEL_LOCAL_VIEWER), 0);
             ExpectGLColor(GL_LIGHT_MODEL_AMBIENT, 0.5f, 0.25f, 0.125f, 1.0f);
         }},
        {"normalize normals",
         [](OGLRenderer& r) {
             NormalizeNormalsState s;
             s.enabled = true;
             r.SetNormalizeNormalsState(s);
         },
         [] { EXPECT_TRUE(glIsEnabled(GL_NORMALIZE)); }},
        {"material",
         [](OGLRenderer& r) {
             // Diffuse is the second colour, specular the third and emission the fourth, so
             // diffuse green is 0.5 and specular blue is 0.9. The checks ask the front and the
             // back face in different lines because the material applies to both, and OpenGL can
             // be asked about only one face at a time.
             r.SetMaterial(Material(Math::Color(0.1f, 0.2f, 0.3f, 1.0f), Math::Color(0.4f, 0.5f, 0.6f, 1.0f),
                                    Math::Color(0.7f, 0.8f, 0.9f, 1.0f), Math::Color(0.5f, 0.5f, 0.5f, 1.0f), 32.0f));
         },
         [] {
             GLfloat value[4] = {};
             glGetMaterialfv(GL_FRONT, GL_DIFFUSE, value);
             EXPECT_FLOAT_EQ(value[1], 0.5f);
             glGetMaterialfv(GL_BACK, GL_SPECULAR, value);
             EXPECT_FLOAT_EQ(value[2], 0.9f);
             glGetMaterialfv(GL_FRONT, GL_EMISSION, value);
             EXPECT_FLOAT_EQ(value[0], 0.5f);
             glGetMaterialfv(GL_FRONT, GL_SHININESS, value);
             EXPECT_FLOAT_EQ(value[0], 32.0f);
         }},
        {"current colour",
         [](OGLRenderer& r) { r.SetColor(Math::Color(0.25f, 0.5f, 1.0f, 0.75f)); },
         [] { ExpectGLColor(GL_CURRENT_COLOR, 0.25f, 0.5f, 1.0f, 0.75f); }},
        {"line stipple",
         [](OGLRenderer& r) {
             r.SetLineStipple(true);
             // OpenGL takes the pattern and the factor together in one call. Each of these two
             // setters therefore has to send the other's remembered value along; reading back both
             // 0x0F0F and 3 shows that setting the factor did not lose the pattern.
             r.SetLineStipplePattern(0x0F0F);
             r.SetLineStippleFactor(3);
         },
         [] {
             EXPECT_TRUE(glIsEnabled(GL_LINE_STIPPLE));
             EXPECT_EQ(GetInteger(GL_LINE_STIPPLE_PATTERN), 0x0F0F);
             EXPECT_EQ(GetInteger(GL_LINE_STIPPLE_REPEAT), 3);
         }},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(*renderer_);
        c.check();
    }
}

// The round trip through the getters. What reaches OpenGL is the business of the table above; here
// the struct that went in has to come out again.
TEST_F(OGLRenderer_, SettersRememberWhatTheyApplied) {
    StencilBufferState stencil;
    stencil.function = kCompareNotEqual;
    stencil.reference = 7;
    stencil.writeMask = 0x3;
    renderer_->SetStencilBufferState(stencil);
    StencilBufferState read;
    renderer_->GetStencilBufferState(read);
    EXPECT_EQ(read.function, kCompareNotEqual);
    EXPECT_EQ(read.reference, 7);
    EXPECT_EQ(read.writeMask, 0x3u);

    // A value the driver rejects is remembered all the same.
    LineState line;
    // glLineWidth refuses widths that are not positive and keeps the old one, so from here on the
    // remembered width is not the one OpenGL draws with.
    line.width = -4.0f;
    renderer_->SetLineState(line);
    LineState readLine;
    renderer_->GetLineState(readLine);
    EXPECT_EQ(readLine.width, -4.0f);
    ExpectColor(renderer_->GetColor(), 0, 0, 0, 1);
    renderer_->SetColor(Math::Color(1, 0.5f, 0, 1));
    ExpectColor(renderer_->GetColor(), 1, 0.5f, 0, 1);
}

// ---------------------------------------------------------------------------------------------
// Texture units

class OGLTextureUnits : public testing::RendererTest {
protected:
    // Gives a real texture with a handle, without writing a file first. The mipmaps flag matters
    // to the tests because it decides which minification filter a unit state selects.
    Core::RefPtr<ITexture> Pattern(const char* name, bool mipmaps = false) {
        // Not an image file and not readable: the loader makes the 256 x 256 pattern.
        return TextureOGL::Load(name, mipmaps);
    }
    // Selecting the unit is a side effect that stays: after the call OpenGL has this unit active.
    // A test that goes on to read or change per-unit state has to select its own unit again.
    static GLint BoundTexture2D(int unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        return GetInteger(GL_TEXTURE_BINDING_2D);
    }
};

TEST_F(OGLTextureUnits, AUnitStateWithoutABoundTextureChangesNothingButIsRemembered) {
    TextureUnit2State state;
    state.enabled = true;
    // Replace is neither the renderer's remembered default (decal) nor OpenGL's (modulate), so the
    // checks below can tell a remembered value from an applied one.
    state.environment = kTextureReplace;
    renderer_->SetTextureUnit2State(state);
    // The unit is selected even though there is no texture to program.
    EXPECT_EQ(renderer_->GetCurrentTextureUnit(), 2);
    glActiveTexture(GL_TEXTURE2);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint environment = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    EXPECT_EQ(environment, GL_MODULATE);   // OpenGL's own default
    TextureUnit2State read;
    renderer_->GetTextureUnit2State(read);
    EXPECT_TRUE(read.enabled);
    EXPECT_EQ(read.environment, kTextureReplace);
}

TEST_F(OGLTextureUnits, AUnitStateProgramsTheTextureBoundToItsUnit) {
    Core::RefPtr<ITexture> texture = Pattern("unit1.pattern");
    renderer_->SetTexture(1, texture);
    EXPECT_EQ(renderer_->GetTexture(1), texture);
    EXPECT_EQ(BoundTexture2D(1), static_cast<GLint>(texture->GetHandle()));

    TextureUnit1State state;
    state.enabled = true;
    state.filter = kFilterLinear;
    state.environment = kTextureReplace;
    // The two directions get different wraps, so swapping S and T would be noticed.
    state.wrapS = kWrapClampToEdge;
    state.wrapT = kWrapClampToBorder;
    renderer_->SetTextureUnit1State(state);
    // The enable flag, the texture parameters and the environment are all read from the active
    // unit, so unit 1 is selected before the queries.
    glActiveTexture(GL_TEXTURE1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    // The texture was made without mipmaps, so minification gets the plain filter. With a
    // mipmapped filter and no mipmaps OpenGL would treat the texture as incomplete and not apply
    // it.
    EXPECT_EQ(value, GL_LINEAR);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &value);
    EXPECT_EQ(value, GL_CLAMP_TO_BORDER);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
    EXPECT_EQ(value, GL_REPLACE);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));

    // Other codes: wrap 9 clamps, environment 9 blends, filter 9 is nearest without mipmaps.
    state.filter = 9;
    state.environment = 9;
    state.wrapS = 9;
    renderer_->SetTextureUnit1State(state);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    // The filter was GL_LINEAR until now, so GL_NEAREST shows that the unknown code was really
    // applied and not ignored.
    EXPECT_EQ(value, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
    EXPECT_EQ(value, GL_CLAMP);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &value);
    EXPECT_EQ(value, GL_BLEND);
}

TEST_F(OGLTextureUnits, AMipmappedTextureGetsTheMipmappedMinification) {
    Core::RefPtr<ITexture> texture = Pattern("mipmapped.pattern", true);
    // Stops here if there are no mipmaps, because the filters expected below depend on them.
    ASSERT_TRUE(texture->HasMipmaps());
    renderer_->SetTexture(0, texture);
    TextureUnit0State state;
    state.filter = kFilterLinear;
    renderer_->SetTextureUnit0State(state);
    GLint value = 0;
    glActiveTexture(GL_TEXTURE0);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    // Linear filtering also blends between two mipmap levels; nearest, further down, takes one
    // texel from one level.
    EXPECT_EQ(value, GL_LINEAR_MIPMAP_LINEAR);
    state.filter = kFilterNearest;
    renderer_->SetTextureUnit0State(state);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST_MIPMAP_NEAREST);
    // Magnification has no mipmapped variants in OpenGL, so it stays plain even for this texture.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_NEAREST);
}

TEST_F(OGLTextureUnits, CoordinateGenerationUsesEyePlanesIn2DAndTheObjectPlaneIn1D) {
    Core::RefPtr<ITexture> texture = Pattern("generated.pattern");
    renderer_->SetTexture(0, texture);
    TextureUnit0State state;
    state.generateCoordinates = true;
    renderer_->SetTextureUnit0State(state);
    glActiveTexture(GL_TEXTURE0);
    for (GLenum generator : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
        EXPECT_TRUE(glIsEnabled(generator));
    GLint mode = 0;
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_EYE_LINEAR);
    GLfloat plane[4] = {};
    // The plane for R is (0, 0, 1, 0), which makes the coordinate equal to the z of eye space.
    // OpenGL starts with an all-zero plane for R, so the 1 proves that it was set. OpenGL also
    // transforms eye planes by the inverse model-view matrix as they are set; that matrix is the
    // identity here, so the plane comes back as it went in.
    glGetTexGenfv(GL_R, GL_EYE_PLANE, plane);
    EXPECT_EQ(plane[0], 0.0f);
    EXPECT_EQ(plane[2], 1.0f);

    // The plane is handed over before the unit state that uses it. With (0.5, 0, 0, 0.25) the
    // coordinate S is 0.5 * x + 0.25, so a vertex at x = 2 gets 1.25.
    renderer_->SetTextureGenerationPlane(Math::Vector4(0.5f, 0.0f, 0.0f, 0.25f));
    state.oneDimensional = true;
    renderer_->SetTextureUnit0State(state);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_GEN_S));
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_OBJECT_LINEAR);
    glGetTexGenfv(GL_S, GL_OBJECT_PLANE, plane);
    EXPECT_EQ(plane[0], 0.5f);
    EXPECT_EQ(plane[3], 0.25f);

    // Switching generation off has to clear all four generators, whichever of the two modes
    // switched them on.
    state.generateCoordinates = false;
    state.oneDimensional = false;
    renderer_->SetTextureUnit0State(state);
    for (GLenum generator : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
        EXPECT_FALSE(glIsEnabled(generator));
}

TEST_F(OGLTextureUnits, AnEmptyTextureUnbindsBothTargets) {
    Core::RefPtr<ITexture> texture = Pattern("unbound.pattern");
    renderer_->SetTexture(0, texture);
    glActiveTexture(GL_TEXTURE0);
    GLuint oneDimensional = 0;
    // The renderer's own call above bound a two-dimensional texture only. This one is bound by
    // hand so that the one-dimensional target has something to lose; it would otherwise read 0
    // from the start and the check below would prove nothing.
    glGenTextures(1, &oneDimensional);
    glBindTexture(GL_TEXTURE_1D, oneDimensional);
    renderer_->SetTexture(0, Core::RefPtr<ITexture>());
    EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_1D), 0);
    EXPECT_EQ(GetInteger(GL_TEXTURE_BINDING_2D), 0);
    EXPECT_FALSE(renderer_->GetTexture(0));
    // Made with plain OpenGL calls, so no renderer object owns it and the test deletes it itself.
    glDeleteTextures(1, &oneDimensional);
    // Units outside 0 to 31 are refused.
    renderer_->SetTexture(32, texture);
    renderer_->SetTexture(-1, texture);
    // An index past the last slot gives back an empty pointer.
    EXPECT_FALSE(renderer_->GetTexture(32));
}

TEST_F(OGLTextureUnits, WithOneTextureUnitUnit3ProgramsUnit0) {
    // Dropping the extension cuts the renderer down to one unit. The driver still has all of its
    // units, so the test can go on selecting unit 3 with plain OpenGL calls to see that the
    // renderer left it alone.
    renderer_->ForgetGLExtension("GL_ARB_multitexture");
    EXPECT_FALSE(renderer_->GetCapabilities().multitexture);
    EXPECT_EQ(renderer_->GetCapabilities().textureUnits, 1);
    Core::RefPtr<ITexture> texture = Pattern("single-unit.pattern");
    renderer_->SetTexture(3, texture);
    // The slot is unit 3's, the binding lands on the unit OpenGL has active: 0.
    EXPECT_EQ(renderer_->GetTexture(3), texture);
    EXPECT_EQ(renderer_->GetCurrentTextureUnit(), 0);
    EXPECT_EQ(BoundTexture2D(0), static_cast<GLint>(texture->GetHandle()));
    // Asking about unit 3 also leaves it active. The renderer works on whatever unit is active in
    // this mode, so unit 0 has to be selected again before it is used.
    EXPECT_EQ(BoundTexture2D(3), 0);

    // No texture in unit 0's slot: unit 3's state acts on nothing.
    glActiveTexture(GL_TEXTURE0);
    TextureUnit3State state;
    state.enabled = true;
    state.filter = kFilterLinear;
    renderer_->SetTextureUnit3State(state);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // Slot 3 has held the texture all along without effect. Filling slot 0 is what makes the same
    // unit 3 state act, so with one unit the state follows slot 0.
    renderer_->SetTexture(0, texture);
    renderer_->SetTextureUnit3State(state);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
    EXPECT_EQ(value, GL_LINEAR);
    glActiveTexture(GL_TEXTURE3);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(OGLTextureUnits, TextureMatricesAreLoadedIntoTheirUnit) {
    Math::Matrix4 matrix;
    Math::TranslationMatrix4(matrix, 0.5f, 0.25f, 0.0f);
    renderer_->SetTextureMatrix(2, matrix);
    EXPECT_EQ(renderer_->GetCurrentTextureUnit(), 2);
    // Matrices are stored by columns, so the translation sits in elements 12, 13 and 14.
    EXPECT_EQ(renderer_->GetTextureMatrix(2).m[12], 0.5f);
    // The setter leaves the texture matrix mode current. Code that goes on with plain OpenGL
    // matrix calls has to choose its own mode first.
    EXPECT_EQ(GetInteger(GL_MATRIX_MODE), GL_TEXTURE);
    glActiveTexture(GL_TEXTURE2);
    GLfloat loaded[16] = {};
    glGetFloatv(GL_TEXTURE_MATRIX, loaded);
    EXPECT_EQ(loaded[12], 0.5f);
    EXPECT_EQ(loaded[13], 0.25f);
    // Only units 0 to 7 have texture matrices.
    renderer_->SetTextureMatrix(8, matrix);
    // Index 8 was given a translation just above; getting the identity back shows that it was not
    // stored. An index below zero is answered in the same way.
    ExpectIdentity(renderer_->GetTextureMatrix(8));
    ExpectIdentity(renderer_->GetTextureMatrix(-1));
}

// ---------------------------------------------------------------------------------------------
// Lights

TEST_F(OGLRenderer_, LightsAreProgrammedByTheirKind) {
    Core::RefPtr<DirectionalLight> sun(TAV_NEW DirectionalLight());
    sun->direction = Math::Vector3(0.0f, -1.0f, 0.0f);
    sun->diffuse = Math::Color(0.5f, 0.5f, 0.5f, 1.0f);
    sun->enabled = true;
    renderer_->SetLight(0, sun);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    GLfloat value[4] = {};
    glGetLightfv(GL_LIGHT0, GL_POSITION, value);   // the model-view matrix is the identity
    // OpenGL wants the direction towards the light, with a fourth component of 0 to mark it as
    // infinitely far away. A sun shining along (0, -1, 0) is therefore stored as (0, 1, 0, 0).
    EXPECT_EQ(value[1], 1.0f);
    EXPECT_EQ(value[3], 0.0f);
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, value);
    EXPECT_EQ(value[0], 0.5f);

    Core::RefPtr<SpotLight> spot(TAV_NEW SpotLight());
    spot->position = Math::Vector3(1.0f, 2.0f, 3.0f);
    spot->cutoff = 30.0f;
    spot->exponent = 4.0f;
    spot->linearAttenuation = 0.5f;
    spot->enabled = true;
    renderer_->SetLight(1, spot);
    glGetLightfv(GL_LIGHT1, GL_POSITION, value);
    EXPECT_EQ(value[2], 3.0f);
    // A fourth component of 1 makes this a light at a place, in contrast to the sun's 0.
    EXPECT_EQ(value[3], 1.0f);
    glGetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, value);
    // The angle goes through unchanged. OpenGL measures the cutoff in degrees from the axis to the
    // edge of the cone, so 30 gives a cone 60 degrees wide.
    EXPECT_EQ(value[0], 30.0f);
    glGetLightfv(GL_LIGHT1, GL_SPOT_EXPONENT, value);
    EXPECT_EQ(value[0], 4.0f);
    glGetLightfv(GL_LIGHT1, GL_LINEAR_ATTENUATION, value);
    EXPECT_EQ(value[0], 0.5f);

    Core::RefPtr<PointLight> point(TAV_NEW PointLight());
    point->quadraticAttenuation = 0.25f;
    point->enabled = true;
    // Light 1 is reused on purpose, as it still has the spot's cutoff of 30. A point light has to
    // set the cutoff back to 180, OpenGL's value for a light without a cone, or it would go on
    // shining as a spot.
    renderer_->SetLight(1, point);
    glGetLightfv(GL_LIGHT1, GL_SPOT_CUTOFF, value);
    EXPECT_EQ(value[0], 180.0f);
    glGetLightfv(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, value);
    EXPECT_EQ(value[0], 0.25f);
    EXPECT_EQ(renderer_->GetLight(1).Get(), point.Get());

    // An empty pointer switches the light off in OpenGL and empties the slot.
    renderer_->SetLight(1, Core::RefPtr<Light>());
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_FALSE(renderer_->GetLight(1));
    renderer_->SetLight(8, sun);   // lights 0 to 7 only
    EXPECT_FALSE(renderer_->GetLight(8));
}

// ---------------------------------------------------------------------------------------------
// Client arrays and draws

// Counts what a block of draws hands to the pipeline.
class VertexCounter {
public:
    // The query functions are looked up by name at run time, which needs a current OpenGL context.
    // A counter is therefore built inside a test, once the fixture has opened its renderer.
    VertexCounter() {
        generate_ = reinterpret_cast<PFNGLGENQUERIESPROC>(SDL_GL_GetProcAddress("glGenQueries"));
        begin_ = reinterpret_cast<PFNGLBEGINQUERYPROC>(SDL_GL_GetProcAddress("glBeginQuery"));
        end_ = reinterpret_cast<PFNGLENDQUERYPROC>(SDL_GL_GetProcAddress("glEndQuery"));
        result_ = reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"));
        delete_ = reinterpret_cast<PFNGLDELETEQUERIESPROC>(SDL_GL_GetProcAddress("glDeleteQueries"));
        EXPECT_TRUE(OGLRenderer::HasGLExtension("GL_ARB_pipeline_statistics_query"));
        generate_(1, &query_);
    }
    // Needs the context as well. Counters are locals of a test body, so they go before the fixture
    // takes the renderer down.
    ~VertexCounter() { delete_(1, &query_); }

    // Runs the draws between the start and the end of the query and returns how many vertices they
    // submitted, 0 if they issued no draw at all. Asking for the result waits until the pipeline
    // has it, so no glFinish is needed. OpenGL allows one active query per target, so a Count must
    // not be called from within another one's draws.
    GLuint Count(const std::function<void()>& draws) {
        begin_(GL_VERTICES_SUBMITTED_ARB, query_);
        draws();
        end_(GL_VERTICES_SUBMITTED_ARB);
        GLuint vertices = 0;
        result_(query_, GL_QUERY_RESULT, &vertices);
        return vertices;
    }

private:
    PFNGLGENQUERIESPROC generate_;
    PFNGLBEGINQUERYPROC begin_;
    PFNGLENDQUERYPROC end_;
    PFNGLGETQUERYOBJECTUIVPROC result_;
    PFNGLDELETEQUERIESPROC delete_;
    // One query object serves all calls of Count, since each call ends its query before it
    // returns.
    GLuint query_ = 0;
};

TEST_F(OGLRenderer_, DrawArraysIssuesTheVertexCountOfEachPrimitiveType) {
    // Room for 64 vertices. Only their number is counted, so they may all lie at the origin; the
    // longest draw below starts at vertex 2 and takes 12, which stays well inside the array.
    std::vector<float> positions(3 * 64, 0.0f);
    renderer_->SetVertexArray(positions.data());
    VertexCounter counter;
    struct Case {
        PrimitiveType type;
        int primitives;
        GLuint vertices;
    };
    // For n primitives the counts are n points, 2n for lines, n + 1 for a line strip, 3n for
    // triangles and n + 2 for a strip or fan: 4 triangles take 12 vertices, a strip of 3 takes 5.
    // The last row holds what must not be drawn: the unused type code 3, no primitives and a
    // negative number of them.
    const Case cases[] = {
        {kPrimitivePoints, 5, 5},        {kPrimitiveLines, 3, 6},          {kPrimitiveLineStrip, 3, 4},
        {kPrimitiveTriangles, 4, 12},    {kPrimitiveTriangleStrip, 3, 5},  {kPrimitiveTriangleFan, 3, 5},
        {static_cast<PrimitiveType>(3), 3, 0}, {kPrimitiveLines, 0, 0},    {kPrimitiveLines, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << ", " << c.primitives << " primitives");
        // The first vertex is 2 and not 0, to show that it does not leak into the count.
        EXPECT_EQ(counter.Count([&] { renderer_->DrawArrays(c.type, 2, c.primitives); }), c.vertices);
    }
}

TEST_F(OGLRenderer_, DrawRangeAndDrawCountElementsWithTheCurrentType) {
    std::vector<float> positions(3 * 32, 0.0f);
    std::vector<std::uint16_t> indices16(32);
    std::vector<std::uint32_t> indices32(32);
    // Index i names vertex i, so the indexed draws stay within the 32 vertices just as the plain
    // ones do.
    for (int i = 0; i < 32; ++i) indices16[i] = static_cast<std::uint16_t>(i), indices32[i] = static_cast<std::uint32_t>(i);
    VertexCounter counter;
    renderer_->SetPrimitiveType(kPrimitiveLines);
    EXPECT_EQ(renderer_->GetPrimitiveType(), kPrimitiveLines);

    // Without a position array nothing is drawn.
    EXPECT_EQ(counter.Count([&] { renderer_->DrawRange(0, 5); }), 0u);
    renderer_->SetVertexArray(positions.data());
    // Both ends count: 7 - 2 + 1 = 6. These calls count elements, where DrawArrays counts
    // primitives, so the 6 elements make 3 lines.
    EXPECT_EQ(counter.Count([&] { renderer_->DrawRange(2, 7); }), 6u);
    EXPECT_EQ(counter.Count([&] { renderer_->Draw(4); }), 4u);
    EXPECT_EQ(counter.Count([&] { renderer_->Draw(0); }), 0u);
    // A negative count (first past last) draws nothing instead of reaching OpenGL.
    EXPECT_EQ(counter.Count([&] { renderer_->DrawRange(7, 2); }), 0u);
    // The count would be 3 - (-2) + 1 = 6 here, a valid one. It is the negative start that has to
    // be refused.
    EXPECT_EQ(counter.Count([&] { renderer_->DrawRange(-2, 3); }), 0u);
    // From here on there are index arrays. The counts alone cannot show that the indices are used;
    // the next test shows that by pixels.
    renderer_->SetIndexArray16(indices16.data());
    EXPECT_EQ(counter.Count([&] { renderer_->DrawRange(2, 7); }), 6u);
    renderer_->SetIndexArray32(indices32.data());
    EXPECT_EQ(counter.Count([&] { renderer_->DrawRange(10, 13); }), 4u);
    // The position array, the indices and the range are all valid, so the unused type code is the
    // only reason left to draw nothing.
    renderer_->SetPrimitiveType(static_cast<PrimitiveType>(3));
    EXPECT_EQ(counter.Count([&] { renderer_->DrawRange(0, 5); }), 0u);
    // A null array switches the client state off, so OpenGL keeps no use for the old pointer.
    renderer_->SetVertexArray(nullptr);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
}

// Points at pixel centres, one per vertex: which pixels light up tells which vertices were drawn.
TEST_F(OGLRenderer_, DrawRangeWithSixteenBitIndicesDrawsSixElementsFromTheThirdIndex) {
    Math::Matrix4 projection;
    // One unit becomes one pixel, with the origin at the lower left. A coordinate of 10.5 is then
    // the centre of pixel 10.
    renderer_->SetProjectionMatrix(Math::OrthographicMatrix4(projection, 0.0f, kWidth, 0.0f, kHeight));
    // The renderer's constructor switches point smoothing on. Without it a point of size 1 fills
    // exactly the pixel it falls into, which the comparison below relies on.
    glDisable(GL_POINT_SMOOTH);
    std::vector<float> positions;
    for (int i = 0; i < 16; ++i) {
        // Vertex i lights pixel 10 + 4 * i, from 10 to 70, and the three pixels between neighbours
        // stay black.
        positions.push_back(10.5f + 4.0f * i);
        positions.push_back(10.5f);
        positions.push_back(0.0f);
    }
    // Index k names vertex 15 - k.
    std::vector<std::uint16_t> indices;
    for (int k = 0; k < 16; ++k) indices.push_back(static_cast<std::uint16_t>(15 - k));
    for (PrimitiveType type : {kPrimitivePoints}) {
        renderer_->Clear(Math::Color(0, 0, 0, 1), 1.0f, 0);
        renderer_->SetColor(Math::Color(1, 1, 1, 1));
        renderer_->SetVertexArray(positions.data());
        renderer_->SetIndexArray16(indices.data());
        renderer_->SetPrimitiveType(type);
        // Index positions 2 to 7 name vertices 13 down to 8, which are pixels 62 down to 42.
        renderer_->DrawRange(2, 7);
        renderer_->SwapBuffers();
        std::vector<std::uint8_t> pixels;
        renderer_->ReadPixels(pixels);
        for (int vertex = 0; vertex < 16; ++vertex) {
            // Turns the table round: vertex v is named at position 15 - v. A draw that ignored the
            // indices would light vertices 2 to 7 instead, at pixels 18 to 38, and fail on both
            // groups.
            const int index = 15 - vertex;
            const bool drawn = index >= 2 && index <= 7;
            const Rgba pixel = PixelOf(pixels, kWidth, 10 + 4 * vertex, 10);
            EXPECT_EQ(pixel.r, drawn ? 255 : 0) << "vertex " << vertex;
        }
    }
}

TEST_F(OGLRenderer_, ClientArraysEnableTheirStateAndPointers) {
    // Nothing is drawn from this array, so its contents do not matter; only its address and the
    // layout given to OpenGL do.
    const float data[64] = {};
    renderer_->SetColorArray(data);
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_EQ(GetInteger(GL_COLOR_ARRAY_SIZE), 4);
    renderer_->SetNormalArray(data);
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    // Secondary colours are Math::Color records: three floats used of every four.
    renderer_->SetSecondaryColorArray(data);
    EXPECT_TRUE(glIsEnabled(GL_SECONDARY_COLOR_ARRAY));
    EXPECT_EQ(GetInteger(GL_SECONDARY_COLOR_ARRAY_SIZE), 3);
    EXPECT_EQ(GetInteger(GL_SECONDARY_COLOR_ARRAY_STRIDE), static_cast<GLint>(sizeof(Math::Color)));
    void* pointer = nullptr;
    glGetPointerv(GL_SECONDARY_COLOR_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, static_cast<const void*>(data));

    // Texture coordinate arrays are chosen by OpenGL's client unit, which is separate from the
    // active unit that texture bindings use. The setter leaves client unit 1 selected, and the
    // queries below refer to it.
    renderer_->SetTextureCoordinateArray(1, data);
    EXPECT_EQ(GetInteger(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(GetInteger(GL_TEXTURE_COORD_ARRAY_SIZE), 2);
    renderer_->SetTextureCoordinateArray(1, nullptr);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    // The arrays are switched off while the data still exists, as OpenGL holds only pointers into
    // it.
    renderer_->SetColorArray(nullptr);
    renderer_->SetNormalArray(nullptr);
    renderer_->SetSecondaryColorArray(nullptr);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_SECONDARY_COLOR_ARRAY));
}

// ---------------------------------------------------------------------------------------------
// Matrices, viewport, projection

TEST_F(OGLRenderer_, ModelViewIsViewTimesWorldAndIsReloadedOnEachChange) {
    Math::Matrix4 world, view;
    Math::TranslationMatrix4(world, 3.0f, 4.0f, 5.0f);
    Math::ScaleMatrix4(view, 2.0f, 2.0f, 2.0f);
    // The world goes in first and the view second, so the second call has to rebuild the product
    // with the world remembered from the first.
    renderer_->SetWorldMatrix(world);
    renderer_->SetViewMatrix(view);
    GLfloat loaded[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
    // The world is applied to a vertex first and the view after it, which scales the translation
    // as well: 2 * 3 = 6 in element 12. In the other order it would stay at 3.
    const Math::Matrix4 expected = view * world;
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(loaded[i], expected.m[i]) << i;
    EXPECT_EQ(loaded[12], 6.0f);   // the world's translation, scaled by the view
    EXPECT_EQ(GetInteger(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(renderer_->GetWorldMatrix().m[12], 3.0f);
    EXPECT_EQ(renderer_->GetViewMatrix().m[0], 2.0f);

    Math::Matrix4 projection;
    Math::OrthographicMatrix4(projection, 0.0f, 100.0f, 0.0f, 50.0f);
    renderer_->SetProjectionMatrix(projection);
    glGetFloatv(GL_PROJECTION_MATRIX, loaded);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(loaded[i], projection.m[i]) << i;
    // Each matrix setter leaves its own mode current: model-view after the world or the view,
    // projection here. Plain OpenGL matrix calls after a setter must not assume a mode.
    EXPECT_EQ(GetInteger(GL_MATRIX_MODE), GL_PROJECTION);
}

TEST_F(OGLRenderer_, ProjectAndUnprojectGoThroughTheRememberedMatricesAndViewport) {
    Math::Matrix4 projection, world;
    // With this projection one unit is one pixel, so the expected window positions can be added up
    // by hand.
    renderer_->SetProjectionMatrix(Math::OrthographicMatrix4(projection, 0.0f, kWidth, 0.0f, kHeight));
    renderer_->SetWorldMatrix(Math::TranslationMatrix4(world, 100.0f, 50.0f, 0.0f));
    Math::Vector3 window;
    ASSERT_TRUE(renderer_->Project(window, Math::Vector3(10.0f, 20.0f, 0.0f)));
    // The world moves the point by (100, 50), so (10, 20) lands on (110, 70). Its z of 0 lies in
    // the middle of the default depth range 0 to 1, hence 0.5.
    EXPECT_NEAR(window.x, 110.0f, 1e-3f);
    EXPECT_NEAR(window.y, 70.0f, 1e-3f);
    EXPECT_NEAR(window.z, 0.5f, 1e-6f);
    Math::Vector3 back;
    // The way back undoes the world matrix too, so the result is the object's own (10, 20) and not
    // the moved point.
    ASSERT_TRUE(renderer_->Unproject(back, window));
    EXPECT_NEAR(back.x, 10.0f, 1e-3f);
    EXPECT_NEAR(back.y, 20.0f, 1e-3f);

    // A projection that cannot be inverted: Unproject fails and leaves its output alone.
    Math::Matrix4 flat;
    for (float& element : flat.m) element = 0.0f;
    renderer_->SetProjectionMatrix(flat);
    Math::Vector3 untouched(7.0f, 8.0f, 9.0f);
    EXPECT_FALSE(renderer_->Unproject(untouched, window));
    EXPECT_EQ(untouched.x, 7.0f);
    // An all-zero projection gives every point a w of 0, and the division by w has no result, so
    // Project reports failure.
    EXPECT_FALSE(renderer_->Project(untouched, Math::Vector3(1.0f, 1.0f, 1.0f)));
}

TEST_F(OGLRenderer_, GetViewportReadsBackWhatSetViewportApplied) {
    renderer_->SetViewport(Viewport(10, 20, 300, 200, 0.25f, 0.75f));
    EXPECT_EQ(renderer_->GetViewport(), Viewport(10, 20, 300, 200, 0.25f, 0.75f));
    glViewport(1, 2, 3, 4);   // read back, not remembered
    // glViewport changes the rectangle only. The depth range is separate OpenGL state, so 0.25 to
    // 0.75 is still there from the renderer's call.
    EXPECT_EQ(renderer_->GetViewport(), Viewport(1, 2, 3, 4, 0.25f, 0.75f));
}

// ---------------------------------------------------------------------------------------------
// Clears, read-back, the textured quad

TEST_F(OGLRenderer_, ClearsEachBufferWithItsValue) {
    renderer_->Clear(Math::Color(0.0f, 1.0f, 0.0f, 1.0f), 0.25f, 5);
    GLfloat depth = 0.0f;
    GLubyte stencil = 0;
    // Depth and stencil are read with plain OpenGL before the swap; the colour is checked after
    // it, through ReadPixels.
    glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    glReadPixels(5, 5, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
    // The depth buffer stores a rounded fraction, hence the tolerance. Stencil values are whole
    // numbers and must match exactly.
    EXPECT_NEAR(depth, 0.25f, 1e-5f);
    EXPECT_EQ(stencil, 5);
    // The three single clears must each leave the other buffers alone. Colour comes last, and the
    // depth of 0.75 and the stencil of 9 still have to be there after it.
    renderer_->ClearDepth(0.75f);
    renderer_->ClearStencil(9);
    renderer_->ClearColor(Math::Color(1.0f, 0.0f, 1.0f, 1.0f));
    glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    glReadPixels(5, 5, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
    EXPECT_NEAR(depth, 0.75f, 1e-5f);
    EXPECT_EQ(stencil, 9);
    renderer_->SwapBuffers();
    std::vector<std::uint8_t> pixels;
    renderer_->ReadPixels(pixels);
    // No padding shows at this width: 1280 * 3 = 3840 bytes is already a multiple of four. The
    // next test takes a width where it does.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth) * 3 * kHeight);
    EXPECT_EQ(PixelOf(pixels, kWidth, 0, 0), (Rgba{255, 0, 255, 255}));
    // Opposite corners, so the clear must have covered the whole window.
    EXPECT_EQ(PixelOf(pixels, kWidth, kWidth - 1, kHeight - 1), (Rgba{255, 0, 255, 255}));
}

TEST_F(OGLRenderer_, ReadPixelsPadsEachRowToFourBytesInABufferItSizesItself) {
    Open(321, 200);   // 963 bytes of pixels per row, 964 with the padding
    renderer_->ClearColor(Math::Color(0.0f, 0.0f, 1.0f, 1.0f));
    renderer_->SwapBuffers();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);   // whatever the packing was, the rows come padded
    // Starts with the wrong size and other contents; ReadPixels has to resize it to 964 * 200 =
    // 192800 bytes.
    std::vector<std::uint8_t> pixels(10, 0xAB);
    renderer_->ReadPixels(pixels);
    ASSERT_EQ(pixels.size(), 964u * 200u);
    // ReadPixels needs rows aligned to four bytes for itself, and has to put back the alignment it
    // found.
    EXPECT_EQ(GetInteger(GL_PACK_ALIGNMENT), 1);
    // A row length that is wrong by a byte adds up from row to row. Taken as 963 bytes, row 199
    // would start 199 bytes early, which is 66 pixels and one byte, and the blue would turn up in
    // another channel.
    for (int y : {0, 99, 199}) {
        EXPECT_EQ(PixelOf(pixels, 321, 0, y), (Rgba{0, 0, 255, 255})) << y;
        EXPECT_EQ(PixelOf(pixels, 321, 320, y), (Rgba{0, 0, 255, 255})) << y;
    }
}

// The image is 2 x 2, top row red and green, bottom row blue and white: texture coordinate (0, 0)
// is the image's lower left, so the quad's lower left shows blue.
TEST_F(OGLRenderer_, DrawsAPngTexturedQuadThroughClientArraysAndAUnitState) {
    TestImage image(2, 2);
    image.Set(0, 0, {255, 0, 0, 255});
    image.Set(1, 0, {0, 255, 0, 255});
    image.Set(0, 1, {0, 0, 255, 255});
    image.Set(1, 1, {255, 255, 255, 255});
    Core::RefPtr<ITexture> texture = TextureOGL::Load(testing::WritePng("quad.png", image).c_str(), false);
    ASSERT_TRUE(texture);
    // A file that cannot be read gives the loader's 256 x 256 pattern and not an empty pointer, so
    // only the width shows that the PNG itself was loaded.
    ASSERT_EQ(texture->GetWidth(), 2);

    Math::Matrix4 projection;
    renderer_->SetProjectionMatrix(Math::OrthographicMatrix4(projection, 0.0f, kWidth, 0.0f, kHeight));
    CullingState noCulling;
    // Culling and the depth test are switched off so that neither the winding of the quad nor its
    // depth can hide it.
    noCulling.enabled = false;
    renderer_->SetCullingState(noCulling);
    DepthBufferState noDepth;
    noDepth.testEnabled = false;
    renderer_->SetDepthBufferState(noDepth);
    renderer_->Clear(Math::Color(0.25f, 0.25f, 0.25f, 1.0f), 1.0f, 0);

    // The texture has to be in its slot before the unit state is set, because a state without a
    // texture programs nothing.
    renderer_->SetTexture(0, texture);
    TextureUnit0State unit;
    unit.enabled = true;
    // Replace passes the texture's colour on without mixing in the current colour, and nearest
    // filtering keeps each texel flat. Together they let the pixels be compared exactly.
    unit.environment = kTextureReplace;
    unit.filter = kFilterNearest;
    unit.wrapS = unit.wrapT = kWrapClampToEdge;
    renderer_->SetTextureUnit0State(unit);

    // Four corners, counter-clockwise from the lower left, of a square from 100 to 300. Each of
    // the four texels covers 100 x 100 pixels, so the points tested at 150 and 250 lie in the
    // middle of a texel, away from its edges.
    const float positions[] = {100, 100, 0, 300, 100, 0, 300, 300, 0, 100, 300, 0};
    const float coordinates[] = {0, 0, 1, 0, 1, 1, 0, 1};
    // Two triangles that share the corners 0 and 2. The range 0 to 5 below covers all six indices.
    const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    renderer_->SetVertexArray(positions);
    renderer_->SetTextureCoordinateArray(0, coordinates);
    renderer_->SetIndexArray16(indices);
    renderer_->SetPrimitiveType(kPrimitiveTriangles);
    renderer_->DrawRange(0, 5);
    renderer_->SwapBuffers();

    std::vector<std::uint8_t> pixels;
    renderer_->ReadPixels(pixels);
    EXPECT_EQ(PixelOf(pixels, kWidth, 150, 150), (Rgba{0, 0, 255, 255}));     // lower left: blue
    EXPECT_EQ(PixelOf(pixels, kWidth, 250, 150), (Rgba{255, 255, 255, 255})); // lower right: white
    EXPECT_EQ(PixelOf(pixels, kWidth, 150, 250), (Rgba{255, 0, 0, 255}));     // upper left: red
    EXPECT_EQ(PixelOf(pixels, kWidth, 250, 250), (Rgba{0, 255, 0, 255}));     // upper right: green
    // 0.25 * 255 = 63.75, which is stored as 64.
    EXPECT_EQ(PixelOf(pixels, kWidth, 50, 50), (Rgba{64, 64, 64, 255}));      // the clear colour
    EXPECT_EQ(PixelOf(pixels, kWidth, 350, 250), (Rgba{64, 64, 64, 255}));
}

// ---------------------------------------------------------------------------------------------
// The raster overlay

// Each pixel tells its own source position: red = 4x, green = 4y (bottom row first).
Core::RefPtr<Surface> CoordinateSurface(int size) {
    Core::RefPtr<Surface> surface(TAV_NEW Surface(size, size, 0));
    std::uint8_t* p = surface->GetPixels();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x, p += 4) {
            // Fits a byte up to a size of 64, where the last column gives 4 * 63 = 252. In a
            // larger surface the values would wrap round and positions would no longer be unique.
            p[0] = static_cast<std::uint8_t>(4 * x);
            p[1] = static_cast<std::uint8_t>(4 * y);
            // A constant blue marks each pixel as coming from the surface. Without it the pixel at
            // (0, 0) would be black and look the same as the cleared background.
            p[2] = 200;
            p[3] = 255;
        }
    return surface;
}

// The colour CoordinateSurface gives to a position, so Source(10, 20) is (40, 80, 200, 255). The
// two formulas have to change together.
Rgba Source(int x, int y) { return Rgba{static_cast<std::uint8_t>(4 * x), static_cast<std::uint8_t>(4 * y), 200, 255}; }

// Tests of DrawSurface, which only queues an image. A test clears, queues, calls Present to have
// the queue drawn, and compares pixels with Source where the image should be and with kClear where
// it should not.
class OGLRasterOverlay : public testing::RendererTest {
protected:
    // The swap has to come before the reading, since it is the swap that draws the queued images.
    std::vector<std::uint8_t> Present() {
        renderer_->SwapBuffers();
        std::vector<std::uint8_t> pixels;
        renderer_->ReadPixels(pixels);
        return pixels;
    }
    const Rgba kClear{0, 0, 0, 255};
};

TEST_F(OGLRasterOverlay, ASurfaceIsDrawnOnTopAtTheSwapAndTheDepthStateComesBack) {
    DepthBufferState depth;
    depth.function = kCompareLess;
    renderer_->SetDepthBufferState(depth);
    // Depth 0 everywhere: anything depth-tested would fail.
    renderer_->Clear(Math::Color(0, 0, 0, 1), 0.0f, 0);
    renderer_->DrawSurface(CoordinateSurface(64), 100, 50, 0, 0, 64, 64, false, false);
    // The image waits in the queue until the swap; the count of 0 afterwards shows that the next
    // frame will not draw it again.
    EXPECT_EQ(renderer_->GetQueuedRasterCommandCount(), 1u);
    const std::vector<std::uint8_t> pixels = Present();
    EXPECT_EQ(renderer_->GetQueuedRasterCommandCount(), 0u);
    EXPECT_EQ(PixelOf(pixels, kWidth, 100, 50), Source(0, 0));
    // The last column and row are 100 + 63 = 163 and 50 + 63 = 113. Column 164 is the first one
    // outside the image.
    EXPECT_EQ(PixelOf(pixels, kWidth, 163, 113), Source(63, 63));
    EXPECT_EQ(PixelOf(pixels, kWidth, 164, 50), kClear);
    DepthBufferState after;
    renderer_->GetDepthBufferState(after);
    // The image can only appear over a depth of 0 with the depth test out of the way. Afterwards
    // both records are checked, the renderer's and OpenGL's, because a later getter or draw would
    // otherwise disagree with the other.
    EXPECT_TRUE(after.testEnabled);
    EXPECT_TRUE(after.writeEnabled);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(GetInteger(GL_DEPTH_WRITEMASK), GL_TRUE);
}

TEST_F(OGLRasterOverlay, AnImageOffTheLowerLeftShowsItsVisiblePart) {
    renderer_->ClearColor(Math::Color(0, 0, 0, 1));
    // Ten columns and twenty rows fall outside the window. Pixel (0, 0) therefore shows source
    // (10, 20), and the visible part is 54 x 44, ending at pixel (53, 43).
    renderer_->DrawSurface(CoordinateSurface(64), -10, -20, 0, 0, 64, 64, false, false);
    const std::vector<std::uint8_t> pixels = Present();
    EXPECT_EQ(PixelOf(pixels, kWidth, 0, 0), Source(10, 20));
    EXPECT_EQ(PixelOf(pixels, kWidth, 53, 43), Source(63, 63));
    EXPECT_EQ(PixelOf(pixels, kWidth, 54, 0), kClear);
    EXPECT_EQ(PixelOf(pixels, kWidth, 0, 44), kClear);
}

TEST_F(OGLRasterOverlay, AnImageClippedByASmallViewportKeepsItsOrigin) {
    renderer_->ClearColor(Math::Color(0, 0, 0, 1));
    renderer_->SetViewport(Viewport(0, 0, 40, 30));
    renderer_->DrawSurface(CoordinateSurface(64), 0, 0, 0, 0, 64, 64, false, false);
    const std::vector<std::uint8_t> pixels = Present();
    EXPECT_EQ(PixelOf(pixels, kWidth, 0, 0), Source(0, 0));
    // The image is cut off at 40 x 30 and neither shifted nor scaled, so window and source
    // positions stay equal up to the last visible pixel.
    EXPECT_EQ(PixelOf(pixels, kWidth, 39, 29), Source(39, 29));
    EXPECT_EQ(PixelOf(pixels, kWidth, 40, 0), kClear);
}

TEST_F(OGLRasterOverlay, TheSourceRectangleNeverReadsPastTheSurface) {
    renderer_->ClearColor(Math::Color(0, 0, 0, 1));
    // 40 columns from column 40 of a 64-wide surface: only 24 exist.
    renderer_->DrawSurface(CoordinateSurface(64), 200, 200, 40, 50, 40, 40, false, false);
    const std::vector<std::uint8_t> pixels = Present();
    // From row 50 only 64 - 50 = 14 rows exist, so 24 x 14 pixels are drawn. The last is (223,
    // 213), and column 224 and row 214 keep the clear colour.
    EXPECT_EQ(PixelOf(pixels, kWidth, 200, 200), Source(40, 50));
    EXPECT_EQ(PixelOf(pixels, kWidth, 223, 213), Source(63, 63));
    EXPECT_EQ(PixelOf(pixels, kWidth, 224, 200), kClear);
    EXPECT_EQ(PixelOf(pixels, kWidth, 200, 214), kClear);
}

TEST_F(OGLRasterOverlay, FlippedImagesAreMirroredInPlace) {
    renderer_->ClearColor(Math::Color(0, 0, 0, 1));
    renderer_->DrawSurface(CoordinateSurface(16), 300, 300, 0, 0, 16, 16, true, true);
    // Clipped on the left and mirrored: the visible part is the image's own left columns.
    renderer_->DrawSurface(CoordinateSurface(16), -4, 400, 0, 0, 16, 16, true, false);
    const std::vector<std::uint8_t> pixels = Present();
    EXPECT_EQ(PixelOf(pixels, kWidth, 300, 300), Source(15, 15));
    EXPECT_EQ(PixelOf(pixels, kWidth, 315, 315), Source(0, 0));
    // Mirrored both ways, the lower right corner of the image shows column 0 of row 15.
    EXPECT_EQ(PixelOf(pixels, kWidth, 315, 300), Source(0, 15));
    // Mirrored and moved four pixels out on the left, window column x shows source column 15 - (x
    // + 4) = 11 - x. Column 0 shows 11, column 11 shows 0, and column 12 is past the image.
    EXPECT_EQ(PixelOf(pixels, kWidth, 0, 400), Source(11, 0));
    EXPECT_EQ(PixelOf(pixels, kWidth, 11, 400), Source(0, 0));
    EXPECT_EQ(PixelOf(pixels, kWidth, 12, 400), kClear);
}

TEST_F(OGLRasterOverlay, ASwapWithNothingQueuedLeavesMatricesAndModeAlone) {
    Math::Matrix4 world;
    renderer_->SetWorldMatrix(Math::TranslationMatrix4(world, 1.0f, 2.0f, 3.0f));
    renderer_->SetProjectionMatrix(Math::Matrix4());   // leaves the projection mode current
    renderer_->SwapBuffers();
    // Drawing an overlay needs matrices of its own. With an empty queue the swap must not set them
    // up, so the mode left by the projection setter is still current.
    EXPECT_EQ(GetInteger(GL_MATRIX_MODE), GL_PROJECTION);
    glMatrixMode(GL_MODELVIEW);
    GLfloat loaded[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
    EXPECT_EQ(loaded[13], 2.0f);
    // With a queued image the stacks are pushed and popped back.
    renderer_->DrawSurface(CoordinateSurface(4), 0, 0, 0, 0, 4, 4, false, false);
    renderer_->SwapBuffers();
    // A depth of 1 means that nothing is left pushed. OpenGL promises only two levels for the
    // projection stack, so a level lost at each swap would soon overflow it.
    EXPECT_EQ(GetInteger(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(GetInteger(GL_PROJECTION_STACK_DEPTH), 1);
    glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
    EXPECT_EQ(loaded[13], 2.0f);
}

// ---------------------------------------------------------------------------------------------
// Vertical sync and full screen

TEST_F(OGLRenderer_, VerticalSyncSetsTheSwapIntervalWhereTheDriverAllowsIt) {
    ASSERT_TRUE(renderer_->GetCapabilities().swapControl);   // the offscreen driver takes an interval
    renderer_->SetVSync(true);
    EXPECT_TRUE(renderer_->IsVSync());
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 1);
    renderer_->SetVSync(false);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);

    // Without swap control the flag is remembered and nothing is called.
    GLCapabilities none = renderer_->GetCapabilities();
    // Works on a copy of the capabilities and hands it back, so only swap control is taken away.
    none.swapControl = false;
    renderer_->RestrictCapabilities(none);
    renderer_->SetVSync(true);
    EXPECT_TRUE(renderer_->IsVSync());
    EXPECT_TRUE(renderer_->GetDisplaySettings().verticalSync);
    // The interval is still the 0 set by the last real call, while the flag says on. The flag
    // tells what was asked for, not what the driver does.
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
}

TEST_F(OGLRenderer_, ToggleFullScreenTwiceRestoresTheWindow) {
    // The window is shown at a known place first, so that the second toggle has a definite state
    // to restore.
    window_->SetVisible(true);
    window_->SetPosition(100, 50);
    renderer_->ToggleFullScreen();
    EXPECT_TRUE(renderer_->GetDisplaySettings().fullScreen);
    // The settings, the adapter and the window each keep track of full screen. All have to change
    // together, in both directions.
    EXPECT_TRUE(Adapter::Get()->IsFullScreen());
    EXPECT_FALSE(window_->IsDecorated());
    EXPECT_TRUE(window_->IsTopMost());
    EXPECT_NE(SDL_GetWindowFlags(window_->GetHandle()) & SDL_WINDOW_FULLSCREEN, 0u);

    renderer_->ToggleFullScreen();
    EXPECT_FALSE(renderer_->GetDisplaySettings().fullScreen);
    EXPECT_FALSE(Adapter::Get()->IsFullScreen());
    EXPECT_TRUE(window_->IsDecorated());
    EXPECT_FALSE(window_->IsTopMost());
    EXPECT_TRUE(window_->IsVisible());
    EXPECT_EQ(SDL_GetWindowFlags(window_->GetHandle()) & SDL_WINDOW_FULLSCREEN, 0u);
    int x = 0, y = 0, cx = 0, cy = 0, width = 0, height = 0;
    // Full screen takes over the window's place and size, so these numbers come back only if they
    // were kept when it was entered.
    window_->GetPosition(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    window_->GetClientArea(cx, cy, width, height);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
}

TEST_F(OGLRenderer_, StartsInFullScreenWhenAskedAndGivesTheDesktopBackWhenItGoes) {
    AdapterHandle adapter;   // outlives the renderer, to see what it leaves behind
    Open(640, 480, true);
    EXPECT_TRUE(renderer_->GetDisplaySettings().fullScreen);
    EXPECT_TRUE(adapter->IsFullScreen());
    EXPECT_NE(SDL_GetWindowFlags(window_->GetHandle()) & SDL_WINDOW_FULLSCREEN, 0u);
    // Drops the fixture's reference before the test ends. That destroys the renderer while the
    // adapter is still held, so its state can be checked afterwards.
    renderer_.Release();
    EXPECT_FALSE(adapter->IsFullScreen());
    EXPECT_FALSE(IRenderer::Get());
    EXPECT_EQ(OGLRenderer::GetCurrentOGL(), nullptr);
}

// A plain test without the fixture, so no window or renderer exists. The settings name no window,
// and Create must answer with an empty pointer and leave no half-made renderer behind as the
// process-wide one.
TEST(OGLRendererCreate, NeedsAWindow) {
    DisplaySettings settings(320, 200);
    EXPECT_FALSE(OGLRenderer::Create(settings));
    EXPECT_FALSE(IRenderer::Get());
}

}  // namespace
}  // namespace Renderer
