/*
 * Stands in for a drawing device by writing operations to a text log and keeping their values in
 * members, which the matching getters hand back. A call is normally logged first and then checked,
 * so an index out of range shows in the log but changes nothing. DrawRange and Draw log themselves
 * and pass on to DrawElements, which reads the shared position array and primitive type; both must
 * be set before the draw. DrawArrays takes its type as an argument instead. Project and Unproject
 * are really computed, from the remembered matrices and viewport.
 */
#include "renderer/Renderer_FakeRenderer.h"

#include <cstdarg>
#include <cstdio>

namespace Renderer {
namespace {

// The attribute has the compiler check the arguments from the second on against the format string
// in the first, as it does for printf. It sits on a separate declaration because GCC does not
// accept it in this place on a definition.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string Format(const char* format, ...) {
    char buffer[256];
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf writes at most 256 bytes with the closing zero, so a longer line, for instance one
    // with a very long texture path, is cut to 255 characters and does not overrun the buffer.
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    return buffer;
}

// Gives an absent texture the word "null", so the caller has a real string for its %s in either
// case.
std::string TextureName(const Core::RefPtr<ITexture>& texture) {
    return texture ? texture->GetPath().ToStd() : std::string("null");
}

// Vertices per primitive count, as the OpenGL renderer draws them.
int VertexCount(PrimitiveType type, int primitives) {
    // Lists multiply and strips add: 4 triangles take 12 vertices as a list but 6 as a strip or
    // fan, and 4 lines take 8 as a list but 5 as a strip.
    switch (type) {
        case kPrimitivePoints: return primitives;
        case kPrimitiveLines: return 2 * primitives;
        case kPrimitiveLineStrip: return primitives + 1;
        case kPrimitiveTriangles: return 3 * primitives;
        case kPrimitiveTriangleStrip:
        case kPrimitiveTriangleFan: return primitives + 2;
        // Zero marks a type that is not drawn. The types listed above give at least 1 for a single
        // primitive, so DrawElements can use VertexCount(type, 1) == 0 as its test for such a
        // type.
        default: return 0;
    }
}

}  // namespace

// A null path is stored as an empty one. The type and the reload count are not parameters and
// start from the values in the class.
FakeTexture::FakeTexture(const char* texturePath, int textureWidth, int textureHeight, bool hasMipmaps,
                         unsigned int textureHandle)
    : path(texturePath ? texturePath : ""), width(textureWidth), height(textureHeight), handle(textureHandle),
      mipmaps(hasMipmaps) {}

// The OpenGL renderer's initial remembered values: a grey diffuse material, unlike the
// material state's own defaults.
FakeRenderer::FakeRenderer(int width, int height)
    : displaySettings_(width, height, DisplayMode(width, height, 32, 60)),
      viewport_(0, 0, width, height, 0.0f, 1.0f),
      material_(Math::Color(0.2f, 0.2f, 0.2f, 1.0f), Math::Color(0.8f, 0.8f, 0.8f, 1.0f),
                Math::Color(0.0f, 0.0f, 0.0f, 1.0f), Math::Color(0.0f, 0.0f, 0.0f, 1.0f), 0.0f) {
    // The body runs after the members are initialised, so code that finds this renderer through
    // the process-wide pointer meets complete values.
    SetCurrent(this);
}

// Withdraws in the destructor's body, while the members are still alive, so that nobody is led to
// a half destroyed renderer.
FakeRenderer::~FakeRenderer() { ClearCurrent(this); }

void FakeRenderer::Log(const std::string& call) {
    // Switching logging off silences the text alone; the setters still store their values after
    // this call.
    if (logging_) calls_.push_back(call);
}

int FakeRenderer::CountCalls(const std::string& call) const {
    // A parenthesis in the searched text selects comparison of the whole line, otherwise just the
    // operation's name counts.
    const bool exact = call.find('(') != std::string::npos;
    int count = 0;
    for (const std::string& logged : calls_) {
        // With "DrawRange(0,5)" and "DrawRange(0,2)" in the log, "DrawRange" counts 2 and
        // "DrawRange(0,5)" counts 1. The name is compared in full, so "Draw" matches neither. A
        // line without a parenthesis makes find return npos, and substr then yields the whole
        // line.
        if (exact ? logged == call : logged.substr(0, logged.find('(')) == call) ++count;
    }
    return count;
}

// Filters by the prefixes "Get" and "Is". Project, Unproject and ReadPixels return results too,
// but their names begin otherwise and they stay in the list.
std::vector<std::string> FakeRenderer::GetDeviceCalls() const {
    std::vector<std::string> device;
    for (const std::string& logged : calls_)
        if (logged.compare(0, 3, "Get") != 0 && logged.compare(0, 2, "Is") != 0) device.push_back(logged);
    return device;
}

// Makes one setter and getter pair: FogState with fog_ becomes SetFogState and GetFogState, and
// #Name turns the same name into the logged text. Both copy the whole state by assignment, and the
// getter logs as well, so saving states is visible to a test.
#define TAV_FAKE_STATE(Name, Type, member)                      \
    void FakeRenderer::Set##Name(const Type& state) {           \
        Log("Set" #Name);                                       \
        member = state;                                         \
    }                                                           \
    void FakeRenderer::Get##Name(Type& state) {                 \
        Log("Get" #Name);                                       \
        state = member;                                         \
    }

// One entry for each pair of state overrides in the header. A new state kind needs an entry here
// as well as its declarations and member, or the program will not link.
TAV_FAKE_STATE(Material, Material, material_)
TAV_FAKE_STATE(NormalizeNormalsState, NormalizeNormalsState, normalizeNormals_)
TAV_FAKE_STATE(LightingState, LightingState, lighting_)
TAV_FAKE_STATE(TextureUnit7State, TextureUnit7State, unit7_)
TAV_FAKE_STATE(TextureUnit6State, TextureUnit6State, unit6_)
TAV_FAKE_STATE(TextureUnit5State, TextureUnit5State, unit5_)
TAV_FAKE_STATE(TextureUnit4State, TextureUnit4State, unit4_)
TAV_FAKE_STATE(TextureUnit3State, TextureUnit3State, unit3_)
TAV_FAKE_STATE(TextureUnit2State, TextureUnit2State, unit2_)
TAV_FAKE_STATE(TextureUnit1State, TextureUnit1State, unit1_)
TAV_FAKE_STATE(TextureUnit0State, TextureUnit0State, unit0_)
TAV_FAKE_STATE(LineState, LineState, line_)
TAV_FAKE_STATE(PointState, PointState, point_)
TAV_FAKE_STATE(DitheringState, DitheringState, dithering_)
TAV_FAKE_STATE(TriangleOffsetState, TriangleOffsetState, triangleOffset_)
TAV_FAKE_STATE(StencilBufferState, StencilBufferState, stencilBuffer_)
TAV_FAKE_STATE(DepthBufferState, DepthBufferState, depthBuffer_)
TAV_FAKE_STATE(ShadingState, ShadingState, shading_)
TAV_FAKE_STATE(FillingState, FillingState, filling_)
TAV_FAKE_STATE(FogState, FogState, fog_)
TAV_FAKE_STATE(CullingState, CullingState, culling_)
TAV_FAKE_STATE(AlphaTestingState, AlphaTestingState, alphaTesting_)
TAV_FAKE_STATE(AlphaBlendingState, AlphaBlendingState, alphaBlending_)
TAV_FAKE_STATE(ScissorState, ScissorState, scissor_)
TAV_FAKE_STATE(ColorMaskState, ColorMaskState, colorMask_)
#undef TAV_FAKE_STATE

void FakeRenderer::SetTexture(int unit, const Core::RefPtr<ITexture>& texture) {
    // The string returned by TextureName is a temporary that lives until the end of this
    // statement, so its c_str() is still valid while Format reads it.
    Log(Format("SetTexture(%d,%s)", unit, TextureName(texture).c_str()));
    // The range is checked before the cast, since -1 would turn into a huge unsigned index.
    if (unit >= 0 && unit < kTextureUnits) textures_[static_cast<std::size_t>(unit)] = texture;
}

Core::RefPtr<ITexture> FakeRenderer::GetTexture(int unit) {
    Log(Format("GetTexture(%d)", unit));
    // A unit outside the range gives the same empty pointer as a unit that holds no texture, so
    // the result alone does not tell the two apart.
    if (unit < 0 || unit >= kTextureUnits) return Core::RefPtr<ITexture>();
    return textures_[static_cast<std::size_t>(unit)];
}

void FakeRenderer::SetLight(int index, const Core::RefPtr<Light>& light) {
    // A light is logged by its presence alone; to learn which light was set, read it back with
    // GetLight.
    Log(Format("SetLight(%d,%s)", index, light ? "light" : "null"));
    if (index >= 0 && index < kLights) lights_[static_cast<std::size_t>(index)] = light;
}

Core::RefPtr<Light> FakeRenderer::GetLight(int index) {
    Log(Format("GetLight(%d)", index));
    if (index < 0 || index >= kLights) return Core::RefPtr<Light>();
    return lights_[static_cast<std::size_t>(index)];
}

void FakeRenderer::SetTextureGenerationPlane(const Math::Vector4& plane) {
    Log(Format("SetTextureGenerationPlane(%g,%g,%g,%g)", plane.x, plane.y, plane.z, plane.w));
    textureGenerationPlane_ = plane;
}

void FakeRenderer::SetColor(const Math::Color& color) {
    // %g drops trailing zeros, so white logs as "SetColor(1,1,1,1)" and a half as 0.5. Expected
    // texts in tests have to be written in this form.
    Log(Format("SetColor(%g,%g,%g,%g)", color.r, color.g, color.b, color.a));
    color_ = color;
}

Math::Color FakeRenderer::GetColor() {
    Log("GetColor");
    return color_;
}

// Keeps the address and not the numbers. An expectation on the log must allow for the two forms,
// although CountCalls("SetVertexArray") counts both.
void FakeRenderer::SetVertexArray(const float* positions) {
    Log(positions ? "SetVertexArray" : "SetVertexArray(null)");
    vertexArray_ = positions;
}

void FakeRenderer::SetNormalArray(const float* normals) {
    Log(normals ? "SetNormalArray" : "SetNormalArray(null)");
    normalArray_ = normals;
}

void FakeRenderer::SetColorArray(const float* colors) {
    Log(colors ? "SetColorArray" : "SetColorArray(null)");
    colorArray_ = colors;
}

void FakeRenderer::SetSecondaryColorArray(const float* colors) {
    Log(colors ? "SetSecondaryColorArray" : "SetSecondaryColorArray(null)");
    secondaryColorArray_ = colors;
}

void FakeRenderer::SetTextureCoordinateArray(int unit, const float* coordinates) {
    Log(Format("SetTextureCoordinateArray(%d,%s)", unit, coordinates ? "set" : "null"));
    // One pointer serves all units, so the accessor returns the array of the latest call,
    // whichever unit it named; the unit itself can be read from the log.
    textureCoordinateArray_ = coordinates;
}

void FakeRenderer::SetIndexArray32(const std::uint32_t* indices) {
    Log(indices ? "SetIndexArray32" : "SetIndexArray32(null)");
    indexArray32_ = indices;
    // Setting either index width drops the other, so at most one of the two pointers is non-null
    // at a time. Passing null to either setter leaves both null.
    indexArray16_ = nullptr;
}

void FakeRenderer::SetIndexArray16(const std::uint16_t* indices) {
    Log(indices ? "SetIndexArray16" : "SetIndexArray16(null)");
    indexArray16_ = indices;
    indexArray32_ = nullptr;
}

void FakeRenderer::SetPrimitiveType(PrimitiveType type) {
    Log(Format("SetPrimitiveType(%d)", static_cast<int>(type)));
    primitiveType_ = type;
}

PrimitiveType FakeRenderer::GetPrimitiveType() {
    Log("GetPrimitiveType");
    return primitiveType_;
}

void FakeRenderer::DrawElements(int first, int count) {
    // A draw that fails one of these conditions leaves no "Elements" line, which is how a test
    // tells a request from a draw that would reach the device.
    if (!vertexArray_ || count <= 0 || VertexCount(primitiveType_, 1) == 0) return;
    Log(Format("Elements(%d,%d,%d)", static_cast<int>(primitiveType_), first, count));
}

void FakeRenderer::DrawRange(int first, int last) {
    Log(Format("DrawRange(%d,%d)", first, last));
    // The last element is included: DrawRange(0,5) draws 6 elements from 0. A range such as (3,2)
    // gives a count of 0 and leaves just its own line in the log.
    DrawElements(first, last - first + 1);
}

void FakeRenderer::Draw(int count) {
    Log(Format("Draw(%d)", count));
    // The count is in elements and not in primitives, unlike that of DrawArrays.
    DrawElements(0, count);
}

void FakeRenderer::DrawArrays(PrimitiveType type, int firstVertex, int primitiveCount) {
    Log(Format("DrawArrays(%d,%d,%d)", static_cast<int>(type), firstVertex, primitiveCount));
    // Uses the type passed in and leaves the remembered primitive type as it was. Two triangles
    // from vertex 0 become "Elements(type,0,6)", with the type as its number.
    const int vertices = VertexCount(type, primitiveCount);
    if (vertexArray_ && vertices > 0)
        Log(Format("Elements(%d,%d,%d)", static_cast<int>(type), firstVertex, vertices));
}

void FakeRenderer::DrawIndexed(PrimitiveType type, int firstIndex, int primitiveCount) {
    // Adds its own line and no "Elements" line, and does not look at the index or vertex buffers.
    Log(Format("DrawIndexed(%d,%d,%d)", static_cast<int>(type), firstIndex, primitiveCount));
}

void FakeRenderer::SetVertexBuffer(int stream, const Core::RefPtr<IBuffer>& buffer) {
    Log(Format("SetVertexBuffer(%d,%s)", stream, buffer ? "buffer" : "null"));
    if (stream >= 0 && stream < kVertexStreams) vertexBuffers_[static_cast<std::size_t>(stream)] = buffer;
}

void FakeRenderer::SetIndexBuffer(const Core::RefPtr<IBuffer>& buffer) {
    Log(buffer ? "SetIndexBuffer(buffer)" : "SetIndexBuffer(null)");
    indexBuffer_ = buffer;
}

void FakeRenderer::DrawSurface(const Core::RefPtr<Surface>& surface, int destinationX, int destinationY, int sourceX,
                               int sourceY, int width, int height, bool flipHorizontally, bool flipVertically) {
    Log(Format("DrawSurface(%d,%d,%d,%d,%d,%d,%d,%d)", destinationX, destinationY, sourceX, sourceY, width, height,
               flipHorizontally ? 1 : 0, flipVertically ? 1 : 0));
    // The reference keeps the surface alive until the next SwapBuffers, even if the caller drops
    // it. The logged line does not name the surface, so the queue's size is what shows whether one
    // was passed.
    if (surface) queuedSurfaces_.push_back(surface);
}

void FakeRenderer::DrawRect(float x1, float y1, float x2, float y2) {
    Log(Format("DrawRect(%g,%g,%g,%g)", x1, y1, x2, y2));
}

void FakeRenderer::SetLineStipple(bool enabled) {
    Log(Format("SetLineStipple(%d)", enabled ? 1 : 0));
    lineStipple_ = enabled;
}

bool FakeRenderer::IsLineStipple() {
    Log("IsLineStipple");
    return lineStipple_;
}

void FakeRenderer::SetLineStipplePattern(std::uint16_t pattern) {
    // Writes four hexadecimal digits with leading zeros, so a pattern of 0xFF logs as 0x00FF. The
    // cast supplies the unsigned argument that %X expects, since a 16 bit value would otherwise be
    // promoted to int.
    Log(Format("SetLineStipplePattern(0x%04X)", static_cast<unsigned>(pattern)));
    lineStipplePattern_ = pattern;
}

std::uint16_t FakeRenderer::GetLineStipplePattern() {
    Log("GetLineStipplePattern");
    return lineStipplePattern_;
}

void FakeRenderer::SetLineStippleFactor(int factor) {
    Log(Format("SetLineStippleFactor(%d)", factor));
    lineStippleFactor_ = factor;
}

int FakeRenderer::GetLineStippleFactor() {
    Log("GetLineStippleFactor");
    return lineStippleFactor_;
}

void FakeRenderer::SwapBuffers() {
    Log("SwapBuffers");
    // Gives up the surfaces gathered since the last swap, so their reference counts fall here.
    queuedSurfaces_.clear();
    ++swapCount_;
}

void FakeRenderer::SetViewport(const Viewport& viewport) {
    Log(Format("SetViewport(%d,%d,%d,%d,%g,%g)", viewport.x, viewport.y, viewport.width, viewport.height,
               viewport.nearDepth, viewport.farDepth));
    viewport_ = viewport;
}

Viewport FakeRenderer::GetViewport() {
    Log("GetViewport");
    return viewport_;
}

void FakeRenderer::SetWorldMatrix(const Math::Matrix4& matrix) {
    // The matrix setters log no numbers; a test compares the values through the getters.
    Log("SetWorldMatrix");
    world_ = matrix;
}

Math::Matrix4 FakeRenderer::GetWorldMatrix() {
    Log("GetWorldMatrix");
    return world_;
}

void FakeRenderer::SetViewMatrix(const Math::Matrix4& matrix) {
    Log("SetViewMatrix");
    view_ = matrix;
}

Math::Matrix4 FakeRenderer::GetViewMatrix() {
    Log("GetViewMatrix");
    return view_;
}

void FakeRenderer::SetProjectionMatrix(const Math::Matrix4& matrix) {
    Log("SetProjectionMatrix");
    projection_ = matrix;
}

Math::Matrix4 FakeRenderer::GetProjectionMatrix() {
    Log("GetProjectionMatrix");
    return projection_;
}

void FakeRenderer::SetTextureMatrix(int unit, const Math::Matrix4& matrix) {
    Log(Format("SetTextureMatrix(%d)", unit));
    if (unit >= 0 && unit < kTextureMatrices) textureMatrices_[static_cast<std::size_t>(unit)] = matrix;
}

Math::Matrix4 FakeRenderer::GetTextureMatrix(int unit) {
    Log(Format("GetTextureMatrix(%d)", unit));
    // Answers a default-constructed matrix for a unit out of range, without touching the array.
    if (unit < 0 || unit >= kTextureMatrices) return Math::Matrix4();
    return textureMatrices_[static_cast<std::size_t>(unit)];
}

// The mappings of gluProject and gluUnProject on the remembered matrices and viewport.
bool FakeRenderer::Project(Math::Vector3& out, const Math::Vector3& world) {
    Log("Project");
    // The world matrix stands on the right because it acts on the point first, then the view, then
    // the projection.
    const Math::Matrix4 modelView = view_ * world_;
    Math::Vector4 eye, clip;
    Math::TransformVector4(eye, modelView, Math::Vector4(world.x, world.y, world.z, 1.0f));
    Math::TransformVector4(clip, projection_, eye);
    // Dividing by a w of zero has no meaning. The function then answers false and leaves out
    // untouched.
    if (clip.w == 0.0f) return false;
    const float x = clip.x / clip.w, y = clip.y / clip.w, z = clip.z / clip.w;
    // Maps -1..1 onto the viewport: at 1280 by 768 from the origin, a normalised point (0,0,0)
    // lands at (640,384,0.5), and x = -1 at the left edge 0. The viewport's near and far depth
    // play no part, so depth runs over 0..1.
    out = Math::Vector3(viewport_.x + viewport_.width * (x * 0.5f + 0.5f),
                        viewport_.y + viewport_.height * (y * 0.5f + 0.5f), z * 0.5f + 0.5f);
    return true;
}

bool FakeRenderer::Unproject(Math::Vector3& out, const Math::Vector3& window) {
    Log("Unproject");
    // The width and height are divisors below, so an empty viewport is turned away first.
    if (viewport_.width == 0 || viewport_.height == 0) return false;
    Math::Matrix4 inverse;
    if (!Math::Matrix4::Inverse(inverse, projection_ * (view_ * world_))) return false;
    // Undoes the viewport step of Project: window x 640 in a width of 1280 gives 640 / 1280 * 2 -
    // 1 = 0, and depth 0.5 gives 0 as well.
    const Math::Vector4 normalized((window.x - viewport_.x) / viewport_.width * 2.0f - 1.0f,
                                   (window.y - viewport_.y) / viewport_.height * 2.0f - 1.0f, window.z * 2.0f - 1.0f,
                                   1.0f);
    Math::Vector4 result;
    Math::TransformVector4(result, inverse, normalized);
    if (result.w == 0.0f) return false;
    out = Math::Vector3(result.x / result.w, result.y / result.w, result.z / result.w);
    return true;
}

void FakeRenderer::ClearColor(const Math::Color& color) {
    Log(Format("ClearColor(%g,%g,%g,%g)", color.r, color.g, color.b, color.a));
    clearColor_ = color;
}

// The depth and stencil clear values are logged but not remembered; the colour is the one clear
// value that can be read back.
void FakeRenderer::ClearDepth(float depth) { Log(Format("ClearDepth(%g)", depth)); }

void FakeRenderer::ClearStencil(int stencil) { Log(Format("ClearStencil(%d)", stencil)); }

void FakeRenderer::Clear(const Math::Color& color, float depth, int stencil) {
    Log(Format("Clear(%g,%g,%g,%g,%g,%d)", color.r, color.g, color.b, color.a, depth, stencil));
    clearColor_ = color;
}

void FakeRenderer::ReadPixels(std::vector<std::uint8_t>& buffer) {
    Log("ReadPixels");
    // Negative sizes become 0 before the cast, which would otherwise turn them into huge unsigned
    // numbers.
    const int width = displaySettings_.width > 0 ? displaySettings_.width : 0;
    const int height = displaySettings_.height > 0 ? displaySettings_.height : 0;
    // Rounds each row of 3-byte pixels up to a multiple of 4: width 5 needs 15 bytes and gets 16,
    // while width 1280 needs 3840 and stays so.
    const std::size_t row = (static_cast<std::size_t>(width) * 3u + 3u) / 4u * 4u;
    buffer.assign(row * static_cast<std::size_t>(height), 0);
}

void FakeRenderer::SetDisplaySettings(const DisplaySettings& settings) {
    Log("SetDisplaySettings");
    // Replaces the whole settings, including the flags behind ToggleFullScreen and IsVSync. The
    // viewport is not adjusted to a new size.
    displaySettings_ = settings;
}

DisplaySettings FakeRenderer::GetDisplaySettings() {
    Log("GetDisplaySettings");
    return displaySettings_;
}

RendererInfo FakeRenderer::GetInfo() {
    Log("GetInfo");
    return RendererInfo();
}

void FakeRenderer::ToggleFullScreen() {
    Log("ToggleFullScreen");
    displaySettings_.fullScreen = !displaySettings_.fullScreen;
}

void FakeRenderer::SetVSync(bool enabled) {
    Log(Format("SetVSync(%d)", enabled ? 1 : 0));
    // The flag lives in the display settings, so GetDisplaySettings shows the change as well.
    displaySettings_.verticalSync = enabled;
}

bool FakeRenderer::IsVSync() {
    Log("IsVSync");
    return displaySettings_.verticalSync;
}

}  // namespace Renderer
