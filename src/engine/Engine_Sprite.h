#pragma once
// The drawing leaf that shows one frame of a frame animation as a textured rectangle, placed by
// its parent and scaled to the frame's size in world units (a 64 x 32 frame covers 64 x 32).
// It keeps the current animation and frame, a frame timer, a speed factor, play, pause and loop
// state, mirroring, a colour and an opacity. Its animations are shared, not copied.
//
// A sprite without a current animation, or whose animation has no frame at the current index,
// draws nothing and does not step.
#include <cstdint>
#include <vector>

#include "engine/Engine_Node.h"
#include "engine/Engine_RenderItem.h"
#include "engine/Engine_SpriteAnimation.h"
#include "math/Math_Box.h"
#include "math/Math_Color.h"

namespace Engine {

class Sprite final : public Node {
public:
    using AnimationList = std::vector<Core::RefPtr<SpriteAnimation>>;

    // No animations and a black colour: what the class registry makes for Load to fill.
    Sprite();
    // Animation 0, frame 0, speed 1, opacity 1, white, looping, not playing until SetPlaying.
    explicit Sprite(const AnimationList& animations);
    // Every field of the source; the same animation objects.
    Sprite(const Sprite& other);
    ~Sprite() override = default;

    TAV_DECLARE_CLASS(Sprite)

    int GetAnimationCount() const { return static_cast<int>(animations_.size()); }
    // Empty for an index outside the list.
    Core::RefPtr<SpriteAnimation> GetAnimation(int index) const;
    Core::RefPtr<SpriteAnimation> GetCurrentAnimation() const;
    int GetAnimationIndex() const { return static_cast<int>(animationIndex_); }
    // Empty without a current animation.
    Core::String GetAnimationName() const;
    // Nothing happens for an index not below the count (compared unsigned), or for the current
    // one unless forced; otherwise it becomes current and, only when it has frames, frame, timer
    // and end flag start again from 0. The result is the new animation's frame count, or the
    // index when nothing happened.
    int SetAnimationIndex(int index, bool force);
    // The first animation with exactly that name, or animation 0 when none has it.
    int SetAnimationByName(const Core::String& name, bool force);

    int GetFrameIndex() const { return static_cast<int>(frameIndex_); }
    // A zero frame when there is none.
    SpriteFrame GetCurrentFrame() const;
    // Nothing for an index not below the frame count; else, when forced or different, the frame
    // and a fresh timer. The end flag is cleared either way.
    void SetFrameIndex(int index, bool force);
    void GoToFirstFrame(bool force);
    void GoToLastFrame(bool force);

    // true: plays (from frame 0 when it had stopped at the end); false: stops on frame 0.
    void SetPlaying(bool playing);
    void Pause();
    bool IsPlaying() const { return playing_; }
    bool IsPaused() const { return paused_; }
    bool IsEndOfAnimation() const { return endOfAnimation_; }
    void SetLoop(bool loop) {
        loop_ = loop;
        Unsettle();
    }
    bool GetLoop() const { return loop_; }
    void SetAnimationSpeed(float speed) {
        speed_ = speed;
        Unsettle();
    }
    float GetAnimationSpeed() const { return speed_; }
    void SetFlipHorizontal(bool flip) {
        flipHorizontal_ = flip;
        Unsettle();
    }
    bool GetFlipHorizontal() const { return flipHorizontal_; }
    void SetFlipVertical(bool flip) {
        flipVertical_ = flip;
        Unsettle();
    }
    bool GetFlipVertical() const { return flipVertical_; }
    void SetColor(float red, float green, float blue, float alpha) {
        color_ = Math::Color(red, green, blue, alpha);
        Unsettle();
    }
    const Math::Color& GetColor() const { return color_; }
    void SetOpacity(float opacity) {
        opacity_ = opacity;
        Unsettle();
    }
    float GetOpacity() const { return opacity_; }
    float GetFrameTimer() const { return frameTimer_; }

    // The unit box through the draw matrix; also left in the node's world box.
    void ComputeWorldBoundingBox(Math::Box& out);
    // The parent's world matrix times the frame size (negative on a mirrored axis).
    Math::Matrix4 GetDrawMatrix() const;
    // The cell of the current frame in texture space; the identity when there is none.
    Math::Matrix4 GetTextureMatrix() const;

    // The callback, then one animation step. A sprite neither follows nor widens its parent here:
    // its drawing reads the parent's matrix directly.
    void Update(float dt) override;
    void Traverse(const Math::Frustum& frustum) override;
    // While visible and not culled, one queue-quad item; a head-up-display sprite is never culled
    // and goes to the overlay.
    void Draw() override;
    void DrawRecursive() override;
    // True when a draw now submits nothing and changes nothing, hidden or still culled (see
    // IsStillCulled), and goes on doing so while neither the sprite, its parent's world matrix nor
    // the scene graph's frustum changes: what lets its group pass it by.
    bool DrawsNothingAgain(const SceneGraph& sceneGraph) const;
    // True when the last draw submitted one quad record, kept in GetKeptQuad, and a draw now would
    // submit that record again and change nothing, for as long as neither the sprite, its
    // parent's world matrix nor the frustum changes: what lets its group pass it by and submit
    // the kept record.
    bool DrawsKeptQuadAgain(const SceneGraph& sceneGraph) const;
    const QueueQuad& GetKeptQuad() const { return keptQuad_; }

    // The node record, the animation count and references, colour, opacity, timer, speed, frame
    // and animation index, and six flag bytes. Loading refuses a negative or oversized count, a
    // non-animation reference, an animation index outside the list and a frame index outside the
    // current animation's frames; then the file fails and the sprite's own fields keep their values.
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

private:
    // The current animation when it has a frame at the current index, else null.
    const SpriteAnimation* DrawableAnimation() const;
    // GetTextureMatrix of a drawable animation on a texture of that size.
    void FillTextureMatrix(Math::Matrix4& out, const SpriteAnimation& animation, int textureWidth,
                           int textureHeight) const;
    void StepAnimation(float dt);
    // The frame size the draw matrix scales by, negative on a mirrored axis.
    void DrawScale(float& width, float& height) const;
    // True when the world box is still what the last draw's transform left and the last cull,
    // made for that box and the current frustum, found it outside: a draw would change nothing
    // and submit nothing. Reads only the parent's and the box's stamps, never a matrix.
    bool IsStillCulled(const SceneGraph& sceneGraph) const { return IsStillCulledAs(true, sceneGraph); }
    // The same for the answer `outside`: with false, the box is still in view.
    bool IsStillCulledAs(bool outside, const SceneGraph& sceneGraph) const;
    // Whether the world box lies outside the scene graph's frustum; the answer of the last cull
    // while neither the box nor the frustum has changed since.
    bool IsCulled(const SceneGraph& sceneGraph);
    // current_ follows every change of the list or the index.
    void FindCurrent() {
        current_ = animationIndex_ < animations_.size() ? animations_[animationIndex_].Get() : nullptr;
    }

    // What the update and the draw of every sprite read comes first, together, in one line's
    // worth of bytes: the current animation (held by animations_; through the list it would be
    // one more trip to memory), the last cull and what it was made for, the frame and its timer,
    // the flags. The colour and the list follow.
    const SpriteAnimation* current_ = nullptr;
    // The last cull: the box's and the frustum's stamps it was made for (0: none), and its answer.
    std::uint64_t culledBox_ = 0;
    std::uint64_t culledFrustum_ = 0;
    // What the last draw transformed the box by: the parent's world stamp and the scale.
    std::uint64_t drawParent_ = 0;
    float drawWidth_ = 0.0f;
    float drawHeight_ = 0.0f;
    std::uint32_t frameIndex_ = 0;
    float speed_ = 1.0f;
    bool culledOutside_ = false;
    bool endOfAnimation_ = false;
    bool loop_ = true;
    bool playing_ = false;
    bool paused_ = false;
    bool flipHorizontal_ = false;
    bool flipVertical_ = false;
    // Whether the last draw submitted the quad record kept below.
    bool keptQuadDrawn_ = false;
    // Read by a playing sprite's update and by a draw that submits.
    float frameTimer_ = 0.0f;
    std::uint32_t animationIndex_ = 0;
    float opacity_ = 1.0f;
    Math::Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    AnimationList animations_;
    // A copy of the quad record the last draw that submitted one submitted.
    QueueQuad keptQuad_{};
};

}  // namespace Engine
