/*
 * Turns a skin's descriptor and image into nine textured quads and queues them for drawing.
 * ReadSkin fills the states and texture, BuildPieces derives border sizes, piece sizes and texture
 * coordinates from the current state, and PlacePieces then positions the pieces, so it has to run
 * after BuildPieces. The setters redo only the steps their value affects and set the dirty flag;
 * Draw refills the render contexts when that flag is set or the clip changed, then queues them.
 * Save and Load carry the derived pieces as well as the states, so a loaded image draws without
 * reading its descriptor again.
 */
#include "gui/Gui_GuiImage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Core_Path.h"
#include "gui/Gui_Graphics.h"
#include "gui/Gui_Paths.h"
#include "renderer/Internal_TextureOGL.h"

namespace GUI {
namespace {

// Eight float32 of 4 bytes each; lets a state count be checked against the bytes left before
// memory is set aside for it.
constexpr std::size_t kStateBytes = 32;

// Finite, not negative, inner edges ordered and inside the state.
bool IsSoundState(const SkinEdges& state) {
    for (float value : state.values)
        if (!std::isfinite(value) || value < 0.0f) return false;
    const float* e = state.values;
    // This order keeps the borders BuildPieces derives from going negative: with w 32 and inner
    // edges 8 and 24, the left border is 8 and the right 32 - 24 = 8.
    return e[4] <= e[5] && e[5] <= e[2] && e[6] <= e[7] && e[7] <= e[3];
}

// The outer max wins, so a negative limit also gives 0: Clamp(20, 10) is 10, Clamp(-6, 10) is 0
// and Clamp(8, -2) is 0.
float Clamp(float value, float most) { return std::max(0.0f, std::min(value, most)); }

// Used for new and for loaded images alike: a saved record holds the path, not the pixels.
Core::RefPtr<Renderer::ITexture> LoadSkinTexture(const Core::String& basePath) {
    const std::string file = Core::ToNativePath(basePath.ToStd() + ".png");
    return Renderer::TextureOGL::Load(file.c_str(), false);
}

}  // namespace

bool ReadSkinDescriptor(Core::File& file, std::vector<SkinEdges>& states) {
    states.clear();
    std::uint32_t count = 0;
    if (!file.ReadU32(count)) return false;
    // Tested before the vector is sized, so a damaged count cannot ask for a huge allocation; 3
    // states need 96 bytes left. A count of 0 is accepted and gives no states.
    if (count > kMaxSkinStates || static_cast<std::uint64_t>(count) * kStateBytes > file.Remaining()) {
        file.SetFailed();
        return false;
    }
    std::vector<SkinEdges> read(count);
    for (SkinEdges& state : read) {
        if (ReadSkinEdges(file, state).Fail()) return false;
        if (!IsSoundState(state)) {
            file.SetFailed();
            return false;
        }
    }
    // The caller's vector is filled only once the last state has passed; on the failing paths it
    // stays empty from the clear above.
    states.swap(read);
    return true;
}

bool SkinStatesFitTexture(const std::vector<SkinEdges>& states, int textureWidth, int textureHeight) {
    if (textureWidth <= 0 || textureHeight <= 0) return true;
    const float w = static_cast<float>(textureWidth), h = static_cast<float>(textureHeight);
    for (const SkinEdges& state : states) {
        const float* e = state.values;
        // Touching the border is allowed: in a texture 64 wide, x 32 with w 32 fits, while x 40
        // with w 32 ends at 72 and does not.
        if (e[0] + e[2] > w || e[1] + e[3] > h) return false;
    }
    return true;
}

TAV_IMPLEMENT_CLASS(GuiImage, "GUI::GuiImage")

GuiImage::GuiImage() : width_(32.0f), height_(32.0f) {}

GuiImage::GuiImage(const Core::String& basePath, const Math::Vector2D& size) : path_(basePath) {
    // The size has to be set before ReadSkin, which cuts and places the pieces with it.
    width_ = size.x;
    height_ = size.y;
    Core::DiskFile descriptor(Core::ResolvePath(Core::ToNativePath(basePath.ToStd() + ".gui")).c_str(),
                              Core::DiskFile::kRead);
    ReadSkin(descriptor.IsOpen() ? &descriptor : nullptr, LoadSkinTexture(basePath));
}

GuiImage::GuiImage(const Core::String& basePath, const GuiImage& model) : path_(basePath) {
    width_ = model.width_;
    height_ = model.height_;
    Core::DiskFile descriptor(Core::ResolvePath(Core::ToNativePath(basePath.ToStd() + ".gui")).c_str(),
                              Core::DiskFile::kRead);
    ReadSkin(descriptor.IsOpen() ? &descriptor : nullptr, LoadSkinTexture(basePath));
    // Copied after ReadSkin, because that resets these fields to their defaults. The position is
    // not taken over and stays at the origin until SetPosition.
    visible_ = model.visible_;
    opacity_ = model.opacity_;
    depth_ = model.depth_;
    modulationColor_ = model.modulationColor_;
    // A state the new skin lacks falls back to 0: state 3 of the model with a skin of two states.
    // The pieces are then cut again, as ReadSkin cut them for state 0.
    if (model.state_ >= 0 && model.state_ < GetStateCount()) state_ = model.state_;
    BuildPieces();
    PlacePieces();
}

GuiImage::GuiImage(const Core::String& basePath, Core::File& descriptor, const Core::RefPtr<Renderer::ITexture>& texture,
                   const Math::Vector2D& size)
    : path_(basePath) {
    width_ = size.x;
    height_ = size.y;
    ReadSkin(&descriptor, texture);
}

GuiImage::GuiImage(const GuiImage& other)
    : Core::Object(other),
      path_(other.path_),
      leftWidth_(other.leftWidth_),
      rightWidth_(other.rightWidth_),
      topHeight_(other.topHeight_),
      bottomHeight_(other.bottomHeight_),
      texture_(other.texture_),
      textureWidth_(other.textureWidth_),
      textureHeight_(other.textureHeight_),
      visible_(other.visible_),
      modulationColor_(other.modulationColor_),
      opacity_(other.opacity_),
      width_(other.width_),
      height_(other.height_),
      depth_(other.depth_),
      position_(other.position_),
      state_(other.state_),
      states_(other.states_),
      dirty_(true),
      clipRectangle_(other.clipRectangle_) {
    std::copy(std::begin(other.pieces_), std::end(other.pieces_), pieces_);
    // The texture is shared with the source, but the contexts are new, since two images filling
    // the same contexts would overwrite each other's quads. The copy starts dirty so that Draw
    // fills them.
    MakeContexts();
}

GuiImage::~GuiImage() = default;

// A descriptor that cannot be read, or whose states do not fit the texture, leaves no states.
void GuiImage::ReadSkin(Core::File* descriptor, const Core::RefPtr<Renderer::ITexture>& texture) {
    if (!descriptor || !ReadSkinDescriptor(*descriptor, states_)) states_.clear();
    texture_ = texture;
    textureWidth_ = texture_ ? static_cast<float>(texture_->GetWidth()) : 0.0f;
    textureHeight_ = texture_ ? static_cast<float>(texture_->GetHeight()) : 0.0f;
    // Without a texture the size passed is 0, which skips the test, so the states survive a
    // missing image.
    if (!SkinStatesFitTexture(states_, texture_ ? texture_->GetWidth() : 0, texture_ ? texture_->GetHeight() : 0))
        states_.clear();
    visible_ = true;
    opacity_ = 1.0f;
    modulationColor_ = Math::Color(1.0f, 1.0f, 1.0f, 1.0f);
    depth_ = 0.0f;
    state_ = 0;
    BuildPieces();
    MakeContexts();
    PlacePieces();
    dirty_ = true;
}

// New contexts hold no quads, so whoever calls this also has to leave the image dirty. An image
// from the plain constructor has none until Load; Draw returns before using them because there are
// no states.
void GuiImage::MakeContexts() {
    for (Core::RefPtr<ImageRenderContext>& context : contexts_)
        context = Core::RefPtr<ImageRenderContext>(TAV_NEW ImageRenderContext());
}

Core::RefPtr<GuiImage> GuiImage::Rebuild(const GuiImage& image, const Core::String& basePath) {
    return Core::RefPtr<GuiImage>(TAV_NEW GuiImage(basePath, image));
}

// Without states there is nothing to cut: the pieces stay empty and draw nothing.
void GuiImage::BuildPieces() {
    if (state_ < 0 || state_ >= GetStateCount()) {
        for (TRectangle& piece : pieces_) piece = TRectangle();
        leftWidth_ = rightWidth_ = topHeight_ = bottomHeight_ = 0.0f;
        return;
    }
    const SkinEdges& s = states_[static_cast<std::size_t>(state_)];
    const float* e = s.values;
    // Borders keep their texture size in pixels, one to one. A state 48 by 32 with inner edges 8,
    // 40, 6 and 26 gives left 8, right 48 - 40 = 8, top 32 - 26 = 6 and bottom 6.
    leftWidth_ = e[4];
    rightWidth_ = e[2] - e[5];
    topHeight_ = e[3] - e[7];
    bottomHeight_ = e[6];
    // The centre takes what the borders leave: with borders of 8, width 100 gives 8, 84, 8, and
    // width 10 gives 8, 0, 8, the centre being clamped up from -6.
    const float columns[3] = {Clamp(leftWidth_, width_), Clamp(width_ - leftWidth_ - rightWidth_, width_),
                              Clamp(rightWidth_, width_)};
    const float rows[3] = {Clamp(topHeight_, height_), Clamp(height_ - topHeight_ - bottomHeight_, height_),
                           Clamp(bottomHeight_, height_)};
    // A texture the cache could not make has no size; its quads divide by 1 instead of 0.
    const float w = textureWidth_ > 0.0f ? textureWidth_ : 1.0f;
    const float h = textureHeight_ > 0.0f ? textureHeight_ : 1.0f;
    Math::Vector2D uv[kPieces][TRectangle::kCorners];
    NineSliceTexCoords(w, h, s, uv);
    for (int piece = 0; piece < kPieces; ++piece) {
        TRectangle& p = pieces_[piece];
        // Pieces run row by row from the top left, in the order of the Piece enum: piece 5,
        // kRight, is column 2 of row 1. The tables here and in PlacePieces depend on that order.
        p.width = columns[piece % 3];
        p.height = rows[piece / 3];
        for (int corner = 0; corner < TRectangle::kCorners; ++corner) p.corners[corner] = uv[piece][corner];
    }
}

// The unclamped border sizes place the rows and columns.
void GuiImage::PlacePieces() {
    const float xs[3] = {position_.x, position_.x + leftWidth_, position_.x + width_ - rightWidth_};
    // Rows go from top to bottom while y grows upwards. At y 20 with height 50 and borders of 6,
    // they start at 64, 26 and 20.
    const float ys[3] = {position_.y + height_ - topHeight_, position_.y + bottomHeight_, position_.y};
    for (int piece = 0; piece < kPieces; ++piece) {
        pieces_[piece].x = xs[piece % 3];
        pieces_[piece].y = ys[piece / 3];
    }
}

void GuiImage::SetState(int index) {
    if (index < 0 || index >= GetStateCount() || index == state_) return;
    state_ = index;
    // Another state can have other borders as well as other texture coordinates, so the pieces are
    // both cut and placed again.
    BuildPieces();
    PlacePieces();
    dirty_ = true;
}

void GuiImage::SetPosition(const Math::Vector2D& position) {
    if (position == position_) return;
    position_ = position;
    // Moving changes neither sizes nor texture coordinates, so placing is enough.
    PlacePieces();
    dirty_ = true;
}

void GuiImage::SetWidth(float width) {
    if (width == width_) return;
    width_ = width;
    // The width sets the column widths and also where the right column starts, so both steps are
    // needed.
    BuildPieces();
    PlacePieces();
    dirty_ = true;
}

void GuiImage::SetHeight(float height) {
    if (height == height_) return;
    height_ = height;
    BuildPieces();
    PlacePieces();
    dirty_ = true;
}

void GuiImage::SetModulationColor(const Math::Color& color) {
    if (color == modulationColor_) return;
    modulationColor_ = color;
    // Colour, opacity and depth are not part of the pieces; they reach the contexts when Draw
    // refills them.
    dirty_ = true;
}

void GuiImage::SetOpacity(float opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    dirty_ = true;
}

void GuiImage::SetDepth(float depth) {
    if (depth == depth_) return;
    depth_ = depth;
    dirty_ = true;
}

void GuiImage::Draw(const NRectangle& clip) {
    if (!visible_ || states_.empty()) return;
    Graphics* graphics = GetGraphics();
    // Leaving here keeps the dirty flag, so the contexts are still filled once a graphics object
    // exists.
    if (!graphics) return;
    if (clip != clipRectangle_) {
        clipRectangle_ = clip;
        dirty_ = true;
    }
    if (dirty_) {
        // The graphics object is shared, so flips, filtering or a clip set by another control
        // would otherwise carry over into these quads.
        graphics->Reset();
        graphics->SetClip(clipRectangle_);
        graphics->SetDepth(depth_);
        graphics->SetOpacity(opacity_);
        graphics->SetColor(modulationColor_);
        for (int piece = 0; piece < kPieces; ++piece) graphics->DrawImageInto(*contexts_[piece], pieces_[piece], texture_);
        dirty_ = false;
    }
    // Runs on clean frames too, reusing the stored quads. A piece cut away entirely has its
    // context's flag cleared, and QueueImage then leaves it out.
    for (int piece = 0; piece < kPieces; ++piece)
        if (pieces_[piece].IsValid()) graphics->QueueImage(contexts_[piece]);
}

void GuiImage::Save(Core::File& file) {
    // The fields carry no tags, so Load has to read them in exactly this order.
    Core::WriteString(file, ToSavedResourcePath(path_));
    for (const TRectangle& piece : pieces_) WriteTRectangle(file, piece);
    for (float value : {leftWidth_, rightWidth_, topHeight_, bottomHeight_, textureWidth_, textureHeight_})
        file.WriteF32(value);
    file.WriteBool(visible_);
    for (float value : {modulationColor_.r, modulationColor_.g, modulationColor_.b, modulationColor_.a})
        file.WriteF32(value);
    for (float value : {opacity_, width_, height_, depth_, position_.x, position_.y}) file.WriteF32(value);
    file.WriteI32(state_);
    file.WriteI32(static_cast<std::int32_t>(states_.size()));
    for (const SkinEdges& state : states_) WriteSkinEdges(file, state);
    WriteRectangle(file, clipRectangle_);
}

void GuiImage::Load(Core::File& file) {
    Core::String path;
    Core::ReadString(file, path);
    TRectangle pieces[kPieces];
    for (TRectangle& piece : pieces) ReadTRectangle(file, piece);
    float borders[6] = {};
    for (float& value : borders) file.ReadF32(value);
    bool visible = false;
    file.ReadBool(visible);
    float values[10] = {};   // colour, opacity, width, height, depth, position
    for (float& value : values) file.ReadF32(value);
    std::int32_t state = 0, count = 0;
    file.ReadI32(state);
    file.ReadI32(count);
    // Checked before count is used, and covers the reads above. Everything goes into locals, so a
    // refused record leaves the image unchanged.
    if (file.Fail()) return;
    if (count < 0 || static_cast<std::uint64_t>(count) > kMaxSkinStates ||
        static_cast<std::uint64_t>(count) * kStateBytes > file.Remaining()) {
        file.SetFailed();
        return;
    }
    std::vector<SkinEdges> states(static_cast<std::size_t>(count));
    for (SkinEdges& edges : states) {
        if (ReadSkinEdges(file, edges).Fail()) return;
        if (!IsSoundState(edges)) {
            file.SetFailed();
            return;
        }
    }
    NRectangle clip;
    ReadRectangle(file, clip);
    if (file.Fail()) return;
    // Saved paths may name skins of the install only; the state must be one of the states.
    path = FromSavedResourcePath(path);
    const bool pathAccepted = path.empty() || IsResourcePathIn(path, GetSkinsPath());
    // With no states only index 0 is accepted, the value ReadSkin leaves; with three states, 0 to
    // 2.
    const bool stateAccepted = count == 0 ? state == 0 : (state >= 0 && state < count);
    if (!pathAccepted || !stateAccepted) {
        file.SetFailed();
        return;
    }
    path_ = path;
    // Pieces, borders and texture size are taken from the record as they are; they are computed
    // again only when a setter changes the state, size or position.
    std::copy(std::begin(pieces), std::end(pieces), pieces_);
    leftWidth_ = borders[0];
    rightWidth_ = borders[1];
    topHeight_ = borders[2];
    bottomHeight_ = borders[3];
    textureWidth_ = borders[4];
    textureHeight_ = borders[5];
    visible_ = visible;
    modulationColor_ = Math::Color(values[0], values[1], values[2], values[3]);
    opacity_ = values[4];
    width_ = values[5];
    height_ = values[6];
    depth_ = values[7];
    position_ = Math::Vector2D(values[8], values[9]);
    state_ = state;
    states_.swap(states);
    clipRectangle_ = clip;
    // Loaded only after the path was accepted, so a refused record opens no image file.
    texture_ = path_.empty() ? Core::RefPtr<Renderer::ITexture>() : LoadSkinTexture(path_);
    MakeContexts();
    // The new contexts are empty: the next Draw fills them.
    dirty_ = true;
}

}  // namespace GUI
