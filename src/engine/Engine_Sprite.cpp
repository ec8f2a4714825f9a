#include "engine/Engine_Sprite.h"

#include <algorithm>
#include <cstring>

#include "core/Core_File.h"
#include "engine/Engine_NodeLoading.h"
#include "engine/Engine_SceneGraph.h"
#include "engine/Internal_RenderQueue.h"

namespace Engine {
namespace {

// The rectangle the queue's unit quad covers, with the depth of a sprite's layer below it.
Math::Box UnitBox() {
    return BoundingVolume::MakeBox(Math::Vector3(-0.5f, -0.5f, -1.0f), Math::Vector3(0.5f, 0.5f, 0.0f));
}

// Only the low 8 bits of a cell coordinate select the cell.
constexpr std::int32_t kCellMask = 0xFF;
constexpr int kSpriteFlagCount = 6;

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

}  // namespace

TAV_IMPLEMENT_CLASS(Sprite, "Engine::Sprite")

Sprite::Sprite() : color_(0.0f, 0.0f, 0.0f, 1.0f) {
    sprite_ = true;
    boundingVolume_.SetLocalBox(UnitBox());
}

Sprite::Sprite(const AnimationList& animations) : animations_(animations) {
    sprite_ = true;
    boundingVolume_.SetLocalBox(UnitBox());
    FindCurrent();
}

Sprite::Sprite(const Sprite& other) = default;

Core::RefPtr<SpriteAnimation> Sprite::GetAnimation(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= animations_.size()) return Core::RefPtr<SpriteAnimation>();
    return animations_[static_cast<std::size_t>(index)];
}

Core::RefPtr<SpriteAnimation> Sprite::GetCurrentAnimation() const {
    if (animationIndex_ >= animations_.size()) return Core::RefPtr<SpriteAnimation>();
    return animations_[animationIndex_];
}

Core::String Sprite::GetAnimationName() const {
    const Core::RefPtr<SpriteAnimation> animation = GetCurrentAnimation();
    return animation ? animation->GetName() : Core::String();
}

int Sprite::SetAnimationIndex(int index, bool force) {
    Unsettle();
    const std::uint32_t wanted = static_cast<std::uint32_t>(index);
    if (wanted >= animations_.size() || (!force && wanted == animationIndex_)) return index;
    animationIndex_ = wanted;
    FindCurrent();
    const Core::RefPtr<SpriteAnimation>& animation = animations_[wanted];
    const int frameCount = animation ? animation->GetFrameCount() : 0;
    // An animation without frames keeps the old frame index: nothing can be shown of it anyway.
    if (frameCount > 0) {
        frameIndex_ = 0;
        frameTimer_ = 0.0f;
        endOfAnimation_ = false;
    }
    return frameCount;
}

int Sprite::SetAnimationByName(const Core::String& name, bool force) {
    int index = 0;
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        if (animations_[i] && animations_[i]->GetName() == name) {
            index = static_cast<int>(i);
            break;
        }
    }
    return SetAnimationIndex(index, force);
}

SpriteFrame Sprite::GetCurrentFrame() const {
    const Core::RefPtr<SpriteAnimation> animation = GetCurrentAnimation();
    return animation ? animation->GetFrame(static_cast<int>(frameIndex_)) : SpriteFrame();
}

void Sprite::SetFrameIndex(int index, bool force) {
    Unsettle();
    const Core::RefPtr<SpriteAnimation> animation = GetCurrentAnimation();
    const std::uint32_t frameCount = animation ? static_cast<std::uint32_t>(animation->GetFrameCount()) : 0u;
    const std::uint32_t wanted = static_cast<std::uint32_t>(index);
    if (wanted >= frameCount) return;
    if (force || wanted != frameIndex_) {
        frameIndex_ = wanted;
        frameTimer_ = 0.0f;
    }
    endOfAnimation_ = false;
}

void Sprite::GoToFirstFrame(bool force) {
    const Core::RefPtr<SpriteAnimation> animation = GetCurrentAnimation();
    if (!animation || animation->GetFrameCount() == 0) return;
    SetFrameIndex(0, force);
}

void Sprite::GoToLastFrame(bool force) {
    const Core::RefPtr<SpriteAnimation> animation = GetCurrentAnimation();
    if (!animation || animation->GetFrameCount() == 0) return;
    SetFrameIndex(animation->GetFrameCount() - 1, force);
}

void Sprite::SetPlaying(bool playing) {
    Unsettle();
    if (playing) {
        if (!playing_ && !paused_ && endOfAnimation_) frameIndex_ = 0;
        playing_ = true;
        paused_ = false;
    } else {
        // Timer and end flag stay as they were.
        playing_ = false;
        paused_ = false;
        frameIndex_ = 0;
    }
}

void Sprite::Pause() {
    Unsettle();
    playing_ = false;
    paused_ = true;
}

const SpriteAnimation* Sprite::DrawableAnimation() const {
    const SpriteAnimation* animation = current_;
    if (!animation || frameIndex_ >= static_cast<std::uint32_t>(animation->GetFrameCount())) return nullptr;
    return animation;
}

void Sprite::StepAnimation(float dt) {
    const SpriteAnimation* animation = DrawableAnimation();
    if (!animation) return;
    const float step = speed_ * dt;
    if (!playing_) return;
    endOfAnimation_ = false;
    frameTimer_ += step;
    // Advances only once the timer has passed the delay; the excess is dropped, so one step
    // never advances more than one frame.
    if (animation->GetFrame(static_cast<int>(frameIndex_)).delay >= frameTimer_) return;
    frameTimer_ = 0.0f;
    ++frameIndex_;

    // The loop range is stored unchecked: limit and target are kept inside the frame list.
    const std::int64_t count = animation->GetFrameCount();
    std::int64_t limit = loop_ ? static_cast<std::int64_t>(animation->GetLoopEndingFrame()) + 1 : count;
    std::int64_t target = loop_ ? animation->GetLoopStartingFrame() : count - 1;
    limit = std::min(limit, count);
    target = std::clamp<std::int64_t>(target, 0, count - 1);
    if (static_cast<std::int64_t>(frameIndex_) >= limit) {
        frameIndex_ = static_cast<std::uint32_t>(target);
        endOfAnimation_ = true;
        if (!loop_) playing_ = false;
    }
}

void Sprite::Update(float dt) {
    CallUpdateCallback(dt);
    StepAnimation(dt);
}

void Sprite::DrawScale(float& width, float& height) const {
    const SpriteAnimation* animation = current_;
    width = animation ? static_cast<float>(animation->GetFrameWidth()) : 0.0f;
    height = animation ? static_cast<float>(animation->GetFrameHeight()) : 0.0f;
    if (flipHorizontal_) width = -width;
    if (flipVertical_) height = -height;
}

Math::Matrix4 Sprite::GetDrawMatrix() const {
    float width = 0.0f, height = 0.0f;
    DrawScale(width, height);
    Math::Matrix4 scale;
    Math::ScaleMatrix4(scale, width, height, 1.0f);
    return GetParentMatrix() * scale;
}

Math::Matrix4 Sprite::GetTextureMatrix() const {
    const SpriteAnimation* animation = DrawableAnimation();
    Math::Matrix4 matrix;
    if (!animation || !animation->GetTexture()) return matrix;
    const Renderer::ITexture& texture = *animation->GetTexture();
    if (texture.GetWidth() <= 0 || texture.GetHeight() <= 0) return matrix;
    FillTextureMatrix(matrix, *animation, texture.GetWidth(), texture.GetHeight());
    return matrix;
}

void Sprite::FillTextureMatrix(Math::Matrix4& out, const SpriteAnimation& animation, int textureWidth,
                               int textureHeight) const {
    const float u = static_cast<float>(static_cast<double>(animation.GetFrameWidth()) / textureWidth);
    const float v = static_cast<float>(static_cast<double>(animation.GetFrameHeight()) / textureHeight);
    const SpriteFrame frame = animation.GetFrame(static_cast<int>(frameIndex_));
    const float column = static_cast<float>(frame.column & kCellMask);
    const float row = static_cast<float>(frame.row & kCellMask);
    // The product of the translation (column u, row v) and the scale (u, v, 1), written out: each
    // element is what the product's sum from 0 gives, the sign of a zero included.
    out.LoadIdentity();
    out.m[0] = 0.0f + u;
    out.m[5] = 0.0f + v;
    out.m[12] = 0.0f + column * u;
    out.m[13] = 0.0f + row * v;
}

void Sprite::ComputeWorldBoundingBox(Math::Box& out) {
    Unsettle();
    boundingVolume_.Transform(GetDrawMatrix());
    out = boundingVolume_.GetWorldBox();
}

bool Sprite::IsCulled(const SceneGraph& sceneGraph) {
    const std::uint64_t box = boundingVolume_.GetStamp();
    const std::uint64_t frustum = sceneGraph.GetFrustumStamp();
    if (box != culledBox_ || frustum != culledFrustum_) {
        culledOutside_ = sceneGraph.GetFrustum().AreCornersOutside(boundingVolume_.GetWorldCorners());
        culledBox_ = box;
        culledFrustum_ = frustum;
    }
    return culledOutside_;
}

bool Sprite::IsStillCulledAs(bool outside, const SceneGraph& sceneGraph) const {
    // The box's stamp is the one the last cull saw, so the box is the one the last draw's
    // transform left (each draw's transform is followed by its cull); that transform's matrix is
    // the product of the parent's matrix and the scale recorded with it. With both unchanged the
    // transform would find its matrix unchanged, and the cull would give its last answer.
    if (culledOutside_ != outside || boundingVolume_.GetStamp() != culledBox_ ||
        sceneGraph.GetFrustumStamp() != culledFrustum_ ||
        GetParentWorldStamp() != drawParent_)
        return false;
    float width = 0.0f, height = 0.0f;
    DrawScale(width, height);
    return SameBits(width, drawWidth_) && SameBits(height, drawHeight_);
}

bool Sprite::DrawsNothingAgain(const SceneGraph& sceneGraph) const {
    return !IsVisible() || (!IsHUDObject() && !IsShowBounds() && IsStillCulled(sceneGraph));
}

// Everything else the draw reads either clears the pass records when it changes (the frame, the
// animation, colour, opacity, the flags) or renews the frustum stamp (a texture's size).
bool Sprite::DrawsKeptQuadAgain(const SceneGraph& sceneGraph) const {
    return keptQuadDrawn_ && IsVisible() && !IsHUDObject() && !IsShowBounds() && IsStillCulledAs(false, sceneGraph);
}

void Sprite::Traverse(const Math::Frustum&) { Draw(); }

void Sprite::DrawRecursive() { Draw(); }

void Sprite::Draw() {
    keptQuadDrawn_ = false;
    if (!IsVisible()) return;
    const SpriteAnimation* animation = DrawableAnimation();
    if (!animation) return;
    const Core::RefPtr<Renderer::ITexture>& texture = animation->GetTexture();
    if (!texture) return;
    // A sheet without pixels has no cells to show.
    const int textureWidth = texture->GetWidth(), textureHeight = texture->GetHeight();
    if (textureWidth <= 0 || textureHeight <= 0) return;

    const SceneGraph* sceneGraph = SceneGraph::GetCurrent();
    // A sprite outside the view that has not moved: what follows would leave everything as it is.
    if (!IsHUDObject() && !IsShowBounds() && sceneGraph && IsStillCulled(*sceneGraph)) return;

    const Math::Matrix4 world = GetDrawMatrix();
    if (!IsHUDObject()) {
        boundingVolume_.Transform(world);
        drawParent_ = GetParentWorldStamp();
        DrawScale(drawWidth_, drawHeight_);
        if (IsShowBounds()) boundingVolume_.RefreshDebugMesh();
        if (sceneGraph && IsCulled(*sceneGraph)) return;
    }
    RenderQueue* queue = RenderQueue::Get();
    if (!queue) return;
    Math::Matrix4 textureMatrix;
    FillTextureMatrix(textureMatrix, *animation, textureWidth, textureHeight);
    const QueueQuad* record = queue->SubmitQueueQuad(
        world, textureMatrix, Math::Color(color_.r, color_.g, color_.b, opacity_), texture, IsHUDObject());
    if (record) {
        keptQuad_ = *record;
        keptQuadDrawn_ = true;
    }
}

void Sprite::Save(Core::File& file) {
    Node::Save(file);
    file.WriteI32(static_cast<std::int32_t>(animations_.size()));
    for (const Core::RefPtr<SpriteAnimation>& animation : animations_) file.WriteObject(animation.Get());
    file.WriteF32(color_.r);
    file.WriteF32(color_.g);
    file.WriteF32(color_.b);
    file.WriteF32(color_.a);
    file.WriteF32(opacity_);
    file.WriteF32(frameTimer_);
    file.WriteF32(speed_);
    file.WriteU32(frameIndex_);
    file.WriteU32(animationIndex_);
    const bool flags[kSpriteFlagCount] = {endOfAnimation_, loop_, playing_, paused_, flipHorizontal_, flipVertical_};
    for (bool flag : flags) file.WriteBool(flag);
}

void Sprite::Load(Core::File& file) {
    const NodeLoadDepth depth(file);
    Node::Load(file);
    std::int32_t count = -1;
    if (!file.ReadI32(count)) return;
    // Every reference takes at least its one marker byte.
    if (count < 0 || static_cast<std::uint64_t>(count) > file.Remaining()) {
        file.SetFailed();
        return;
    }
    AnimationList animations;
    animations.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count && !file.Fail(); ++i)
        animations.emplace_back(Core::ReadObjectAs<SpriteAnimation>(file));
    float values[7] = {};
    for (float& value : values) file.ReadF32(value);
    std::uint32_t frameIndex = 0;
    std::uint32_t animationIndex = 0;
    file.ReadU32(frameIndex);
    file.ReadU32(animationIndex);
    bool flags[kSpriteFlagCount] = {};
    for (bool& flag : flags) file.ReadBool(flag);
    if (file.Fail()) return;

    const bool animationInList = animations.empty() ? animationIndex == 0 : animationIndex < animations.size();
    const SpriteAnimation* current = animationInList && !animations.empty() ? animations[animationIndex].Get() : nullptr;
    // A frameless animation keeps whatever frame index the one before it left.
    const bool frameInList = !current || current->GetFrameCount() == 0 ||
                             frameIndex < static_cast<std::uint32_t>(current->GetFrameCount());
    if (!animationInList || !frameInList) {
        file.SetFailed();
        return;
    }

    Unsettle();
    animations_ = std::move(animations);
    color_ = Math::Color(values[0], values[1], values[2], values[3]);
    opacity_ = values[4];
    frameTimer_ = values[5];
    speed_ = values[6];
    frameIndex_ = frameIndex;
    animationIndex_ = animationIndex;
    FindCurrent();
    endOfAnimation_ = flags[0];
    loop_ = flags[1];
    playing_ = flags[2];
    paused_ = flags[3];
    flipHorizontal_ = flags[4];
    flipVertical_ = flags[5];
}

}  // namespace Engine
