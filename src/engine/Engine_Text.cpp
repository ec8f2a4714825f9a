/*
 * Turns a string into textured quads at every draw and hands them to the render queue as one item.
 * Both traversal entry points end in Draw, which first checks that there is something to show,
 * then lays out the glyphs, culls the resulting bounds and submits. The setters therefore just
 * store values, and the next draw picks them up. Save and Load handle the same fields in the same
 * order, and loading assigns the text's own fields after the whole record has been read and the
 * font name accepted.
 */
#include "engine/Engine_Text.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/Core_File.h"
#include "core/Core_Path.h"
#include "engine/Engine_NodeLoading.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Internal_RenderQueue.h"
#include "pal/PAL_Paths.h"

namespace Engine {
namespace {

// The last vertex is inclusive: 3 characters take vertices 0 to 17, and an empty text gives last =
// -1.
MeshPart TextPart(std::size_t length) {
    MeshPart part;
    part.first = 0;
    part.last = static_cast<std::int32_t>(6 * length) - 1;
    part.material = -1;
    part.blended = true;
    return part;
}

// Font names from saved games may name fonts of the install only.
bool AcceptFontName(const std::string& name) {
    if (name.empty()) return true;
    // The trailing slash belongs to the compared prefix, so a sibling folder whose name merely
    // starts with Fonts does not match. What follows the prefix must still pass the containment
    // test.
    const std::string fonts = std::string(PAL::GetExecutableDirectory()) + "/Resources/Fonts/";
    const std::string native = Core::ToNativePath(name);
    if (native.compare(0, fonts.size(), fonts) != 0) return false;
    return Core::IsContainedName(native.substr(fonts.size()));
}

}  // namespace

TAV_IMPLEMENT_CLASS(Text, "Engine::Text")

Text::Text() : Text(Core::String(), false) {}

// MakeEffect reads alternate_, which the initialiser list has already set, and the mesh can take
// the effect only once it exists.
Text::Text(const Core::String& text, bool alternate) : text_(text), mesh_(TAV_NEW Mesh()), alternate_(alternate) {
    MakeEffect();
    mesh_->AddPart(TextPart(text_.size()));
    mesh_->AddEffect(Core::RefPtr<Core::Object>(effect_.Get()));
}

// The mesh must not be shared, because each draw clears and refills it: two texts on one mesh
// would overwrite each other's glyphs. A source without a mesh gives the copy an empty one.
Text::Text(const Text& other)
    : Node(other),
      text_(other.text_),
      mesh_(other.mesh_ ? other.mesh_->Clone() : TAV_NEW Mesh()),
      font_(other.font_),
      color_(other.color_),
      opacity_(other.opacity_),
      point_{other.point_[0], other.point_[1]},
      alternate_(other.alternate_),
      integers_{other.integers_[0], other.integers_[1]},
      effect_(other.effect_),
      scale_(other.scale_),
      lastInteger_(other.lastInteger_) {}

void Text::MakeEffect() { effect_ = alternate_ ? Renderer::Effect::CreateNearestTextEffect() : Renderer::Effect::CreateTextEffect(); }

void Text::Update(float dt) { CallUpdateCallback(dt); }

// The frustum passed in is unused; Draw tests against the one of the current scene graph.
void Text::Traverse(const Math::Frustum&) { Draw(); }

void Text::DrawRecursive() { Draw(); }

// Needs a font that is set and loaded, which Draw checks before the call.
bool Text::BuildMesh(float least[2], float most[2]) {
    const BitmapFont& font = *font_;
    const float s = static_cast<float>(font.GetCellSize());
    const std::size_t n = text_.size();
    mesh_->Clear();
    mesh_->AddPart(TextPart(n));
    // Set at every build, since SetFont stores the font without touching the effect.
    if (effect_) effect_->SetTexture(1, font.GetTexture());
    mesh_->ReserveVertices(6 * n);
    mesh_->ReserveTextureCoordinates(6 * n);
    least[0] = least[1] = std::numeric_limits<float>::max();
    most[0] = most[1] = std::numeric_limits<float>::min();
    const Glyph& space = font.GlyphOf(' ');
    // Lines move by whole pixels: a line height of 18.7 steps by 18.
    const float lineStep = std::trunc(font.GetLineHeight());
    float penX = 0.0f, penY = 0.0f;
    // Corners run from lower left to lower right, upper right and upper left; the two triangles
    // share the diagonal between corners 0 and 2.
    static const int kCorners[6] = {0, 1, 2, 2, 3, 0};
    for (std::size_t i = 0; i < n; ++i) {
        // The cast fixes the sign whatever the platform's char is: byte 0xE9 is looked up as -23.
        const signed char ch = static_cast<signed char>(text_[i]);
        if (ch == '\n' || ch == ' ' || ch == '\t' || ch == '\r') {
            if (ch == '\n') {
                penY -= lineStep;
                penX = 0.0f;
            } else if (ch == ' ') {
                penX += static_cast<float>(space.advance);
            } else if (ch == '\t') {
                penX += 4.0f * static_cast<float>(space.advance);
            }
            // An empty quad keeps character i on vertices 6i ... 6i + 5.
            for (int k = 0; k < 6; ++k) {
                mesh_->AddVertex(Math::Vector3(0.0f, 0.0f, 0.0f));
                mesh_->AddTextureCoordinate(0.0f, 0.0f);
            }
            continue;
        }
        const Glyph& g = font.GlyphOf(ch);
        float t[8];
        font.GetGlyphTexCoords(ch, t);
        float p = penX;
        float offset = g.cellOffset;
        // At pen 0 the glyph keeps its exact cell offset and takes no bearing. Elsewhere the
        // offset is rounded up: pen 10, bearing 1 and offset 2.3 put the left edge at 11 - 3 = 8.
        if (p != 0.0f) {
            offset = std::ceil(g.cellOffset);
            p += static_cast<float>(g.bearing);
        }
        const float left = p - offset, bottom = penY;
        const Math::Vector3 corners[4] = {Math::Vector3(left, bottom, 0.0f), Math::Vector3(left + s, bottom, 0.0f),
                                          Math::Vector3(left + s, bottom + s, 0.0f), Math::Vector3(left, bottom + s, 0.0f)};
        // The bearing added above is taken off again, so pen 10 with bearing 1 and advance 7 goes
        // to 11 + 7 - 1 = 17. The first glyph of a line had none added, so it moves the pen from 0
        // to 6.
        float q = p + static_cast<float>(g.advance);
        if (q != 0.0f) q -= static_cast<float>(g.bearing);
        penX = q;
        least[0] = std::min(least[0], left);
        least[1] = std::min(least[1], bottom);
        most[0] = std::max(most[0], left + s);
        most[1] = std::max(most[1], bottom + s);
        for (int corner : kCorners) {
            mesh_->AddVertex(corners[corner]);
            mesh_->AddTextureCoordinate(t[2 * corner], t[2 * corner + 1]);
        }
    }
    return true;
}

void Text::Draw() {
    if (!IsVisible() || text_.empty() || alternate_) return;
    if (!font_ || !font_->IsLoaded() || font_->GetCellSize() <= 0) return;
    float least[2], most[2];
    BuildMesh(least, most);
    const Math::Matrix4 parent = GetParentMatrix();
    // HUD texts skip the frustum test, as do all texts while there is no current scene graph.
    if (!IsHUDObject()) {
        if (const SceneGraph* sceneGraph = SceneGraph::GetCurrent()) {
            // The flat text gets a box one unit deep, in the parent's space, before the parent
            // matrix moves it to the world.
            boundingVolume_.SetLocalBox(BoundingVolume::MakeBox(Math::Vector3(least[0], least[1], -1.0f),
                                                                Math::Vector3(most[0], most[1], 0.0f)));
            boundingVolume_.Transform(parent);
            if (sceneGraph->GetFrustum().AreCornersOutside(boundingVolume_.GetWorldCorners())) return;
        }
    }
    RenderQueue* queue = RenderQueue::Get();
    if (!queue) return;
    RenderItem item;
    item.worldMatrix = parent;
    // Alpha comes from the opacity; color_.a is saved and loaded but not used here.
    item.color = Math::Color(color_.r, color_.g, color_.b, opacity_);
    item.effect = effect_;
    item.mesh = mesh_;
    item.meshPartIndex = 0;
    item.primitiveType = Renderer::kPrimitiveTriangles;
    item.overlay = IsHUDObject();
    queue->Submit(item);
}

// Load reads these values back by position, so a change of order or type here has to be made there
// too.
void Text::Save(Core::File& file) {
    Node::Save(file);
    Core::WriteString(file, text_);
    Core::WriteString(file, font_ ? font_->GetName() : Core::String());
    file.WriteF32(color_.r);
    file.WriteF32(color_.g);
    file.WriteF32(color_.b);
    file.WriteF32(color_.a);
    file.WriteF32(opacity_);
    file.WriteI32(point_[0]);
    file.WriteI32(point_[1]);
    file.WriteBool(alternate_);
    file.WriteI32(integers_[0]);
    file.WriteI32(integers_[1]);
    file.WriteF32(scale_);
    file.WriteI32(lastInteger_);
}

void Text::Load(Core::File& file) {
    const NodeLoadDepth depth(file);
    Node::Load(file);
    if (file.Fail()) return;
    // Everything goes into locals first, so that a short file or a refused font name leaves this
    // class's fields alone. Node's part has been loaded by then.
    Core::String text;
    std::string fontName;
    Core::ReadString(file, text);
    Core::ReadString(file, fontName);
    float values[5] = {};
    for (float& value : values) file.ReadF32(value);
    std::int32_t point[2] = {};
    file.ReadI32(point[0]);
    file.ReadI32(point[1]);
    bool alternate = false;
    file.ReadBool(alternate);
    std::int32_t integers[2] = {};
    file.ReadI32(integers[0]);
    file.ReadI32(integers[1]);
    float scale = 0.0f;
    file.ReadF32(scale);
    std::int32_t lastInteger = 0;
    file.ReadI32(lastInteger);
    if (file.Fail()) return;
    if (!AcceptFontName(fontName)) {
        file.SetFailed();
        return;
    }
    text_ = text;
    // Made directly, not through the cache, as the saved text asks for it.
    font_ = Core::RefPtr<BitmapFont>(TAV_NEW BitmapFont(Core::String(fontName)));
    color_ = Math::Color(values[0], values[1], values[2], values[3]);
    opacity_ = values[4];
    point_[0] = point[0];
    point_[1] = point[1];
    alternate_ = alternate;
    integers_[0] = integers[0];
    integers_[1] = integers[1];
    scale_ = scale;
    lastInteger_ = lastInteger;
    // Has to follow the assignment of alternate_, which decides between the two effects.
    MakeEffect();
}

}  // namespace Engine
