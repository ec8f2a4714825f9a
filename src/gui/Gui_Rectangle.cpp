/*
 * Provides the rectangle arithmetic behind GUI drawing: intersecting, clipping with texture
 * coordinates, and slicing a skin into nine pieces. Positions are measured from the bottom left,
 * with y growing upwards, and texture corners run bottom left, bottom right, top right, top left
 * throughout. The record functions write plain runs of floats and, on reading, change their target
 * only when the whole run was read. The rest carries rectangles and size tables to and from Lua,
 * where setters work on the script's own object and Intersect answers with a new one.
 */
#include "gui/Gui_Rectangle.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "gui/Gui_ScriptFaces.h"
#include "renderer/Renderer_IRenderer.h"
#include "script/Lua_Converters.h"
#include "script/Lua_ScriptEngine.h"

namespace GUI {

// ---------------------------------------------------------------------------------------------
// Rectangles

void NRectangle::Save(Core::File& file) const { WriteRectangle(file, *this); }

// Reads into a temporary, so a failed read leaves this rectangle unchanged.
bool NRectangle::Load(Core::File& file) {
    NRectangle read;
    if (ReadRectangle(file, read).Fail()) return false;
    *this = read;
    return true;
}

// The default corners cover the whole texture, with (0, 0) at the bottom left and (1, 1) at the
// top right.
TRectangle::TRectangle(float xValue, float yValue, float widthValue, float heightValue)
    : NRectangle(xValue, yValue, widthValue, heightValue),
      corners{Math::Vector2D(0.0f, 0.0f), Math::Vector2D(1.0f, 0.0f), Math::Vector2D(1.0f, 1.0f), Math::Vector2D(0.0f, 1.0f)} {}

// Takes over position and size only; the texture corners start again at the whole texture.
TRectangle::TRectangle(const NRectangle& rectangle)
    : TRectangle(rectangle.x, rectangle.y, rectangle.width, rectangle.height) {}

// An index outside the four corners is ignored here, and the getter answers it with a default
// vector.
void TRectangle::SetTextureCorner(int index, const Math::Vector2D& uv) {
    if (index >= 0 && index < kCorners) corners[index] = uv;
}

Math::Vector2D TRectangle::GetTextureCorner(int index) const {
    return index >= 0 && index < kCorners ? corners[index] : Math::Vector2D();
}

void TRectangle::Save(Core::File& file) const { WriteTRectangle(file, *this); }

bool TRectangle::Load(Core::File& file) {
    TRectangle read;
    if (ReadTRectangle(file, read).Fail()) return false;
    *this = read;
    return true;
}

// Takes the larger of the near edges and the smaller of the far ones: (0, 0, 10, 10) and (6, 4,
// 10, 10) give (6, 4, 4, 6). `out` is written even when the answer is false and may then have a
// negative size. It must not be the same object as `a` or `b`, because their x and y are read
// again after out.x and out.y are set.
bool IntersectRectangles(NRectangle& out, const NRectangle& a, const NRectangle& b) {
    out.x = std::max(a.x, b.x);
    out.y = std::max(a.y, b.y);
    out.width = std::min(a.x + a.width, b.x + b.width) - out.x;
    out.height = std::min(a.y + a.height, b.y + b.height) - out.y;
    return out.IsValid();
}

// For callers that want a rectangle in any case: the negative sizes a failed intersection leaves
// behind are replaced by a default rectangle.
NRectangle CutOrZero(const NRectangle& r, const NRectangle& region) {
    NRectangle cut;
    return IntersectRectangles(cut, r, region) ? cut : NRectangle();
}

// Asks the renderer on each call, so a change of display size shows at once; without a renderer
// the answer is a default rectangle.
NRectangle ScreenRectangle() {
    const Core::RefPtr<Renderer::IRenderer> renderer = Renderer::IRenderer::Get();
    if (!renderer) return NRectangle();
    const Renderer::DisplaySettings display = renderer->GetDisplaySettings();
    return NRectangle(0.0f, 0.0f, static_cast<float>(display.width), static_cast<float>(display.height));
}

// Cuts a textured rectangle and moves its texture corners by the same fractions, so the visible
// part keeps its scale. A source of (0, 0, 100, 50) clipped to (25, 0, 50, 50) loses a quarter on
// the left and on the right, so u runs from 0.25 to 0.75 instead of 0 to 1. `out` is untouched
// when nothing overlaps.
bool ClipTRectangle(TRectangle& out, const TRectangle& source, const NRectangle& clip) {
    NRectangle inner;
    if (!IntersectRectangles(inner, source, clip)) return false;
    const Math::Vector2D* c = source.corners;
    // The spans are signed, so mirrored textures work too: with u from 1 to 0, a quarter cut on
    // the left gives 0.75. They are measured on the bottom and left edges only, which assumes
    // corners that form an upright rectangle.
    const float du = c[1].x - c[0].x;
    const float dv = c[3].y - c[0].y;
    const float left = (inner.x - source.x) / source.width;
    const float bottom = (inner.y - source.y) / source.height;
    const float right = ((source.x + source.width) - (inner.x + inner.width)) / source.width;
    const float top = ((source.y + source.height) - (inner.y + inner.height)) / source.height;
    TRectangle cut(inner);
    cut.corners[0] = Math::Vector2D(c[0].x + left * du, c[0].y + bottom * dv);
    cut.corners[1] = Math::Vector2D(c[1].x - right * du, c[1].y + bottom * dv);
    cut.corners[2] = Math::Vector2D(c[2].x - right * du, c[2].y - top * dv);
    cut.corners[3] = Math::Vector2D(c[3].x + left * du, c[3].y - top * dv);
    // Assigned last from a local, so `out` may be the source itself.
    out = cut;
    return true;
}

// Turns pixel edges into texture coordinates for nine pieces. Values 0 and 1 are the skin's origin
// in the texture; the others count from that origin: 4 and 5 are the inner cuts across, 6 and 7
// the inner cuts upwards, 2 and 3 the far edges. For a texture 64 wide with origin 32, cuts 8 and
// 24 and far edge 32, u becomes 0.5, 0.625, 0.875 and 1. Both texture sizes must be non-zero.
void NineSliceTexCoords(float textureWidth, float textureHeight, const SkinEdges& edges,
                        Math::Vector2D (&out)[9][TRectangle::kCorners]) {
    const float* e = edges.values;
    const float u[4] = {0.0f, e[4] / textureWidth, e[5] / textureWidth, e[2] / textureWidth};
    const float v[4] = {0.0f, e[6] / textureHeight, e[7] / textureHeight, e[3] / textureHeight};
    const float originU = e[0] / textureWidth, originV = e[1] / textureHeight;
    // Pieces run top row first; within a row, left to right.
    for (int piece = 0; piece < 9; ++piece) {
        // Rows of v count from the bottom while pieces count from the top, hence the 2 minus:
        // piece 0 is column 0, row 2 (top left), piece 4 the centre, and piece 8 column 2, row 0
        // (bottom right).
        const int column = piece % 3, row = 2 - piece / 3;
        const float u0 = u[column] + originU, u1 = u[column + 1] + originU;
        const float v0 = v[row] + originV, v1 = v[row + 1] + originV;
        out[piece][0] = Math::Vector2D(u0, v0);
        out[piece][1] = Math::Vector2D(u1, v0);
        out[piece][2] = Math::Vector2D(u1, v1);
        out[piece][3] = Math::Vector2D(u0, v1);
    }
}

// ---------------------------------------------------------------------------------------------
// Records

Core::File& WriteRectangle(Core::File& file, const NRectangle& r) {
    file.WriteF32(r.x);
    file.WriteF32(r.y);
    file.WriteF32(r.width);
    file.WriteF32(r.height);
    return file;
}

Core::File& ReadRectangle(Core::File& file, NRectangle& r) {
    float values[4] = {};
    // All four are read before the one check, so `r` is replaced as a whole or not at all.
    for (float& value : values) file.ReadF32(value);
    if (!file.Fail()) r = NRectangle(values[0], values[1], values[2], values[3]);
    return file;
}

// Twelve floats in all: the rectangle's four, then u and v for each corner in index order.
Core::File& WriteTRectangle(Core::File& file, const TRectangle& r) {
    WriteRectangle(file, r);
    for (const Math::Vector2D& corner : r.corners) {
        file.WriteF32(corner.x);
        file.WriteF32(corner.y);
    }
    return file;
}

Core::File& ReadTRectangle(Core::File& file, TRectangle& r) {
    NRectangle rectangle;
    // The result is not tested here; a failure is picked up by the check after the corners.
    ReadRectangle(file, rectangle);
    float uv[2 * TRectangle::kCorners] = {};
    for (float& value : uv) file.ReadF32(value);
    if (file.Fail()) return file;
    TRectangle read(rectangle);
    // Undoes the pairing of the writer: corner 2, for example, comes from uv[4] and uv[5].
    for (int i = 0; i < TRectangle::kCorners; ++i) read.corners[i] = Math::Vector2D(uv[2 * i], uv[2 * i + 1]);
    r = read;
    return file;
}

// The values go out in array order, the same order NineSliceTexCoords indexes them by, so
// rearranging the array would change the meaning of saved records.
Core::File& WriteSkinEdges(Core::File& file, const SkinEdges& edges) {
    for (float value : edges.values) file.WriteF32(value);
    return file;
}

Core::File& ReadSkinEdges(Core::File& file, SkinEdges& edges) {
    SkinEdges read;
    for (float& value : read.values) file.ReadF32(value);
    if (!file.Fail()) edges = read;
    return file;
}

// ---------------------------------------------------------------------------------------------
// Script methods. Setters ignore a call without arguments.

namespace {

bool HasArguments(lua_State* L, int count) { return lua_gettop(L) >= count; }

float ArgNumber(lua_State* L, int index) {
    // lua_isnumber also accepts strings that convert to a number, so "12" passes as 12.
    if (!lua_isnumber(L, index)) LuaArgTypeError(L, index, "number");
    return static_cast<float>(lua_tonumber(L, index));
}

// Returns 1, the number of results, so a getter can return this call directly.
int PushNumber(lua_State* L, float value) {
    lua_pushnumber(L, value);
    return 1;
}

}  // namespace

int NRectangleScript::LuaZeroize(NRectangle& self, lua_State*) {
    *(&self) = NRectangle();
    return 0;
}

int NRectangleScript::LuaSetPosition(NRectangle& self, lua_State* L) {
    if (HasArguments(L, 1)) self.SetPosition(LuaToPoint2D(L, 1));
    return 0;
}

int NRectangleScript::LuaGetPosition(NRectangle& self, lua_State* L) {
    LuaPushPoint2D(L, self.x, self.y);
    return 1;
}

int NRectangleScript::LuaSetSize(NRectangle& self, lua_State* L) {
    if (!HasArguments(L, 1)) return 0;
    // LuaToSize answers 0 for what it cannot read, so a table without Height sets the height to 0,
    // and an argument that is no table sets both to 0.
    const Math::Vector2D size = LuaToSize(L, 1);
    self.width = size.x;
    self.height = size.y;
    return 0;
}

int NRectangleScript::LuaGetSize(NRectangle& self, lua_State* L) {
    LuaPushSize(L, self.width, self.height);
    return 1;
}

int NRectangleScript::LuaSetLeft(NRectangle& self, lua_State* L) {
    // Moves the whole rectangle: the width stays, so the right edge moves along. The bottom setter
    // does the same with y and the height.
    if (HasArguments(L, 1)) self.x = ArgNumber(L, 1);
    return 0;
}

int NRectangleScript::LuaGetLeft(NRectangle& self, lua_State* L) { return PushNumber(L, self.x); }

int NRectangleScript::LuaSetBottom(NRectangle& self, lua_State* L) {
    if (HasArguments(L, 1)) self.y = ArgNumber(L, 1);
    return 0;
}

int NRectangleScript::LuaGetBottom(NRectangle& self, lua_State* L) { return PushNumber(L, self.y); }

int NRectangleScript::LuaSetWidth(NRectangle& self, lua_State* L) {
    if (HasArguments(L, 1)) self.width = ArgNumber(L, 1);
    return 0;
}

int NRectangleScript::LuaGetWidth(NRectangle& self, lua_State* L) { return PushNumber(L, self.width); }

int NRectangleScript::LuaSetHeight(NRectangle& self, lua_State* L) {
    if (HasArguments(L, 1)) self.height = ArgNumber(L, 1);
    return 0;
}

int NRectangleScript::LuaGetHeight(NRectangle& self, lua_State* L) { return PushNumber(L, self.height); }
int NRectangleScript::LuaGetRight(NRectangle& self, lua_State* L) { return PushNumber(L, self.GetRight()); }
int NRectangleScript::LuaGetTop(NRectangle& self, lua_State* L) { return PushNumber(L, self.GetTop()); }

int NRectangleScript::LuaIsInside(NRectangle& self, lua_State* L) {
    // With too few arguments the script gets no result at all, rather than false.
    if (!HasArguments(L, 2)) return 0;
    lua_pushboolean(L, self.IsInside(ArgNumber(L, 1), ArgNumber(L, 2)) ? 1 : 0);
    return 1;
}

int NRectangleScript::LuaIsValid(NRectangle& self, lua_State* L) {
    lua_pushboolean(L, self.IsValid() ? 1 : 0);
    return 1;
}

int NRectangleScript::LuaTranslate(NRectangle& self, lua_State* L) {
    if (!HasArguments(L, 2)) return 0;
    // Both numbers are read before either is added, so a wrong second argument is met while x is
    // still unchanged.
    const float dx = ArgNumber(L, 1), dy = ArgNumber(L, 2);
    self.x += dx;
    self.y += dy;
    return 0;
}

// The rectangle it is called on plays no part; both operands are arguments. The answer of
// IntersectRectangles is dropped, so a script has to ask IsValid of the result: (0, 0, 10, 10) and
// (20, 0, 10, 10) give x 20 and width -10.
int NRectangleScript::LuaIntersect(NRectangle&, lua_State* L) {
    if (!HasArguments(L, 2)) return 0;
    const NRectangle& a = *LuaBinding<NRectangle>::Check(L, 1);
    const NRectangle& b = *LuaBinding<NRectangle>::Check(L, 2);
    NRectangle result;
    IntersectRectangles(result, a, b);
    return LuaBinding<NRectangle>::Push(L, result);
}

}  // namespace GUI

Math::Vector2D LuaToSize(lua_State* L, int index) {
    // A relative index is made absolute so that it keeps its meaning while fields are pushed: -1
    // with three values on the stack becomes 3. Pseudo-indices, at or below LUA_REGISTRYINDEX, are
    // left alone.
    if (index < 0 && index > LUA_REGISTRYINDEX) index = lua_gettop(L) + index + 1;
    if (!lua_istable(L, index)) return Math::Vector2D();
    float values[2] = {};
    const char* fields[2] = {"Width", "Height"};
    for (int i = 0; i < 2; ++i) {
        lua_getfield(L, index, fields[i]);
        // A field that is missing or not a number keeps the 0 it started with; the pop balances
        // the stack either way.
        if (lua_isnumber(L, -1)) values[i] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    return Math::Vector2D(values[0], values[1]);
}

// Returns the stack index of the table, not a count of results, so a script method calling this
// returns its own 1. Each raw set pops its key and value, which leaves the table in place.
int LuaPushSize(lua_State* L, float width, float height) {
    const int table = LuaPushConstructed(L, "CreateSize");
    // Raw sets: a table made by a script cannot turn the assignment into a Lua error.
    lua_pushstring(L, "Width");
    lua_pushnumber(L, width);
    lua_rawset(L, table);
    lua_pushstring(L, "Height");
    lua_pushnumber(L, height);
    lua_rawset(L, table);
    return table;
}

template <>
GUI::NRectangle* LuaConstruct<GUI::NRectangle>(lua_State* L) {
    // Fewer than four arguments give a default rectangle, even when some were passed; those beyond
    // the fourth are ignored.
    if (lua_gettop(L) < 4) return new GUI::NRectangle();
    float values[4];
    // The arguments are checked before the object is allocated, so one of the wrong type leaves no
    // rectangle behind.
    for (int i = 0; i < 4; ++i) {
        if (!lua_isnumber(L, i + 1)) LuaArgTypeError(L, i + 1, "number");
        values[i] = static_cast<float>(lua_tonumber(L, i + 1));
    }
    return new GUI::NRectangle(values[0], values[1], values[2], values[3]);
}

template <>
const char* const LuaBinding<GUI::NRectangle>::className = "NRectangle";
// These are the names scripts call. The first keeps its Lua prefix there, unlike the others, so
// renaming it would break scripts that use it.
template <>
const MethodRecord<GUI::NRectangle> LuaBinding<GUI::NRectangle>::methods[] = {
    {"LuaZeroize", &GUI::NRectangleScript::LuaZeroize},
    {"SetPosition", &GUI::NRectangleScript::LuaSetPosition},
    {"GetPosition", &GUI::NRectangleScript::LuaGetPosition},
    {"SetSize", &GUI::NRectangleScript::LuaSetSize},
    {"GetSize", &GUI::NRectangleScript::LuaGetSize},
    {"SetLeft", &GUI::NRectangleScript::LuaSetLeft},
    {"GetLeft", &GUI::NRectangleScript::LuaGetLeft},
    {"SetBottom", &GUI::NRectangleScript::LuaSetBottom},
    {"GetBottom", &GUI::NRectangleScript::LuaGetBottom},
    {"SetWidth", &GUI::NRectangleScript::LuaSetWidth},
    {"GetWidth", &GUI::NRectangleScript::LuaGetWidth},
    {"SetHeight", &GUI::NRectangleScript::LuaSetHeight},
    {"GetHeight", &GUI::NRectangleScript::LuaGetHeight},
    {"GetRight", &GUI::NRectangleScript::LuaGetRight},
    {"GetTop", &GUI::NRectangleScript::LuaGetTop},
    {"IsInside", &GUI::NRectangleScript::LuaIsInside},
    {"IsValid", &GUI::NRectangleScript::LuaIsValid},
    {"Translate", &GUI::NRectangleScript::LuaTranslate},
    {"Intersect", &GUI::NRectangleScript::LuaIntersect},
    {nullptr, nullptr},
};

// The explicit instantiation has to follow the specialisations above, since a member must be
// specialised before the class template is instantiated with it.
template class LuaBinding<GUI::NRectangle>;
