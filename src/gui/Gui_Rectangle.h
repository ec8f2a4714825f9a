#pragma once
// The GUI's two rectangles. GUI coordinates have y up: a rectangle's position is its bottom-left
// corner and its top edge is y + height. A TRectangle also carries the texture coordinates of its
// four corners (bottom-left, bottom-right, top-right, top-left): every textured quad the GUI draws
// is one. Both are plain values.
//
// Also here: the nine-slice texture layout of a skin state, the size tables scripts see
// ({Width, Height}), and the script class "NRectangle".
#include "core/Core_File.h"
#include "math/Math_Vector2D.h"
#include "script/Lua_Binding.h"

namespace GUI {

class NRectangle {
    friend struct NRectangleScript;   // its script methods
public:
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    NRectangle() = default;
    NRectangle(float xValue, float yValue, float widthValue, float heightValue)
        : x(xValue), y(yValue), width(widthValue), height(heightValue) {}

    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetWidth() const { return width; }
    float GetHeight() const { return height; }
    float GetRight() const { return x + width; }
    float GetTop() const { return y + height; }
    void SetX(float value) { x = value; }
    void SetY(float value) { y = value; }
    void SetWidth(float value) { width = value; }
    void SetHeight(float value) { height = value; }
    Math::Vector2D GetPosition() const { return Math::Vector2D(x, y); }
    void SetPosition(const Math::Vector2D& p) {
        x = p.x;
        y = p.y;
    }

    // Exact float comparison of the four values.
    bool operator!=(const NRectangle& other) const {
        return x != other.x || y != other.y || width != other.width || height != other.height;
    }
    bool operator==(const NRectangle& other) const { return !(*this != other); }

    // All four edges count as inside.
    bool IsInside(float px, float py) const { return x <= px && px <= x + width && y <= py && py <= y + height; }
    // At least one pixel each way (NaN is not valid).
    bool IsValid() const { return width >= 1.0f && height >= 1.0f; }

    // The 16-byte record: x, y, width, height. Load is all or nothing.
    void Save(Core::File& file) const;
    bool Load(Core::File& file);

    // Script methods.
};

class TRectangle : public NRectangle {
public:
    static constexpr int kCorners = 4;

    // The whole texture: (0, 0), (1, 0), (1, 1), (0, 1).
    TRectangle() : TRectangle(0.0f, 0.0f, 0.0f, 0.0f) {}
    TRectangle(float xValue, float yValue, float widthValue, float heightValue);
    explicit TRectangle(const NRectangle& rectangle);

    // Corner 0 to 3; other indices are ignored (set) or give (0, 0) (get).
    void SetTextureCorner(int index, const Math::Vector2D& uv);
    Math::Vector2D GetTextureCorner(int index) const;

    // The 48-byte record: the rectangle, then u and v of corners 0 to 3. Load is all or nothing.
    void Save(Core::File& file) const;
    bool Load(Core::File& file);

    Math::Vector2D corners[kCorners];
};

// out = the overlap of a and b (its width or height is 0 or negative when they are apart);
// returns out.IsValid().
bool IntersectRectangles(NRectangle& out, const NRectangle& a, const NRectangle& b);
// The overlap of `r` and `region`, all zero when nothing is left.
NRectangle CutOrZero(const NRectangle& r, const NRectangle& region);
// The whole display in screen coordinates, from the renderer's display settings (empty without one).
NRectangle ScreenRectangle();

// Cuts `source` to `clip`, cutting its texture coordinates in proportion (the texture rectangle is
// taken as axis-aligned). False, with `out` untouched, when nothing valid is left.
bool ClipTRectangle(TRectangle& out, const TRectangle& source, const NRectangle& clip);

// The eight values of a skin state, in texture pixels: origin x, y, width, height, then inner
// left, inner right, inner bottom, inner top measured from the origin.
struct SkinEdges {
    float values[8] = {};
};

// The nine texture-coordinate quads of a skin state on a texture of W x H: top-left, top,
// top-right, left, centre, right, bottom-left, bottom, bottom-right, each in corner order.
void NineSliceTexCoords(float textureWidth, float textureHeight, const SkinEdges& edges,
                        Math::Vector2D (&out)[9][TRectangle::kCorners]);

// Chaining record writers and readers (the file comes back).
Core::File& WriteRectangle(Core::File& file, const NRectangle& rectangle);
Core::File& ReadRectangle(Core::File& file, NRectangle& rectangle);
Core::File& WriteTRectangle(Core::File& file, const TRectangle& rectangle);
Core::File& ReadTRectangle(Core::File& file, TRectangle& rectangle);
// The 32-byte skin edge record.
Core::File& WriteSkinEdges(Core::File& file, const SkinEdges& edges);
Core::File& ReadSkinEdges(Core::File& file, SkinEdges& edges);

}  // namespace GUI

// Sizes as scripts see them: a table with Width and Height. A non-table reads as (0, 0) and a
// missing field as 0.
Math::Vector2D LuaToSize(lua_State* L, int index);
// A table from the script function CreateSize (a plain table when there is none) with Width and
// Height set, left on the stack; returns its index.
int LuaPushSize(lua_State* L, float width, float height);

// A rectangle that reaches a script is the script's own copy, freed when Lua collects it.
template <>
GUI::NRectangle* LuaConstruct<GUI::NRectangle>(lua_State* L);
template <>
const char* const LuaBinding<GUI::NRectangle>::className;
template <>
const MethodRecord<GUI::NRectangle> LuaBinding<GUI::NRectangle>::methods[];
extern template class LuaBinding<GUI::NRectangle>;
