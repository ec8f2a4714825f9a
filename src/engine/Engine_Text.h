#pragma once
// The scene-graph leaf that draws a string in a bitmap font: one quad of a whole glyph cell per
// character, rebuilt into its own mesh at every draw and submitted as one blended item. Its glyphs
// are in atlas pixels, placed by the parent's world matrix; lines go downwards from y 0 ... cell.
// A text without a font, or whose font has no metrics, draws nothing.
#include <cstdint>
#include <vector>

#include "engine/Engine_BitmapFont.h"
#include "engine/Engine_Mesh.h"
#include "engine/Engine_Node.h"
#include "math/Math_Color.h"

namespace Engine {

class Text : public Node {
public:
    // An empty text drawn with linear filtering: what the class registry makes for Load to fill.
    Text();
    // The alternate flag selects the nearest-filtering effect; a text with it set draws nothing.
    Text(const Core::String& text, bool alternate);
    // Copies the string and fields, clones the mesh, shares font and effect.
    Text(const Text& other);
    ~Text() override = default;
    TAV_DECLARE_CLASS(Text)

    void SetText(const Core::String& text) { text_ = text; }
    const Core::String& GetText() const { return text_; }
    void SetFont(const Core::RefPtr<BitmapFont>& font) { font_ = font; }
    Core::RefPtr<BitmapFont> GetFont() const { return font_; }
    void SetColor(const Math::Color& color) { color_ = color; }
    const Math::Color& GetColor() const { return color_; }
    void SetOpacity(float opacity) { opacity_ = opacity; }
    float GetOpacity() const { return opacity_; }
    bool IsAlternate() const { return alternate_; }
    const Core::RefPtr<Mesh>& GetMesh() const { return mesh_; }
    const Core::RefPtr<Renderer::Effect>& GetEffect() const { return effect_; }

    // Only the update callback: the text reads its parent's matrix when it draws.
    void Update(float dt) override;
    void Traverse(const Math::Frustum& frustum) override;
    void Draw() override;
    void DrawRecursive() override;

    // The node record, the text, the font's name, colour, opacity, point, alternate flag, two
    // integers, scale and an integer. Loading takes the font name only when it names a font under
    // the executable's Resources/Fonts folder (or is empty, the default font); otherwise the file
    // fails and the text keeps its own fields.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

private:
    void MakeEffect();
    // Fills the mesh; false when there is nothing to draw. `least` and `most` get the bounds.
    bool BuildMesh(float least[2], float most[2]);

    Core::String text_;
    Core::RefPtr<Mesh> mesh_;
    Core::RefPtr<BitmapFont> font_;
    Math::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    float opacity_ = 1.0f;
    std::int32_t point_[2] = {0, 0};
    bool alternate_ = false;
    std::int32_t integers_[2] = {0, 0};
    Core::RefPtr<Renderer::Effect> effect_;
    float scale_ = 1.0f;
    std::int32_t lastInteger_ = 0;
};

}  // namespace Engine
