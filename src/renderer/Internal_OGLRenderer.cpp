// The OpenGL renderer: how each interface call reaches OpenGL.
#include "renderer/Internal_OGLRenderer.h"

#include "math/Math_PictureFit.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>

#include "pal/PAL_Failure.h"
#include "pal/PAL_MessageBox.h"
#include "pal/PAL_Window.h"
#include "renderer/Internal_GLExtensions.h"
#include "renderer/Internal_TextureOGL.h"

namespace Renderer {
namespace {

// SetVSync hands this to PAL::RecordApiCall together with __LINE__, so the two must name the same
// source file.
constexpr const char* kSourceFile = "Internal_OGLRenderer";

// Not counted: the renderer's owner holds it.
OGLRenderer* g_oglRenderer = nullptr;
// The renderer that holds the display, from the start of its construction (a failed call there
// already shows a box) to its destruction. Not counted either.
OGLRenderer* g_displayRenderer = nullptr;

// The constructor registers this plain function as the message box hook, and the destructor does
// not take it back. The null test is what makes a box opened after the renderer is gone do
// nothing.
void GiveDisplayBackForMessageBox() {
    if (g_displayRenderer) g_displayRenderer->GiveDisplayBack();
}

// The table's order is the numbering of the engine's comparison values, so entries must not be
// moved: 3 gives GL_LEQUAL, 7 gives GL_ALWAYS. A value outside 0 to 7 gives GL_NEVER, and the test
// that uses it then lets nothing through. Stencil, depth and alpha tests all map through here.
GLenum CompareFunctionOf(std::int32_t function) {
    static const GLenum kFunctions[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                        GL_GREATER, GL_GEQUAL, GL_NOTEQUAL, GL_ALWAYS};
    return function >= 0 && function < 8 ? kFunctions[function] : GL_NEVER;
}

// Indexed by the engine's factor number: 6 gives GL_SRC_ALPHA and 7 gives GL_ONE_MINUS_SRC_ALPHA,
// the usual pair for transparency. A number outside 0 to 10 gives GL_ZERO, which removes that side
// from the blend.
GLenum BlendFactorOf(std::int32_t factor) {
    static const GLenum kFactors[] = {GL_ZERO,      GL_ONE,           GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR,
                                      GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,     GL_ONE_MINUS_SRC_ALPHA,
                                      GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE};
    return factor >= 0 && factor < 11 ? kFactors[factor] : GL_ZERO;
}

// GL_INCR and GL_DECR stop at the ends of the stencil range instead of wrapping round. An unknown
// operation becomes GL_KEEP, which leaves the stored value as it was.
GLenum StencilOperationOf(std::int32_t operation) {
    static const GLenum kOperations[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT};
    return operation >= 0 && operation < 6 ? kOperations[operation] : GL_KEEP;
}

// A value that names no mode falls back to GL_CLAMP, which under linear filtering can mix the
// border colour into the edge texels; GL_CLAMP_TO_EDGE does not.
GLint WrapOf(std::int32_t wrap) {
    switch (wrap) {
        case kWrapRepeat: return GL_REPEAT;
        case kWrapClampToEdge: return GL_CLAMP_TO_EDGE;
        case kWrapClampToBorder: return GL_CLAMP_TO_BORDER;
        default: return GL_CLAMP;
    }
}

// GL_BLEND is both the fourth environment and the answer for an unknown value.
GLint EnvironmentOf(std::int32_t environment) {
    switch (environment) {
        case kTextureReplace: return GL_REPLACE;
        case kTextureDecal: return GL_DECAL;
        case kTextureModulate: return GL_MODULATE;
        default: return GL_BLEND;
    }
}

// False for type 3 and any other value that names no primitive: such draws draw nothing.
bool ModeOf(PrimitiveType type, GLenum& mode) {
    // On false `mode` is left as the caller set it, so the result has to be tested before the mode
    // is used.
    switch (type) {
        case kPrimitivePoints: mode = GL_POINTS; return true;
        case kPrimitiveLines: mode = GL_LINES; return true;
        case kPrimitiveLineStrip: mode = GL_LINE_STRIP; return true;
        case kPrimitiveTriangles: mode = GL_TRIANGLES; return true;
        case kPrimitiveTriangleStrip: mode = GL_TRIANGLE_STRIP; return true;
        case kPrimitiveTriangleFan: mode = GL_TRIANGLE_FAN; return true;
        default: return false;
    }
}

// Vertices of `primitives` primitives of the type, or 0 when that is not a drawable count.
int VertexCountOf(PrimitiveType type, int primitives) {
    // Counted in 64 bits because three vertices per triangle pass the int range early: 715827883
    // triangles need 2147483649 vertices, two more than INT32_MAX. For an ordinary count, 10
    // triangles take 30 vertices as a list but 12 as a strip or fan.
    std::int64_t vertices = 0;
    const std::int64_t n = primitives;
    switch (type) {
        case kPrimitivePoints: vertices = n; break;
        case kPrimitiveLines: vertices = 2 * n; break;
        case kPrimitiveLineStrip: vertices = n + 1; break;
        case kPrimitiveTriangles: vertices = 3 * n; break;
        case kPrimitiveTriangleStrip:
        case kPrimitiveTriangleFan: vertices = n + 2; break;
        default: return 0;
    }
    // The sign of `primitives` is tested as well as the total, since a strip of 0 triangles would
    // otherwise come out as 2 vertices.
    if (primitives <= 0 || vertices > INT32_MAX) return 0;
    return static_cast<int>(vertices);
}

// For texture targets and coordinate generation the switch belongs to the active texture unit, so
// the unit has to be selected before this is called.
void SetCapability(GLenum capability, bool enabled) {
    if (enabled) glEnable(capability);
    else glDisable(capability);
}

// Client arrays have switches of their own, apart from glEnable. The one for texture coordinates
// belongs to the unit chosen with ClientActiveTextureARB.
void SetClientState(GLenum array, bool enabled) {
    if (enabled) glEnableClientState(array);
    else glDisableClientState(array);
}

// The OpenGL calls that end in "fv" read consecutive floats through a pointer, in the order red,
// green, blue, alpha.
void ColorToArray(const Math::Color& color, GLfloat out[4]) {
    out[0] = color.r;
    out[1] = color.g;
    out[2] = color.b;
    out[3] = color.a;
}

// Words separated by spaces, each cut to the longest name the lists keep.
void SplitExtensions(const char* text, std::vector<std::string>& out) {
    out.clear();
    // glGetString gives null when it fails, for example without a current context; the list is
    // then empty rather than left with old names.
    if (!text) return;
    const char* word = text;
    for (const char* p = text;; ++p) {
        // The terminator counts as a separator, so the last word is stored before the loop ends.
        // Two spaces in a row make a word of length 0, which is skipped.
        if (*p == ' ' || *p == '\0') {
            const std::size_t length = static_cast<std::size_t>(p - word);
            if (length > 0)
                out.emplace_back(word, std::min(length, OGLRenderer::kMaxExtensionNameLength));
            if (*p == '\0') break;
            word = p + 1;
        }
    }
}

// The whole name has to match, unlike a substring search in the driver's text, where a short name
// would also be found inside a longer one. A null name is in no list.
bool Contains(const std::vector<std::string>& list, const char* name) {
    return name && std::find(list.begin(), list.end(), name) != list.end();
}

// GLU takes doubles where glLoadMatrixf takes floats; the element order is the same for both, so a
// plain copy is enough.
void MatrixToDoubles(const Math::Matrix4& matrix, GLdouble out[16]) {
    for (int i = 0; i < 16; ++i) out[i] = matrix.m[i];
}

// One axis of DrawSurfaceImmediate. Destination pixel `destination` + i shows source pixel
// `source` + i, or `source` + length - 1 - i when flipped. Only source pixels inside the surface
// and destination pixels inside the view are drawn; the result is the first source pixel read
// (the one drawn at the low end, or at the high end when flipped), the first destination pixel
// and the count. False when nothing is left.
bool ClipAxis(std::int64_t destination, std::int64_t source, std::int64_t length, std::int64_t surfaceSize,
              std::int64_t viewSize, bool flip, int& firstSource, int& firstDestination, int& count) {
    // c0 to c1 is the half-open range of source pixels that exist. The sums are made in 64 bits,
    // so large int arguments cannot overflow. Take destination -5, source 0, length 20, a surface
    // of 16 and a view of 100: c0 is 0 and c1 is 16, as the last four pixels asked for lie outside
    // the surface.
    const std::int64_t c0 = std::max<std::int64_t>(source, 0);
    const std::int64_t c1 = std::min<std::int64_t>(source + length, surfaceSize);
    // A length of zero or less ends here too, since c1 then cannot be above c0.
    if (c1 <= c0) return false;
    // Flipping mirrors the range, so the pixels cut from the source's high end leave their gap at
    // the low end of the destination. In the example above the range is -5 to 11 unflipped, and -1
    // to 15 flipped.
    const std::int64_t d0 = flip ? destination + (source + length - c1) : destination + (c0 - source);
    const std::int64_t d1 = flip ? destination + (source + length - c0) : destination + (c1 - source);
    const std::int64_t v0 = std::max<std::int64_t>(d0, 0);
    const std::int64_t v1 = std::min<std::int64_t>(d1, viewSize);
    if (v1 <= v0) return false;
    // What the view cuts off is taken from the matching source end. Unflipped, the example starts
    // at source pixel 5 and draws 11 pixels from destination 0. Flipped, it starts at source pixel
    // 0 and draws 15, source pixel 14 landing on destination 0. After both clips the results fit
    // in an int.
    firstSource = static_cast<int>(flip ? c0 + (d1 - v1) : c0 + (v0 - d0));
    firstDestination = static_cast<int>(v0);
    count = static_cast<int>(v1 - v0);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Raster commands and light parameters

DrawSurfaceCommand::DrawSurfaceCommand(const Core::RefPtr<Surface>& surface, int destinationX, int destinationY,
                                       int sourceX, int sourceY, int width, int height, bool flipHorizontally,
                                       bool flipVertically)
    : surface_(surface), destinationX_(destinationX), destinationY_(destinationY), sourceX_(sourceX),
      sourceY_(sourceY), width_(width), height_(height), flipHorizontally_(flipHorizontally),
      flipVertically_(flipVertically) {}

// Runs from ExecuteRasterCommands, so the surface's pixels are read at the swap and not when the
// draw was queued: a change made to the surface in between shows on screen.
void DrawSurfaceCommand::Execute(OGLRenderer& renderer) {
    if (!surface_) return;
    renderer.DrawSurfaceImmediate(*surface_, destinationX_, destinationY_, sourceX_, sourceY_, width_, height_,
                                  flipHorizontally_, flipVertically_);
}

// One shared object, built on the first call. SetLight copies it before changing the copy, so the
// defaults stay as they are.
const LightParameters& LightParameters::Default() {
    static const LightParameters kDefault;
    return kDefault;
}

// Takes the light's values as they are now. A later change to the Light object reaches OpenGL only
// when SetLight is called with it again.
LightParameters LightParameters::From(const Light& light) {
    LightParameters parameters;
    parameters.ambient = light.ambient;
    parameters.diffuse = light.diffuse;
    parameters.specular = light.specular;
    parameters.enabled = light.enabled;
    // The kind is found from the object's real type. Fields that a kind does not have, such as the
    // cone of a point light, keep their defaults, and so does the kind itself for a light that is
    // none of the three.
    if (const auto* directional = dynamic_cast<const DirectionalLight*>(&light)) {
        parameters.kind = kDirectional;
        parameters.direction = directional->direction;
    } else if (const auto* point = dynamic_cast<const PointLight*>(&light)) {
        parameters.kind = kPoint;
        parameters.position = point->position;
        parameters.constantAttenuation = point->constantAttenuation;
        parameters.linearAttenuation = point->linearAttenuation;
        parameters.quadraticAttenuation = point->quadraticAttenuation;
    } else if (const auto* spot = dynamic_cast<const SpotLight*>(&light)) {
        parameters.kind = kSpot;
        parameters.position = spot->position;
        parameters.direction = spot->direction;
        parameters.spotExponent = spot->exponent;
        parameters.spotCutoff = spot->cutoff;
        parameters.constantAttenuation = spot->constantAttenuation;
        parameters.linearAttenuation = spot->linearAttenuation;
        parameters.quadraticAttenuation = spot->quadraticAttenuation;
    }
    return parameters;
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction

Core::RefPtr<OGLRenderer> OGLRenderer::Create(const DisplaySettings& settings) {
    // A renderer cannot exist without a window that has a handle, so the caller must test the
    // returned reference for null.
    if (!settings.window || !settings.window->GetHandle()) return Core::RefPtr<OGLRenderer>();
    Core::RefPtr<OGLRenderer> renderer(TAV_NEW OGLRenderer(settings));
    SetCurrent(renderer.Get());
    // Set only once construction has finished: until then GetCurrentOGL gives null and
    // HasGLExtension answers false. The message box hook uses g_displayRenderer instead, which is
    // set earlier.
    g_oglRenderer = renderer.Get();
    return renderer;
}

OGLRenderer* OGLRenderer::GetCurrentOGL() { return g_oglRenderer; }

// Looks in the renderer's own list and not in the driver's, so a name removed by ForgetGLExtension
// counts as missing. Without a renderer the answer is false.
bool OGLRenderer::HasGLExtension(const char* name) {
    return g_oglRenderer && Contains(g_oglRenderer->glExtensions_, name);
}

// The renderer's initial material has a grey diffuse colour, unlike the material state's defaults.
OGLRenderer::OGLRenderer(const DisplaySettings& settings)
    : displaySettings_(settings),
      viewport_(0, 0, settings.width, settings.height, 0.0f, 1.0f),
      material_(Math::Color(0.2f, 0.2f, 0.2f, 1.0f), Math::Color(0.8f, 0.8f, 0.8f, 1.0f),
                Math::Color(0.0f, 0.0f, 0.0f, 1.0f), Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 0.0f) {
    // Set before the first call that can fail, so that a box opened during the steps below already
    // finds the renderer that may hold the display.
    g_displayRenderer = this;
    PAL::SetMessageBoxOpening(&GiveDisplayBackForMessageBox);
    // SDL attaches the full-screen mode to the window, and the window must be made again for its
    // pixel format, so the format comes first here: full screen then applies to the final window,
    // still before the context exists.
    ChoosePixelFormat();
    EnterFullScreenAtStart();
    // The steps from here build on each other. The extension strings and entry points need a
    // current context, DetectCapabilities needs both, SetVSync needs the swapControl it finds, and
    // SetInitialPipeline selects a texture unit by the capabilities.
    context_ = TAV_NEW RenderingContext(displaySettings_.window);
    context_->MakeCurrent();
    FillExtensionLists();
    DetectCapabilities();
    SetVSync();
    SetInitialPipeline();
    // The initialiser above only filled in viewport_; this call is what sends the viewport to
    // OpenGL, through the picture fit.
    SetViewport(Viewport(0, 0, displaySettings_.width, displaySettings_.height, 0.0f, 1.0f));
    TextureCache::Create();
}

// The global pointers go first, so a message box opened during the teardown finds no renderer to
// call. Each is cleared only if it still points here, which leaves the pointers of a renderer made
// since then alone.
OGLRenderer::~OGLRenderer() {
    ClearCurrent(this);
    if (g_oglRenderer == this) g_oglRenderer = nullptr;
    if (g_displayRenderer == this) g_displayRenderer = nullptr;
    TextureCache::Destroy();
    // Textures, buffers and queued images are let go while the context still exists.
    ReleaseResources();
    context_.Release();
    // The flag follows the real state of the display: EnterFullScreenAtStart, ToggleFullScreen and
    // GiveDisplayBack clear it when the display is not, or no longer, switched. It is therefore
    // given back only if this renderer still holds it.
    if (displaySettings_.fullScreen) adapter_->SetFullScreen(false);
}

// Must run while the context is current, because deleting fences is an OpenGL call and letting go
// of the last reference to a texture or buffer may make others. The slots are left empty, so a
// second call finds nothing to release.
void OGLRenderer::ReleaseResources() {
    ReleaseFrameFences();
    rasterCommands_.clear();
    for (Core::RefPtr<Light>& light : lights_) light.Release();
    for (Core::RefPtr<IBuffer>& buffer : vertexBuffers_) buffer.Release();
    indexBuffer_.Release();
    for (Core::RefPtr<ITexture>& texture : textures_) texture.Release();
}

namespace {

// Used both before the window is made and by the constructor, so that both ask for the same
// format. Multisampling is asked for whenever the sample count is not 0: 4 samples turn the sample
// buffers on, 0 turns them off.
PixelFormatRequest RequestFor(const DisplaySettings& settings) {
    PixelFormatRequest request;
    request.colorBits = settings.colorBits;
    request.depthBits = settings.depthBits;
    request.stencilBits = settings.stencilBits;
    request.samples = settings.samples;
    request.sampleBuffers = settings.samples != 0;
    request.swapMethod = kSwapExchange;
    return request;
}

}  // namespace

// Meant to be called before the window is made. A window created with the format in force passes
// the test in ChoosePixelFormat and does not have to be made a second time.
void OGLRenderer::PrepareWindowFormat(const DisplaySettings& settings) {
    AdapterHandle adapter;
    adapter->ApplyPixelFormat(adapter->GetPixelFormat(RequestFor(settings)));
}

void OGLRenderer::ChoosePixelFormat() {
    const int index = adapter_->GetPixelFormat(RequestFor(displaySettings_));
    PAL::Window* window = displaySettings_.window;
    // The window system fixed the window's format when it made the window: a window made before
    // the format was put in force is made again.
    if (adapter_->ApplyPixelFormat(index) && !Adapter::IsMadeWithAppliedFormat(*window)) window->Recreate();
    // Comes after any Recreate, so the index is set on the window that is kept. It is stored even
    // when ApplyPixelFormat returned false.
    window->SetPixelFormatIndex(index);
}

void OGLRenderer::EnterFullScreenAtStart() {
    if (!displaySettings_.fullScreen) return;
    // The mode has to be requested before the test, which takes no arguments and judges the mode
    // requested last.
    adapter_->SetRequestedMode(DisplayMode(displaySettings_.width, displaySettings_.height, displaySettings_.colorBits,
                                           displaySettings_.refreshRate));
    if (adapter_->TestDisplayMode()) adapter_->SetFullScreen(true, displaySettings_.window);
    // Refused by the test or by the switch itself: the renderer runs in the window.
    if (!adapter_->IsFullScreen()) displaySettings_.fullScreen = false;
}

// Needs the current context. The OpenGL and GLU names come as one string each and are split here;
// the window system's names come as a list and are only cut to the same greatest length, so the
// three lists follow one rule.
void OGLRenderer::FillExtensionLists() {
    SplitExtensions(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), glExtensions_);
    SplitExtensions(reinterpret_cast<const char*>(gluGetString(GLU_EXTENSIONS)), gluExtensions_);
    windowSystemExtensions_.clear();
    for (const std::string& name : adapter_->GetWindowSystemExtensions())
        windowSystemExtensions_.push_back(name.substr(0, kMaxExtensionNameLength));
}

// Finding out about swap control sets the interval to 1 and then to 0, so 0 is what remains.
// SetVSync has to run afterwards to put the wanted interval in force, as the constructor does.
void OGLRenderer::DetectCapabilities() {
    const GLExtensionEntryPoints& entries = GetGLExtensions();
    capabilities_ = GLCapabilities();
    // The name alone is not enough: both entry points must have been found. Later code calls them
    // on the strength of the multitexture flag without testing the pointers again, so nothing may
    // set this flag without them.
    if (Contains(glExtensions_, "GL_ARB_multitexture") && entries.ActiveTextureARB && entries.ClientActiveTextureARB) {
        GLint units = 1;
        glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
        capabilities_.multitexture = true;
        // Kept between 1 and the number of texture slots, because the unit number also serves as
        // an index into textures_. A driver reporting 32 units gets no more than
        // kTextureUnitSlots, and a report of 0 becomes 1.
        capabilities_.textureUnits = std::max(1, std::min<int>(units, kTextureUnitSlots));
    }
    // SDL sets the swap interval through whichever extension the window system has; a driver
    // without one refuses the call, which is the test.
    capabilities_.swapControl = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_SetSwapInterval(0) == 0;
}

void OGLRenderer::SetInitialPipeline() {
    // Both faces of a polygon are lit, the back one with its normal reversed. SetMaterial
    // therefore sets front and back together.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    // Specular light is added after texturing instead of being multiplied by the texture, so
    // highlights stay bright on dark texels.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glHint(GL_FOG_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);

    world_.LoadIdentity();
    LoadModelView();
    view_.LoadIdentity();
    // The first load still used the old view matrix; this one, with both matrices reset, leaves
    // the model-view matrix and modelView_ in step.
    LoadModelView();
    SetProjectionMatrix(Math::Matrix4());
    SelectTextureUnit(0);
    textureMatrices_[0].LoadIdentity();
    // The texture matrix belongs to the active unit, hence the selection before it. GL_TEXTURE
    // stays the matrix mode afterwards, so code that loads a matrix must choose its own mode
    // first, as the matrix methods below do.
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(textureMatrices_[0].m);
    SelectTextureUnit(0);
}

// Can only take abilities away. With 8 units found, an argument of 4 leaves 4, one of 16 leaves 8,
// and one of 0 leaves 1. Without multitexture the count is 1 whatever the argument says. This
// keeps the rule that the flag implies usable entry points.
void OGLRenderer::RestrictCapabilities(const GLCapabilities& capabilities) {
    capabilities_.multitexture = capabilities_.multitexture && capabilities.multitexture;
    capabilities_.textureUnits =
        capabilities_.multitexture ? std::max(1, std::min(capabilities_.textureUnits, capabilities.textureUnits)) : 1;
    capabilities_.swapControl = capabilities_.swapControl && capabilities.swapControl;
}

void OGLRenderer::ForgetGLExtension(const char* name) {
    if (!name) return;
    glExtensions_.erase(std::remove(glExtensions_.begin(), glExtensions_.end(), name), glExtensions_.end());
    // Multitexture is also held as a flag in capabilities_, which the draw code reads instead of
    // the list, so it has to be turned off there too. The unit count drops to 1 with it.
    if (std::strcmp(name, "GL_ARB_multitexture") == 0) {
        GLCapabilities single = capabilities_;
        single.multitexture = false;
        RestrictCapabilities(single);
    }
}

// ---------------------------------------------------------------------------------------------
// Render states

// A unit the hardware lacks is not selected: the call then acts on unit 0, or on whatever unit
// OpenGL has active.
void OGLRenderer::SelectTextureUnit(int unit) {
    // With 4 units, asking for unit 3 selects it, while asking for 4 goes to the fallback below.
    // The entry point needs no null test because the flag is set only when it was found.
    if (capabilities_.multitexture && unit >= 0 && unit < capabilities_.textureUnits && unit < kTextureUnitSlots) {
        currentTextureUnit_ = unit;
        GetGLExtensions().ActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
        return;
    }
    currentTextureUnit_ = 0;
}

void OGLRenderer::ApplyTexturing(const TexturingState& state) {
    // Without a texture on the unit nothing is sent to OpenGL, and SetTexture does not apply the
    // stored state later. The texture therefore has to be set before the unit's state for that
    // state to take effect.
    const Core::RefPtr<ITexture>& texture = textures_[static_cast<std::size_t>(currentTextureUnit_)];
    if (!texture) return;
    const bool mipmaps = texture->HasMipmaps();
    const GLenum target = state.oneDimensional ? GL_TEXTURE_1D : GL_TEXTURE_2D;
    // These stay in force for a filter value that is neither linear nor nearest, which then also
    // ignores mipmaps.
    GLint magnification = GL_NEAREST;
    GLint minification = GL_NEAREST;
    if (state.filter == kFilterLinear) {
        magnification = GL_LINEAR;
        // A mipmap filter is chosen only when the texture has the levels: OpenGL treats a texture
        // with levels missing as incomplete and draws as if texturing were off. Magnification has
        // no mipmap modes, so it never depends on this.
        minification = mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR;
    } else if (state.filter == kFilterNearest) {
        minification = mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    }

    SetCapability(target, state.enabled);
    // Filter and wrap are stored in the bound texture object, while the enable switch and the
    // environment belong to the unit. A texture bound to two units therefore has the filter and
    // wrap of whichever state was applied last.
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magnification);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minification);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, EnvironmentOf(state.environment));
    glTexParameteri(target, GL_TEXTURE_WRAP_S, WrapOf(state.wrapS));
    // A one-dimensional texture has only the S coordinate to wrap.
    if (target == GL_TEXTURE_2D) glTexParameteri(target, GL_TEXTURE_WRAP_T, WrapOf(state.wrapT));

    static const GLenum kGenerators[] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    static const GLenum kCoordinates[] = {GL_S, GL_T, GL_R, GL_Q};
    if (state.oneDimensional) {
        SetCapability(GL_TEXTURE_GEN_S, state.generateCoordinates);
        if (state.generateCoordinates) {
            // The coordinate is the dot product of this plane and the vertex in object space, so
            // the pattern sticks to the object as it moves. The plane is read now: one set later
            // with SetTextureGenerationPlane waits for the next texturing state.
            const GLfloat plane[4] = {textureGenerationPlane_.x, textureGenerationPlane_.y, textureGenerationPlane_.z,
                                      textureGenerationPlane_.w};
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
            glTexGenfv(GL_S, GL_OBJECT_PLANE, plane);
        }
        return;
    }
    for (int i = 0; i < 4; ++i) {
        SetCapability(kGenerators[i], state.generateCoordinates);
        if (!state.generateCoordinates) continue;
        // Each coordinate gets its own axis as plane: S is (1, 0, 0, 0), T is (0, 1, 0, 0), and so
        // on, which passes the eye-space position through component by component.
        GLfloat plane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        plane[i] = 1.0f;
        glTexGeni(kCoordinates[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        // OpenGL multiplies an eye plane by the inverse of the model-view matrix loaded at this
        // moment. The generated coordinates thus depend on the matrices set before this call, and
        // changing those later does not redo the plane.
        glTexGenfv(kCoordinates[i], GL_EYE_PLANE, plane);
    }
}

void OGLRenderer::SetMaterial(const Material& state) {
    material_ = state;
    GLfloat color[4];
    ColorToArray(state.ambient, color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, color);
    ColorToArray(state.diffuse, color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, color);
    ColorToArray(state.specular, color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, color);
    ColorToArray(state.emission, color);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, color);
    // OpenGL accepts a shininess from 0 to 128 and ignores a call outside that range.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, state.shininess);
}

void OGLRenderer::SetNormalizeNormalsState(const NormalizeNormalsState& state) {
    normalizeNormals_ = state;
    // Normals are brought back to length 1 after the model-view transform. Without it a world
    // matrix that scales would also change how bright a lit surface looks.
    SetCapability(GL_NORMALIZE, state.enabled);
}

void OGLRenderer::SetLightingState(const LightingState& state) {
    lighting_ = state;
    SetCapability(GL_LIGHTING, state.enabled);
    // With a local viewer, highlights are worked out from each vertex's own direction to the eye;
    // without it one fixed direction serves them all, which costs less.
    glLightModelf(GL_LIGHT_MODEL_LOCAL_VIEWER, state.localViewer ? 1.0f : 0.0f);
    GLfloat ambient[4];
    ColorToArray(state.ambient, ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

// Every unit has a state type and a field of its own, so the pair of methods is made by pasting
// the number into the names: 3 gives SetTextureUnit3State, TextureUnit3State and unit3_. The unit
// is selected first because ApplyTexturing works on currentTextureUnit_ and takes no unit itself.
#define TAV_OGL_TEXTURE_UNIT_STATE(Unit)                                                   \
    void OGLRenderer::SetTextureUnit##Unit##State(const TextureUnit##Unit##State& state) { \
        unit##Unit##_ = state;                                                             \
        SelectTextureUnit(Unit);                                                           \
        ApplyTexturing(state);                                                             \
    }                                                                                      \
    void OGLRenderer::GetTextureUnit##Unit##State(TextureUnit##Unit##State& state) { state = unit##Unit##_; }

TAV_OGL_TEXTURE_UNIT_STATE(7)
TAV_OGL_TEXTURE_UNIT_STATE(6)
TAV_OGL_TEXTURE_UNIT_STATE(5)
TAV_OGL_TEXTURE_UNIT_STATE(4)
TAV_OGL_TEXTURE_UNIT_STATE(3)
TAV_OGL_TEXTURE_UNIT_STATE(2)
TAV_OGL_TEXTURE_UNIT_STATE(1)
TAV_OGL_TEXTURE_UNIT_STATE(0)
#undef TAV_OGL_TEXTURE_UNIT_STATE

void OGLRenderer::SetLineState(const LineState& state) {
    line_ = state;
    // The width must be above 0: OpenGL refuses any other and keeps the one it had. The same holds
    // for the point size below.
    glLineWidth(state.width);
}

void OGLRenderer::SetPointState(const PointState& state) {
    point_ = state;
    glPointSize(state.size);
}

void OGLRenderer::SetDitheringState(const DitheringState& state) {
    dithering_ = state;
    SetCapability(GL_DITHER, state.enabled);
}

void OGLRenderer::SetTriangleOffsetState(const TriangleOffsetState& state) {
    triangleOffset_ = state;
    SetCapability(GL_POLYGON_OFFSET_FILL, state.enabled);
    // The depth is moved by factor times the polygon's depth slope plus units times the smallest
    // depth step. Only filled polygons are affected, as the switch above is the one for fill mode.
    glPolygonOffset(state.factor, state.units);
}

void OGLRenderer::SetStencilBufferState(const StencilBufferState& state) {
    stencilBuffer_ = state;
    SetCapability(GL_STENCIL_TEST, state.enabled);
    // This mask also limits glClear, so ClearStencil resets only the bits that are writable at the
    // time.
    glStencilMask(state.writeMask);
    // The reference stands on the left of the comparison, and both sides are masked first. With
    // function 1 (GL_LESS), reference 1 and mask 0xFF, a pixel passes where the stored value is 2
    // or more.
    glStencilFunc(CompareFunctionOf(state.function), state.reference, state.compareMask);
    glStencilOp(StencilOperationOf(state.failOperation), StencilOperationOf(state.depthFailOperation),
                StencilOperationOf(state.passOperation));
}

void OGLRenderer::SetDepthBufferState(const DepthBufferState& state) {
    depthBuffer_ = state;
    SetCapability(GL_DEPTH_TEST, state.testEnabled);
    // Turning depth writes off also stops glClear from touching the depth buffer, so they have to
    // be on for ClearDepth or Clear to have an effect on it. With the test disabled OpenGL writes
    // no depth either, whatever this flag says.
    glDepthMask(state.writeEnabled ? GL_TRUE : GL_FALSE);
    glDepthFunc(CompareFunctionOf(state.function));
}

void OGLRenderer::SetShadingState(const ShadingState& state) {
    shading_ = state;
    glShadeModel(state.mode == kShadeSmooth ? GL_SMOOTH : GL_FLAT);
}

void OGLRenderer::SetFillingState(const FillingState& state) {
    filling_ = state;
    // Any mode other than points or lines fills. Only polygons are affected; line and point
    // primitives are drawn as usual.
    const GLenum mode = state.mode == kFillPoints ? GL_POINT : state.mode == kFillLines ? GL_LINE : GL_FILL;
    glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void OGLRenderer::SetFogState(const FogState& state) {
    fog_ = state;
    SetCapability(GL_FOG, state.enabled);
    // Any mode that is neither linear nor exponential becomes GL_EXP2. Linear fog uses only start
    // and end, the other two only the density. With start 10 and end 110, a fragment at distance
    // 60 keeps (110 - 60) / (110 - 10), or half, of its own colour.
    glFogi(GL_FOG_MODE, state.mode == kFogLinear ? GL_LINEAR : state.mode == kFogExponential ? GL_EXP : GL_EXP2);
    GLfloat color[4];
    ColorToArray(state.color, color);
    glFogfv(GL_FOG_COLOR, color);
    glFogf(GL_FOG_DENSITY, state.density);
    glFogf(GL_FOG_START, state.start);
    glFogf(GL_FOG_END, state.end);
}

void OGLRenderer::SetCullingState(const CullingState& state) {
    culling_ = state;
    SetCapability(GL_CULL_FACE, state.enabled);
    // Any face value other than kCullBack culls the front faces.
    glCullFace(state.face == kCullBack ? GL_BACK : GL_FRONT);
}

void OGLRenderer::SetAlphaTestingState(const AlphaTestingState& state) {
    alphaTesting_ = state;
    SetCapability(GL_ALPHA_TEST, state.enabled);
    // A fragment is kept when its alpha compares true with the reference. With function 4
    // (GL_GREATER) and reference 0.5, an alpha of exactly 0.5 is dropped. OpenGL clamps the
    // reference to the range 0 to 1.
    glAlphaFunc(CompareFunctionOf(state.function), state.reference);
}

void OGLRenderer::SetAlphaBlendingState(const AlphaBlendingState& state) {
    alphaBlending_ = state;
    SetCapability(GL_BLEND, state.enabled);
    // The result is the new colour times the first factor plus the stored colour times the second.
    // With factors 6 and 7 and an alpha of 0.25, a quarter of the new colour is added to three
    // quarters of the old.
    glBlendFunc(BlendFactorOf(state.sourceFactor), BlendFactorOf(state.destinationFactor));
}

// The picture is the display settings' size. The window's drawable is that size as a window; in
// full screen it is the display's, and a window system may give it yet another (a window manager
// that places it otherwise, or none at all, where SDL reports a full-screen request as done while
// the window keeps its size). The picture is scaled to fit the drawable the window really has,
// centred, with bars where the shapes differ: every viewport and scissor box the engine gives in
// the picture's pixels goes through this fit, made again from the window's drawable each time, so
// a change of it is followed from the next frame on. The mouse maps through the same fit.
namespace {

Math::PictureFit GetPictureFit(const DisplaySettings& display) {
    const int width = display.width;
    const int height = display.height;
    PAL::Window* window = display.window;
    // With no window to measure, the picture is fitted to its own size, so coordinates pass
    // through unscaled.
    if (!window || !window->GetHandle()) return Math::PictureFit::Of(width, height, width, height);
    int drawableWidth = 0, drawableHeight = 0;
    window->GetDrawableSize(drawableWidth, drawableHeight);
    return Math::PictureFit::Of(drawableWidth, drawableHeight, width, height);
}

// The bars around a fitted picture are black: the whole back buffer is cleared before a frame
// draws into the picture's place.
void ClearBars(OGLRenderer& renderer) {
    if (GetPictureFit(renderer.GetDisplaySettings()).IsIdentity()) return;
    // glClear obeys the scissor box, which may cover only part of the window, so the test is off
    // during the clear. Putting the state back through SetScissorState also makes the box again
    // for the drawable's present size.
    ScissorState scissor;
    renderer.GetScissorState(scissor);
    glDisable(GL_SCISSOR_TEST);
    // The clear colour is not put back, because ClearColor and Clear set their own each time.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer.SetScissorState(scissor);
}

}  // namespace

void OGLRenderer::SetScissorState(const ScissorState& state) {
    // Kept in the picture's pixels, as given, so that ClearBars and ToggleFullScreen can apply it
    // again to a drawable of another size.
    scissor_ = state;
    SetCapability(GL_SCISSOR_TEST, state.enabled);
    // Copies, because PictureRectToWindow changes its arguments in place. The box is sent even
    // when the test is disabled.
    int x = state.x, y = state.y, width = state.width, height = state.height;
    GetPictureFit(displaySettings_).PictureRectToWindow(x, y, width, height);
    glScissor(x, y, width, height);
}


void OGLRenderer::SetColorMaskState(const ColorMaskState& state) {
    colorMask_ = state;
    // The mask holds for clears as well as draws: a channel that is off keeps its old contents
    // through ClearColor.
    glColorMask(state.red ? GL_TRUE : GL_FALSE, state.green ? GL_TRUE : GL_FALSE, state.blue ? GL_TRUE : GL_FALSE,
                state.alpha ? GL_TRUE : GL_FALSE);
}

// The getters answer from the renderer's copies without asking OpenGL. They give back exactly what
// was set, even a value that the mapping functions above replaced with a default.
void OGLRenderer::GetMaterial(Material& state) { state = material_; }
void OGLRenderer::GetNormalizeNormalsState(NormalizeNormalsState& state) { state = normalizeNormals_; }
void OGLRenderer::GetLightingState(LightingState& state) { state = lighting_; }
void OGLRenderer::GetLineState(LineState& state) { state = line_; }
void OGLRenderer::GetPointState(PointState& state) { state = point_; }
void OGLRenderer::GetDitheringState(DitheringState& state) { state = dithering_; }
void OGLRenderer::GetTriangleOffsetState(TriangleOffsetState& state) { state = triangleOffset_; }
void OGLRenderer::GetStencilBufferState(StencilBufferState& state) { state = stencilBuffer_; }
void OGLRenderer::GetDepthBufferState(DepthBufferState& state) { state = depthBuffer_; }
void OGLRenderer::GetShadingState(ShadingState& state) { state = shading_; }
void OGLRenderer::GetFillingState(FillingState& state) { state = filling_; }
void OGLRenderer::GetFogState(FogState& state) { state = fog_; }
void OGLRenderer::GetCullingState(CullingState& state) { state = culling_; }
void OGLRenderer::GetAlphaTestingState(AlphaTestingState& state) { state = alphaTesting_; }
void OGLRenderer::GetAlphaBlendingState(AlphaBlendingState& state) { state = alphaBlending_; }
void OGLRenderer::GetScissorState(ScissorState& state) { state = scissor_; }
void OGLRenderer::GetColorMaskState(ColorMaskState& state) { state = colorMask_; }

// ---------------------------------------------------------------------------------------------
// Textures, lights, colour

void OGLRenderer::SetTexture(int unit, const Core::RefPtr<ITexture>& texture) {
    // A null texture is allowed and empties the slot; a unit number outside the slots is ignored.
    // The slot's reference keeps the texture alive while it is bound.
    if (unit < 0 || unit >= kTextureUnitSlots) return;
    SelectTextureUnit(unit);
    // The slot is the unit asked for, even when the selection fell back to unit 0.
    Core::RefPtr<ITexture>& slot = textures_[static_cast<std::size_t>(unit)];
    slot = texture;
    if (slot) {
        // Type 1 binds as two-dimensional, every other type as one-dimensional.
        glBindTexture(slot->GetType() == 1 ? GL_TEXTURE_2D : GL_TEXTURE_1D, slot->GetHandle());
        return;
    }
    // Each unit has a separate binding for each target, and the texture taken out may have used
    // either, so both are cleared.
    glBindTexture(GL_TEXTURE_1D, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// A unit out of range gives the same null reference as an empty slot.
Core::RefPtr<ITexture> OGLRenderer::GetTexture(int unit) {
    if (unit < 0 || unit >= kTextureUnitSlots) return Core::RefPtr<ITexture>();
    return textures_[static_cast<std::size_t>(unit)];
}

void OGLRenderer::SetLight(int index, const Core::RefPtr<Light>& light) {
    if (index < 0 || index >= kLights) return;
    lights_[static_cast<std::size_t>(index)] = light;
    if (light) {
        ApplyLight(index, LightParameters::From(*light));
        return;
    }
    // OpenGL has no empty light slot, so taking a light away sends the default values with the
    // light switched off.
    LightParameters off = LightParameters::Default();
    off.enabled = false;
    ApplyLight(index, off);
}

Core::RefPtr<Light> OGLRenderer::GetLight(int index) {
    if (index < 0 || index >= kLights) return Core::RefPtr<Light>();
    return lights_[static_cast<std::size_t>(index)];
}

// OpenGL transforms the position and the spot direction by the model-view matrix loaded when they
// are sent. The view and world matrices must therefore be right before SetLight, and the light has
// to be set again after the camera moves for it to stay fixed in the world.
void OGLRenderer::ApplyLight(int index, const LightParameters& parameters) {
    if (index < 0 || index >= kLights) return;
    const GLenum light = GL_LIGHT0 + static_cast<GLenum>(index);
    SetCapability(light, parameters.enabled);
    GLfloat color[4];
    ColorToArray(parameters.ambient, color);
    glLightfv(light, GL_AMBIENT, color);
    ColorToArray(parameters.diffuse, color);
    glLightfv(light, GL_DIFFUSE, color);
    ColorToArray(parameters.specular, color);
    glLightfv(light, GL_SPECULAR, color);
    if (parameters.kind == LightParameters::kDirectional) {
        // A fourth component of 0 marks a light infinitely far away, for which OpenGL ignores
        // attenuation. The first three must point towards the light, hence the signs: light
        // shining straight down, (0, -1, 0), is sent as (0, 1, 0, 0).
        const GLfloat position[4] = {-parameters.direction.x, -parameters.direction.y, -parameters.direction.z, 0.0f};
        glLightfv(light, GL_POSITION, position);
        return;
    }
    const GLfloat position[4] = {parameters.position.x, parameters.position.y, parameters.position.z, 1.0f};
    glLightfv(light, GL_POSITION, position);
    if (parameters.kind == LightParameters::kSpot) {
        const GLfloat direction[3] = {parameters.direction.x, parameters.direction.y, parameters.direction.z};
        glLightf(light, GL_SPOT_CUTOFF, parameters.spotCutoff);
        glLightfv(light, GL_SPOT_DIRECTION, direction);
        glLightf(light, GL_SPOT_EXPONENT, parameters.spotExponent);
    } else {
        // 180 is OpenGL's special value for light in all directions. It has to be sent because the
        // slot may still hold the cone of a spot light set there earlier.
        glLightf(light, GL_SPOT_CUTOFF, 180.0f);
    }
    // Brightness is divided by constant + linear * d + quadratic * d * d at distance d. With 1,
    // 0.5 and 0, a vertex 2 units away gets half the light.
    glLightf(light, GL_CONSTANT_ATTENUATION, parameters.constantAttenuation);
    glLightf(light, GL_LINEAR_ATTENUATION, parameters.linearAttenuation);
    glLightf(light, GL_QUADRATIC_ATTENUATION, parameters.quadraticAttenuation);
}

// Only stored: ApplyTexturing sends the plane when a one-dimensional state that generates
// coordinates is next applied.
void OGLRenderer::SetTextureGenerationPlane(const Math::Vector4& plane) { textureGenerationPlane_ = plane; }

void OGLRenderer::SetColor(const Math::Color& color) {
    color_ = color;
    // This colour serves draws without a colour array. After a draw with one, OpenGL's current
    // colour is undefined while color_ still holds the value set here, so the colour should be set
    // again before it is relied on.
    glColor4f(color.r, color.g, color.b, color.a);
}

Math::Color OGLRenderer::GetColor() { return color_; }

// ---------------------------------------------------------------------------------------------
// Client arrays and draws

void OGLRenderer::SetVertexArray(const float* positions) {
    // OpenGL keeps the pointer and reads the floats at each draw, so the memory must stay valid
    // and in place until the array is replaced. Null turns the array off, and DrawElements and
    // DrawArrays then draw nothing.
    vertexArray_ = positions;
    SetClientState(GL_VERTEX_ARRAY, positions != nullptr);
    if (positions) glVertexPointer(3, GL_FLOAT, 0, positions);
}

void OGLRenderer::SetNormalArray(const float* normals) {
    normalArray_ = normals;
    SetClientState(GL_NORMAL_ARRAY, normals != nullptr);
    if (normals) glNormalPointer(GL_FLOAT, 0, normals);
}

void OGLRenderer::SetColorArray(const float* colors) {
    colorArray_ = colors;
    SetClientState(GL_COLOR_ARRAY, colors != nullptr);
    // A stride of 0 means tightly packed: four floats, or 16 bytes, per vertex here, against three
    // for positions and normals and two for texture coordinates.
    if (colors) glColorPointer(4, GL_FLOAT, 0, colors);
}

// Three of each colour's four floats are read; without the entry point the array stays off.
void OGLRenderer::SetSecondaryColorArray(const float* colors) {
    secondaryColorArray_ = colors;
    const GLExtensionEntryPoints& entries = GetGLExtensions();
    // Both entry points take the same arguments, so whichever the driver offers can stand in this
    // one pointer.
    const PFNGLSECONDARYCOLORPOINTERPROC pointer =
        entries.SecondaryColorPointerEXT ? entries.SecondaryColorPointerEXT : entries.SecondaryColorPointer;
    if (!pointer) return;
    SetClientState(GL_SECONDARY_COLOR_ARRAY, colors != nullptr);
    if (colors) pointer(3, GL_FLOAT, static_cast<GLsizei>(sizeof(Math::Color)), colors);
}

void OGLRenderer::SetTextureCoordinateArray(int unit, const float* coordinates) {
    // The unit for client arrays is a separate setting from the one SelectTextureUnit changes, so
    // currentTextureUnit_ stays as it is. This field holds only the pointer given last, whichever
    // unit it was for.
    textureCoordinateArray_ = coordinates;
    if (capabilities_.multitexture && unit >= 0 && unit < capabilities_.textureUnits)
        GetGLExtensions().ClientActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
    SetClientState(GL_TEXTURE_COORD_ARRAY, coordinates != nullptr);
    if (coordinates) glTexCoordPointer(2, GL_FLOAT, 0, coordinates);
}

void OGLRenderer::SetIndexArray32(const std::uint32_t* indices) {
    // The 32-bit and 16-bit setters share one pointer, and the flag tells DrawElements how to read
    // it; the call made last wins. Null means no indices: vertices are then drawn in their stored
    // order.
    indexArray_ = indices;
    indices16_ = false;
}

void OGLRenderer::SetIndexArray16(const std::uint16_t* indices) {
    indexArray_ = indices;
    indices16_ = true;
}

void OGLRenderer::SetPrimitiveType(PrimitiveType type) { primitiveType_ = type; }

PrimitiveType OGLRenderer::GetPrimitiveType() { return primitiveType_; }

void OGLRenderer::DrawElements(int first, int count) {
    GLenum mode = GL_POINTS;
    // `first` and `count` are in vertices or indices here, not primitives. OpenGL leaves out an
    // incomplete primitive at the end, so 7 indices as triangles draw two.
    if (!vertexArray_ || count <= 0 || first < 0 || !ModeOf(primitiveType_, mode)) return;
    if (!indexArray_) {
        glDrawArrays(mode, first, count);
        return;
    }
    const std::size_t indexSize = indices16_ ? sizeof(std::uint16_t) : sizeof(std::uint32_t);
    // The pointer is moved in bytes: starting at index 6 skips 12 bytes of 16-bit indices or 24
    // bytes of 32-bit ones.
    const auto* start = static_cast<const std::uint8_t*>(indexArray_) + static_cast<std::size_t>(first) * indexSize;
    glDrawElements(mode, count, indices16_ ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT, start);
}

void OGLRenderer::DrawRange(int first, int last) {
    // `last` is included, so 3 to 8 is six elements. The subtraction is made in 64 bits, and a
    // count that is negative or too large for an int becomes 0, which draws nothing.
    const std::int64_t count = static_cast<std::int64_t>(last) - first + 1;
    drawFirst_ = first;
    drawLast_ = last;
    drawCount_ = count > 0 && count <= INT32_MAX ? static_cast<int>(count) : 0;
    DrawElements(drawFirst_, drawCount_);
    drawCount_ = drawFirst_ = drawLast_ = 0;
}

// A count of 0 gives the range 0 to -1, which DrawRange turns into no elements.
void OGLRenderer::Draw(int count) { DrawRange(0, count - 1); }

void OGLRenderer::DrawArrays(PrimitiveType type, int firstVertex, int primitiveCount) {
    GLenum mode = GL_POINTS;
    // Here the count is in primitives and any index array is ignored: 4 triangles from vertex 6
    // read vertices 6 to 17.
    const int vertices = VertexCountOf(type, primitiveCount);
    if (!vertexArray_ || vertices == 0 || firstVertex < 0 || !ModeOf(type, mode)) return;
    glDrawArrays(mode, firstVertex, vertices);
}

// Only a buffer that hands out its indices in memory is drawn from: the engine makes no buffer
// object whose data lives on the device.
void OGLRenderer::DrawIndexed(PrimitiveType type, int firstIndex, int primitiveCount) {
    GLenum mode = GL_POINTS;
    const int vertices = VertexCountOf(type, primitiveCount);
    if (!indexBuffer_ || vertices == 0 || firstIndex < 0 || !ModeOf(type, mode)) return;
    // The indices come from the buffer given to SetIndexBuffer, not from SetIndexArray16 or
    // SetIndexArray32. A buffer without index data in memory draws nothing.
    const void* data = indexBuffer_->GetIndexData();
    if (!data) return;
    const bool indices32 = indexBuffer_->HasIndices32();
    const std::size_t indexSize = indices32 ? sizeof(std::uint32_t) : sizeof(std::uint16_t);
    const auto* start = static_cast<const std::uint8_t*>(data) + static_cast<std::size_t>(firstIndex) * indexSize;
    glDrawElements(mode, vertices, indices32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, start);
}

void OGLRenderer::SetVertexBuffer(int stream, const Core::RefPtr<IBuffer>& buffer) {
    if (stream < 0 || stream >= kVertexStreams) return;
    Core::RefPtr<IBuffer>& slot = vertexBuffers_[static_cast<std::size_t>(stream)];
    // The old buffer is unbound before the new one is bound, so its Unbind cannot undo the new
    // binding, and before the assignment, which may drop its last reference. SetIndexBuffer keeps
    // the same order.
    if (slot) slot->Unbind();
    slot = buffer;
    if (slot) slot->Bind();
}

void OGLRenderer::SetIndexBuffer(const Core::RefPtr<IBuffer>& buffer) {
    if (indexBuffer_) indexBuffer_->Unbind();
    indexBuffer_ = buffer;
    if (indexBuffer_) indexBuffer_->Bind();
}

// The rectangle lies in the plane z = 0 and goes through the current matrices. With x1 < x2 and y1
// < y2 its corners run counterclockwise; swapping one pair reverses that, which matters when
// culling is on.
void OGLRenderer::DrawRect(float x1, float y1, float x2, float y2) { glRectf(x1, y1, x2, y2); }

void OGLRenderer::SetLineStipple(bool enabled) {
    lineStipple_ = enabled;
    SetCapability(GL_LINE_STIPPLE, enabled);
}

void OGLRenderer::SetLineStipplePattern(std::uint16_t pattern) {
    lineStipplePattern_ = pattern;
    // OpenGL takes factor and pattern in one call, so each setter sends the other's stored value
    // along. The pattern is read from its lowest bit and each bit is repeated factor times: 0x00FF
    // with factor 2 draws 16 pixels, then leaves out 16.
    glLineStipple(lineStippleFactor_, lineStipplePattern_);
}

void OGLRenderer::SetLineStippleFactor(int factor) {
    lineStippleFactor_ = factor;
    glLineStipple(lineStippleFactor_, lineStipplePattern_);
}

// ---------------------------------------------------------------------------------------------
// Matrices, viewport, projection

void OGLRenderer::LoadModelView() {
    // OpenGL has a single model-view matrix, so view and world are kept apart here and multiplied
    // again whenever either changes. The product is kept for Project and Unproject. Light
    // positions and eye planes sent earlier are not redone.
    modelView_ = view_ * world_;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(modelView_.m);
}

void OGLRenderer::SetWorldMatrix(const Math::Matrix4& matrix) {
    world_ = matrix;
    LoadModelView();
}

void OGLRenderer::SetViewMatrix(const Math::Matrix4& matrix) {
    view_ = matrix;
    LoadModelView();
}

void OGLRenderer::SetProjectionMatrix(const Math::Matrix4& matrix) {
    projection_ = matrix;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection_.m);
}

void OGLRenderer::SetTextureMatrix(int unit, const Math::Matrix4& matrix) {
    if (unit < 0 || unit >= kTextureMatrices) return;
    // Each unit has its own texture matrix, so the unit must be active before the matrix is
    // loaded.
    SelectTextureUnit(unit);
    textureMatrices_[static_cast<std::size_t>(unit)] = matrix;
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(matrix.m);
}

Math::Matrix4 OGLRenderer::GetTextureMatrix(int unit) {
    if (unit < 0 || unit >= kTextureMatrices) return Math::Matrix4();
    return textureMatrices_[static_cast<std::size_t>(unit)];
}

// modelView_ includes the world matrix, so the point is taken in the space of the object being
// drawn. The result is in the picture's pixels, counted from the bottom left, because viewport_ is
// used and not the scaled one: the centre of an 800 by 600 viewport at the origin is (400, 300).
// On failure `out` is left alone.
bool OGLRenderer::Project(Math::Vector3& out, const Math::Vector3& world) {
    GLdouble modelView[16], projection[16];
    MatrixToDoubles(modelView_, modelView);
    MatrixToDoubles(projection_, projection);
    const GLint viewport[4] = {viewport_.x, viewport_.y, viewport_.width, viewport_.height};
    GLdouble x = 0.0, y = 0.0, z = 0.0;
    if (gluProject(world.x, world.y, world.z, modelView, projection, viewport, &x, &y, &z) != GL_TRUE) return false;
    out = Math::Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return true;
}

// The inverse of Project. A window z of 0 lies on the near plane and 1 on the far one, so two
// calls with the same x and y give a ray into the scene. It fails, leaving `out` alone, when the
// matrices have no inverse.
bool OGLRenderer::Unproject(Math::Vector3& out, const Math::Vector3& window) {
    GLdouble modelView[16], projection[16];
    MatrixToDoubles(modelView_, modelView);
    MatrixToDoubles(projection_, projection);
    const GLint viewport[4] = {viewport_.x, viewport_.y, viewport_.width, viewport_.height};
    GLdouble x = 0.0, y = 0.0, z = 0.0;
    if (gluUnProject(window.x, window.y, window.z, modelView, projection, viewport, &x, &y, &z) != GL_TRUE)
        return false;
    out = Math::Vector3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    return true;
}

void OGLRenderer::SetViewport(const Viewport& viewport) {
    // Stored as given, before scaling and even while no pixels are drawn, so that SetPixelsDrawn
    // and ToggleFullScreen can send it again.
    viewport_ = viewport;
    int x = viewport.x, y = viewport.y, width = viewport.width, height = viewport.height;
    // An 800 by 600 picture in a 1920 by 1080 drawable is scaled by 1.8 to 1440 by 1080, leaving a
    // bar of 240 pixels on each side. The full viewport then becomes x 240, y 0, width 1440,
    // height 1080.
    GetPictureFit(displaySettings_).PictureRectToWindow(x, y, width, height);
    // Without pixels every primitive falls on an empty viewport, where the rasteriser drops it.
    if (!pixelsDrawn_) x = y = width = height = 0;
    glViewport(x, y, width, height);
    glDepthRange(viewport.nearDepth, viewport.farDepth);
}

Viewport OGLRenderer::GetViewport() {
    // In the picture's pixels, as it was set, when the window shows the picture scaled.
    if (!pixelsDrawn_ || !GetPictureFit(displaySettings_).IsIdentity()) return viewport_;
    // Picture and window pixels are the same here, so OpenGL can be asked directly. Its answer may
    // differ from what was set, as it limits the viewport's size and clamps the depth range to 0
    // to 1.
    GLint rectangle[4] = {0, 0, 0, 0};
    GLfloat depthRange[2] = {0.0f, 1.0f};
    glGetIntegerv(GL_VIEWPORT, rectangle);
    glGetFloatv(GL_DEPTH_RANGE, depthRange);
    return Viewport(rectangle[0], rectangle[1], rectangle[2], rectangle[3], depthRange[0], depthRange[1]);
}

// ---------------------------------------------------------------------------------------------
// Clears and read-back

void OGLRenderer::ClearColor(const Math::Color& color) {
    // glClear does not look at the viewport, so the empty one set while no pixels are drawn would
    // not hold it back; each clear has to test the flag itself.
    if (!pixelsDrawn_) return;
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

void OGLRenderer::ClearDepth(float depth) {
    if (!pixelsDrawn_) return;
    glClearDepth(depth);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void OGLRenderer::ClearStencil(int stencil) {
    if (!pixelsDrawn_) return;
    glClearStencil(stencil);
    glClear(GL_STENCIL_BUFFER_BIT);
}

void OGLRenderer::Clear(const Math::Color& color, float depth, int stencil) {
    if (!pixelsDrawn_) return;
    glClearColor(color.r, color.g, color.b, color.a);
    glClearDepth(depth);
    glClearStencil(stencil);
    // One call clears the three buffers together. The scissor box and the colour, depth and
    // stencil write masks in force limit what it reaches.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void OGLRenderer::SetPixelsDrawn(bool drawn) {
    // The flag must change before SetViewport runs, since SetViewport reads it to choose between
    // the empty viewport and the real one.
    if (drawn == pixelsDrawn_) return;
    pixelsDrawn_ = drawn;
    SetViewport(viewport_);
}

// The buffer is sized here for the packing set here, so no row can run past it.
void OGLRenderer::ReadPixels(std::vector<std::uint8_t>& buffer) {
    constexpr GLint kRowAlignment = 4;
    const int width = std::max(0, displaySettings_.width);
    const int height = std::max(0, displaySettings_.height);
    // Three bytes per pixel, rounded up to a multiple of 4: a width of 5 needs 15 bytes and takes
    // 16. Whoever reads the buffer has to step by this padded size. The rows come bottom first, as
    // OpenGL delivers them.
    const std::size_t row = (static_cast<std::size_t>(width) * 3u + (kRowAlignment - 1)) / kRowAlignment * kRowAlignment;
    buffer.assign(row * static_cast<std::size_t>(height), 0);
    if (buffer.empty()) return;

    // The pack settings belong to the context and may be in use elsewhere, so they are read here
    // and put back after the copy.
    GLint alignment = 4, rowLength = 0, skipPixels = 0, skipRows = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels);
    glGetIntegerv(GL_PACK_SKIP_ROWS, &skipRows);
    glPixelStorei(GL_PACK_ALIGNMENT, kRowAlignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    // Reads the frame presented last, not the one being drawn in the back buffer.
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, buffer.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
    glPixelStorei(GL_PACK_SKIP_ROWS, skipRows);
}

// ---------------------------------------------------------------------------------------------
// Presentation, the raster overlay, full screen and vertical sync

void OGLRenderer::DrawSurface(const Core::RefPtr<Surface>& surface, int destinationX, int destinationY, int sourceX,
                              int sourceY, int width, int height, bool flipHorizontally, bool flipVertically) {
    // Only queues the picture. It is drawn at the next SwapBuffers, over whatever the frame has
    // drawn by then, and queued pictures go in the order they were added.
    if (!surface) return;
    rasterCommands_.push_back(Core::RefPtr<RasterCommand>(TAV_NEW DrawSurfaceCommand(
        surface, destinationX, destinationY, sourceX, sourceY, width, height, flipHorizontally, flipVertically)));
}

void OGLRenderer::SwapBuffers() {
    // The overlay has to be in the back buffer before the swap shows it. The fence is made after
    // the swap so that it covers the whole frame, and the bars are cleared last, in the buffer the
    // next frame will use.
    ExecuteRasterCommands();
    PAL::Window* window = displaySettings_.window;
    if (window && window->GetHandle()) SDL_GL_SwapWindow(window->GetHandle());
    BoundFramesInFlight();
    ClearBars(*this);
}

namespace {

// Long enough for any frame a driver finishes at all; a wait that runs out gives up on that fence
// rather than hang the game.
constexpr GLuint64 kFrameFenceWaitNs = 2000000000ull;

// Asks without waiting. The status starts as unsignaled, so a query that fails counts as an
// unfinished frame. The caller must have made sure that GetSynciv exists.
bool FenceSignaled(GLsync fence) {
    const GLExtensionEntryPoints& gl = GetGLExtensions();
    GLint status = GL_UNSIGNALED;
    GLsizei length = 0;
    gl.GetSynciv(fence, GL_SYNC_STATUS, 1, &length, &status);
    return status == GL_SIGNALED;
}

}  // namespace

// A swap does not wait for the frame to be drawn on every driver (Mesa's software rasterizer on an
// offscreen surface does not): a game that runs faster than the driver draws, as every unpaced
// run does, would queue each frame's commands and the memory they hold without end. One fence
// per presented frame, and a wait on the oldest once more than kMaxFramesInFlight are unfinished,
// keep that queue short; a paced game finds its earlier frames done and never waits.
void OGLRenderer::BoundFramesInFlight() {
    const GLExtensionEntryPoints& gl = GetGLExtensions();
    // All four entry points are needed. If one is missing no fence is ever made, the list stays
    // empty and the queue is left to the driver.
    if (!gl.FenceSync || !gl.ClientWaitSync || !gl.DeleteSync || !gl.GetSynciv) return;
    // A fence that could not be made is null and is not stored, so that frame is simply not
    // counted.
    if (GLsync fence = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) frameFences_.push_back(fence);
    std::size_t finished = 0;
    while (finished < frameFences_.size()) {
        GLsync oldest = static_cast<GLsync>(frameFences_[finished]);
        // Fences finish in the order they were made, so looking at the oldest is enough. If the
        // limit were 2 and four frames were pending, the loop would wait for the first two, then
        // only ask about the third and stop there if it is unfinished.
        if (frameFences_.size() - finished > kMaxFramesInFlight) {
            // The flush bit sends waiting commands to the driver; without it the fence itself
            // might never be submitted and the wait would run its full time.
            gl.ClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kFrameFenceWaitNs);
        } else if (!FenceSignaled(oldest)) {
            break;
        }
        gl.DeleteSync(oldest);
        ++finished;
    }
    // The finished fences are at the front and already deleted, so they leave the list in one
    // step.
    frameFences_.erase(frameFences_.begin(), frameFences_.begin() + static_cast<std::ptrdiff_t>(finished));
}

std::size_t OGLRenderer::GetFramesInFlight() const {
    const GLExtensionEntryPoints& gl = GetGLExtensions();
    if (!gl.GetSynciv) return 0;
    // Asks about each stored fence without deleting it, so the result can be lower than the length
    // of the list: frames may have finished since the last swap.
    return static_cast<std::size_t>(std::count_if(frameFences_.begin(), frameFences_.end(), [](void* fence) {
        return !FenceSignaled(static_cast<GLsync>(fence));
    }));
}

void OGLRenderer::ReleaseFrameFences() {
    const GLExtensionEntryPoints& gl = GetGLExtensions();
    // Without DeleteSync no fence was ever stored, so clearing the list loses nothing.
    if (gl.DeleteSync)
        for (void* fence : frameFences_) gl.DeleteSync(static_cast<GLsync>(fence));
    frameFences_.clear();
}

void OGLRenderer::ExecuteRasterCommands() {
    if (rasterCommands_.empty()) return;
    // The matrices are pushed and popped instead of loaded anew, so OpenGL returns to what
    // modelView_ and projection_ hold. Only the depth state is changed besides: blending, alpha
    // test and scissor stay as the engine set them and apply to the overlay too.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit becomes one pixel of the viewport, with the origin at the bottom left, so the
    // commands can place surfaces in pixels.
    gluOrtho2D(0.0, viewport_.width, 0.0, viewport_.height);

    DepthBufferState saved;
    // SetDepthBufferState also overwrites the stored copy, so the engine's state has to be saved
    // before the overlay's is set and sent back afterwards.
    GetDepthBufferState(saved);
    DepthBufferState overlay;
    overlay.function = kCompareLess;
    overlay.testEnabled = false;
    overlay.writeEnabled = false;
    SetDepthBufferState(overlay);

    // Taken out first, so that a command cannot change the list it is run from.
    std::vector<Core::RefPtr<RasterCommand>> commands;
    // A command that queues another one adds it to the now empty member list, where it waits for
    // the next swap. The surfaces of this batch are let go when the local list ends.
    commands.swap(rasterCommands_);
    for (const Core::RefPtr<RasterCommand>& command : commands) command->Execute(*this);

    SetDepthBufferState(saved);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void OGLRenderer::DrawSurfaceImmediate(const Surface& surface, int x, int y, int sourceX, int sourceY, int width,
                                       int height, bool flipHorizontally, bool flipVertically) {
    const int surfaceWidth = surface.GetWidth();
    const int surfaceHeight = surface.GetHeight();
    // OpenGL reads straight from the surface's memory, so it must hold four bytes for every pixel:
    // 64 by 64 needs 16384. The product is made in std::size_t so that it does not overflow an
    // int.
    if (surfaceWidth <= 0 || surfaceHeight <= 0 || !surface.GetPixels() ||
        surface.GetPixelBytes() < static_cast<std::size_t>(surfaceWidth) * static_cast<std::size_t>(surfaceHeight) * 4u)
        return;
    int firstColumn = 0, left = 0, columns = 0;
    int firstRow = 0, bottom = 0, rows = 0;
    // Clipping by hand is needed because a raster position outside the view is invalid, and
    // glDrawPixels then draws nothing at all, not even the part that would be visible.
    if (!ClipAxis(x, sourceX, width, surfaceWidth, viewport_.width, flipHorizontally, firstColumn, left, columns)) return;
    if (!ClipAxis(y, sourceY, height, surfaceHeight, viewport_.height, flipVertically, firstRow, bottom, rows)) return;

    GLint alignment = 4, rowLength = 0, skipPixels = 0, skipRows = 0;
    GLfloat zoomX = 1.0f, zoomY = 1.0f;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
    glGetFloatv(GL_ZOOM_X, &zoomX);
    glGetFloatv(GL_ZOOM_Y, &zoomY);

    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The row length is that of the whole surface, so the skips can pick a rectangle out of it. On
    // a surface 64 wide, column 5 of row 2 is pixel 2 * 64 + 5 = 133, at byte 532.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, surfaceWidth);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, firstColumn);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, firstRow);
    // A flipped axis is drawn backwards from the visible rectangle's far edge.
    glPixelZoom(flipHorizontally ? -1.0f : 1.0f, flipVertically ? -1.0f : 1.0f);
    // With a zoom of -1 the pixels grow left or down from the raster position. For left 10 and 20
    // columns the position is 30 and the pixels cover 29 down to 10.
    glRasterPos2i(flipHorizontally ? left + columns : left, flipVertically ? bottom + rows : bottom);
    glDrawPixels(columns, rows, GL_RGBA, GL_UNSIGNED_BYTE, surface.GetPixels());

    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
    glPixelZoom(zoomX, zoomY);
    // The raster position is not saved like the settings above; it is left at the origin.
    glRasterPos2i(0, 0);
}

void OGLRenderer::ToggleFullScreen() {
    PAL::Window* window = displaySettings_.window;
    if (!window || !window->GetHandle()) return;
    const int width = displaySettings_.width;
    const int height = displaySettings_.height;
    if (!displaySettings_.fullScreen) {
        adapter_->SetRequestedMode(DisplayMode(width, height, displaySettings_.colorBits, displaySettings_.refreshRate));
        // Asked before the window is touched, so a refusal needs no undoing beyond setting the
        // swap interval again.
        if (!adapter_->TestDisplayMode()) {
            SetVSync();
            return;
        }
        // Waits until OpenGL has finished the commands already given, so none is still running
        // while the window and the display mode change.
        glFinish();
        // Only the position is saved; the size to return to is the one in displaySettings_.
        window->GetPosition(savedWindowX_, savedWindowY_);
        window->SetVisible(false);
        adapter_->SetFullScreen(true, window);
        if (!adapter_->IsFullScreen()) {
            // The display refused the switch after the test passed: the window comes back as it was.
            window->SetVisible(true);
            SetVSync();
            return;
        }
        window->SetDecorated(false);
        window->SetPosition(0, 0);
        window->SetClientSize(width, height);
        window->SetVisible(true);
        window->SetTopMost(true);
        displaySettings_.fullScreen = true;
        // Comes after the window has its new size, because the fit that decides whether there are
        // bars is measured from the drawable.
        ClearBars(*this);
    } else {
        glFinish();
        // The display returns to the desktop first; the window then gets its frame, size and saved
        // place back on it.
        adapter_->SetFullScreen(false);
        window->SetDecorated(true);
        window->SetClientSize(width, height);
        window->SetPosition(savedWindowX_, savedWindowY_);
        window->SetVisible(true);
        window->SetTopMost(false);
        displaySettings_.fullScreen = false;
    }
    // The engine's viewport and scissor box, in the picture's pixels, go to the new window.
    SetViewport(viewport_);
    // Viewport and scissor box both go through the picture fit, so both have to be sent again once
    // the drawable has changed, in either direction.
    SetScissorState(scissor_);
    SetVSync();
}

// A box opened over a full-screen window stays behind it, and takes the keyboard with it: the
// player sees the game stand still. Before a box, the display goes back to the desktop. Only on
// the thread that draws (a box of another thread leaves the display as it is), and before the
// context exists (a failed call while the renderer is made) without the drawing steps.
void OGLRenderer::GiveDisplayBack() {
    if (std::this_thread::get_id() != drawingThread_) return;
    PAL::Window* window = displaySettings_.window;
    // Both ways out clear the flag, so a second box finds the display already given back and
    // leaves the mode alone.
    if (displaySettings_.fullScreen) {
        if (context_) {
            ToggleFullScreen();
        } else {
            adapter_->SetFullScreen(false);
            displaySettings_.fullScreen = false;
        }
    }
    // A window styled for full screen stays above other windows even when the display refused it.
    if (window && window->IsTopMost()) window->SetTopMost(false);
}

void OGLRenderer::SetVSync(bool enabled) {
    // The wish is stored even where it cannot be carried out, and the version without arguments
    // applies it again after each change of display mode.
    displaySettings_.verticalSync = enabled;
    SetVSync();
}

void OGLRenderer::SetVSync() {
    // Without swap control nothing is called, so a driver that cannot do it is not reported as a
    // failed call.
    if (!capabilities_.swapControl) return;
    PAL::RecordApiCall("SDL_GL_SetSwapInterval", "Renderer::OGLRenderer::SetVSync", __LINE__, kSourceFile);
    // SDL returns 0 on success, so the condition handed over is true when the call failed.
    // RecordApiCall has to come first, so that the check follows the call it describes.
    PAL::CheckApiCall(SDL_GL_SetSwapInterval(displaySettings_.verticalSync ? 1 : 0) != 0);
}

}  // namespace Renderer
