#pragma once
// A nine-slice picture from a skin. A skin named N is a descriptor (.gui) and an image (.png)
// under the skins folder (GetSkinPathFromName). The descriptor cuts the image into states, each
// state into four fixed corners, four edges stretched along one axis and a centre stretched along
// both, so a control of any size is drawn with fixed corners.
//
// The image keeps nine render contexts, one per piece, rebuilt only when something that affects
// the quads changed (its state, place, size, colour, opacity, depth or clip); otherwise Draw
// queues the same nine quads again.
//
// Descriptor, little-endian, no header: uint32 count, then per state eight float32 in texture
// pixels: x, y (origin, y from the image's bottom row up), w, h, innerLeft, innerRight (from the
// state's left edge), innerBottom, innerTop (from its bottom edge). The reader trusts nothing: a
// short file, a count the file cannot hold, or an edge that is not finite or leaves the texture
// gives no states at all, and an image without states draws nothing.
#include <cstdint>
#include <vector>

#include "core/Core_File.h"
#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "gui/Gui_ImageRenderContext.h"
#include "gui/Gui_Rectangle.h"
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"
#include "renderer/Renderer_ITexture.h"

namespace GUI {

// More states than any skin needs; a larger count is refused.
constexpr std::uint32_t kMaxSkinStates = 4096;

// Reads a descriptor from the file's position to its end. False, with `states` emptied, on any
// fault; the structure of every state is checked (finite, non-negative, inner edges ordered
// inside the state).
bool ReadSkinDescriptor(Core::File& file, std::vector<SkinEdges>& states);
// Whether every state lies inside a texture of the given size (a size of 0 or less checks nothing).
bool SkinStatesFitTexture(const std::vector<SkinEdges>& states, int textureWidth, int textureHeight);

class GuiImage : public Core::Object {
public:
    static constexpr int kPieces = 9;
    enum Piece { kTopLeft, kTop, kTopRight, kLeft, kCentre, kRight, kBottomLeft, kBottom, kBottomRight };

    // Empty path: only the plain fields (what the class registry makes for Load to fill).
    GuiImage();
    // Reads base path + ".gui" and loads base path + ".png" without mipmaps.
    GuiImage(const Core::String& basePath, const Math::Vector2D& size);
    // The same skin reading, with visibility, opacity, size, depth, colour and state (when it
    // exists in the new skin) taken from `model`.
    GuiImage(const Core::String& basePath, const GuiImage& model);
    // A skin from a descriptor and a texture at hand (tools, tests); `basePath` is only stored.
    GuiImage(const Core::String& basePath, Core::File& descriptor, const Core::RefPtr<Renderer::ITexture>& texture,
             const Math::Vector2D& size);
    GuiImage(const GuiImage& other);
    ~GuiImage() override;
    TAV_DECLARE_CLASS(GuiImage)

    // A new image of the skin at `basePath` that keeps `image`'s look: how controls change skin.
    static Core::RefPtr<GuiImage> Rebuild(const GuiImage& image, const Core::String& basePath);

    // Ignored unless 0 <= index < state count and it differs from the current state.
    void SetState(int index);
    void SetPosition(const Math::Vector2D& position);
    void SetWidth(float width);
    void SetHeight(float height);
    void SetModulationColor(const Math::Color& color);
    void SetOpacity(float opacity);
    void SetDepth(float depth);
    void SetVisible(bool visible) { visible_ = visible; }

    const Core::String& GetPath() const { return path_; }
    int GetState() const { return state_; }
    int GetStateCount() const { return static_cast<int>(states_.size()); }
    const std::vector<SkinEdges>& GetStates() const { return states_; }
    const TRectangle& GetPiece(int index) const { return pieces_[index >= 0 && index < kPieces ? index : 0]; }
    float GetLeftWidth() const { return leftWidth_; }
    float GetRightWidth() const { return rightWidth_; }
    float GetTopHeight() const { return topHeight_; }
    float GetBottomHeight() const { return bottomHeight_; }
    const Core::RefPtr<Renderer::ITexture>& GetTexture() const { return texture_; }
    float GetTextureWidth() const { return textureWidth_; }
    float GetTextureHeight() const { return textureHeight_; }
    bool IsVisible() const { return visible_; }
    const Math::Color& GetModulationColor() const { return modulationColor_; }
    float GetOpacity() const { return opacity_; }
    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }
    float GetDepth() const { return depth_; }
    const Math::Vector2D& GetPosition() const { return position_; }
    const NRectangle& GetClipRectangle() const { return clipRectangle_; }
    bool IsDirty() const { return dirty_; }
    const Core::RefPtr<ImageRenderContext>& GetContext(int index) const {
        return contexts_[index >= 0 && index < kPieces ? index : 0];
    }

    // Queues the pieces cut to `clip` through the global GUI graphics object; nothing while hidden,
    // without states, or without a graphics object.
    void Draw(const NRectangle& clip);

    // The record: path (as saved files hold content paths, ToSavedResourcePath), nine pieces,
    // border sizes, texture size, visible, colour, opacity, size, depth, position, state, the
    // states, the clip. Loading is all or nothing: the path must lie in the skins folder (or be
    // empty), the state must exist, and the states must be sound.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

private:
    void ReadSkin(Core::File* descriptor, const Core::RefPtr<Renderer::ITexture>& texture);
    void MakeContexts();
    void BuildPieces();
    void PlacePieces();

    Core::String path_;
    TRectangle pieces_[kPieces];
    float leftWidth_ = 0.0f, rightWidth_ = 0.0f, topHeight_ = 0.0f, bottomHeight_ = 0.0f;
    Core::RefPtr<Renderer::ITexture> texture_;
    float textureWidth_ = 0.0f, textureHeight_ = 0.0f;
    bool visible_ = false;
    Math::Color modulationColor_{1.0f, 1.0f, 1.0f, 1.0f};
    float opacity_ = 1.0f;
    float width_ = 0.0f, height_ = 0.0f;
    float depth_ = 0.0f;
    Math::Vector2D position_;
    std::int32_t state_ = 0;
    std::vector<SkinEdges> states_;
    Core::RefPtr<ImageRenderContext> contexts_[kPieces];
    bool dirty_ = false;
    NRectangle clipRectangle_;
};

}  // namespace GUI
