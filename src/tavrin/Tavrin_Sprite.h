#pragma once
// The animated game object: a game object whose scene node carries one Engine::Sprite node playing
// frame animations (animation state lives in that node). Besides the animation it
// - keeps its collision object's current frame in step with the frame on screen, at the start of
//   each tick (changes made in "Update" reach collision on the next tick);
// - can show its collision data (segments and circles of the current frame) and its current
//   bounding rectangle as line and circle objects in its own layer, at its z order + 0.1; the
//   shapes are ordinary objects of the layer and outlive the sprite;
// - saves and restores its animation state, sends it to peers and clones itself.
// A sprite without a node (a script's `new` with no animation) draws nothing and its animation
// operations do nothing.
#include <cstdint>
#include <vector>

#include "engine/Engine_Sprite.h"
#include "math/Math_Color.h"
#include "tavrin/Tavrin_Circle.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Line.h"
#include "tavrin/Tavrin_SpriteAnimation.h"

namespace Tavrin {

class Level;

class Viewport;

class Sprite : public GameObject {
    friend struct SpriteScript;   // its script methods
public:
    static constexpr float kShapeZOffset = 0.1f;
    // Saved lists longer than this are refused.
    static constexpr std::int32_t kMaxSavedAnimations = 65536;

    Sprite() = default;
    // A script's `new`: no argument, one image path (the whole image as one frame), or one or more
    // SpriteAnimation values (animation 0 first). Anything else gives a sprite without a node.
    explicit Sprite(lua_State* L);
    Sprite(const Sprite& other);
    ~Sprite() override;

    TAV_DECLARE_CLASS(Sprite)

    void Save(Core::File& file) override;
    void Load(Core::File& file) override;
    void NetworkSyncSend(Core::File& file) override;
    void NetworkSyncReceive(Core::File& file) override;
    void Tick(float dt) override;
    void AfterUpdate(float dt) override;

    // Builds the animation node from the wrappers' engine animations, in order, and resets the
    // collision display state. A wrapper without an engine animation stands as an empty one, so
    // the indices of the others stay.
    void SetAnimations(const std::vector<Core::RefPtr<SpriteAnimation>>& animations);
    const Core::RefPtr<Engine::Sprite>& GetAnimationNode() const { return node_; }
    // Whether the animation node's world box reaches into the view volume of the viewport's camera;
    // false for no viewport, a viewport without a camera or a sprite without animations.
    bool IsInViewportValue(const Viewport* viewport) const;
    // The current level's viewport of that number.
    bool IsInViewportValue(std::uint32_t index) const;

    void SetCurrentAnimationIndexValue(int index, bool force);
    int GetCurrentAnimationIndexValue() const { return node_ ? node_->GetAnimationIndex() : 0; }
    void SetCurrentFrameIndexValue(int index, bool force);
    int GetCurrentFrameIndexValue() const { return node_ ? node_->GetFrameIndex() : 0; }
    void SetFlipHorizontalValue(bool flip);
    void SetFlipVerticalValue(bool flip);
    bool GetFlipHorizontalValue() const { return node_ && node_->GetFlipHorizontal(); }
    bool GetFlipVerticalValue() const { return node_ && node_->GetFlipVertical(); }
    void PlayValue(bool play);
    void StopValue() { PlayValue(false); }
    bool IsEndOfAnimationValue() const { return node_ && node_->IsEndOfAnimation(); }
    // 0 for an animation or frame outside the lists.
    float GetFrameDelayValue(int animation, int frame) const;
    // A negative speed becomes 0.
    void SetAnimationSpeedValue(float speed);
    void SetHUDObjectValue(bool hud);
    bool IsHUDObjectValue() const { return node_ && node_->IsHUDObject(); }

    // Collision display.
    void SetCollisionActorIndexValue(std::int32_t index) { collisionActorIndex_ = index; }
    std::int32_t GetCollisionActorIndexValue() const { return collisionActorIndex_; }
    void SetVisibleCollisionDataValue(bool visible);
    bool GetVisibleCollisionDataValue() const { return visibleCollisionData_ != 0; }
    void SetVisibleBoundingRectangleValue(bool visible);
    bool GetVisibleBoundingRectangleValue() const { return visibleBoundingRectangle_ != 0; }
    void SetCollisionDataColorValue(const Math::Color& color) { collisionDataColor_ = color; }
    const Math::Color& GetCollisionDataColorValue() const { return collisionDataColor_; }
    void SetBoundingRectangleColorValue(const Math::Color& color) { boundingRectangleColor_ = color; }
    const Math::Color& GetBoundingRectangleColorValue() const { return boundingRectangleColor_; }
    const std::vector<Core::RefPtr<Line>>& GetSegmentShapes() const { return segmentShapes_; }
    const std::vector<Core::RefPtr<Circle>>& GetCircleShapes() const { return circleShapes_; }
    Line* GetBoundingRectangleLine(int edge) const {
        return edge >= 0 && edge < 4 ? rectangleLines_[edge].Get() : nullptr;
    }
    std::int32_t GetShownSegmentCount() const { return shownSegmentCount_; }
    std::int32_t GetShownCircleCount() const { return shownCircleCount_; }
    // Algorithm of the display: nothing while the actor index is -1.
    void UpdateCollisionDataShapes();

    // The first Sprite with that object id in the current level's layers, in layer order (or in
    // `level`'s, for a level being read that is not current yet).
    static Sprite* FindSpriteById(std::int32_t objectId);
    static Sprite* FindSpriteById(std::int32_t objectId, const Level* level);

    // The level record's block of this sprite's contacts: for each sprite contact of its current
    // collision results, bounding-rectangle contacts first, then geometry contacts, the object id
    // of the game object owning the other collision object (-1 when there is none); no counts.
    // Loading takes the counts from the results read with the saved game and gives each contact
    // its object again: by rectangle the sprite with that id in `level`, by geometry the sprite
    // with that id in this sprite's own layer (else none). False when the file fails.
    void SaveCollisionReferences(Core::File& file) const;
    bool LoadCollisionReferences(Core::File& file, const Level* level);

private:
    void SetNode(Engine::Sprite* node);
    void ResetDisplayState();
    // The shapes hold counted references: a shape the layer has let go of stays valid here.
    std::vector<Core::RefPtr<Line>> segmentShapes_;
    std::vector<Core::RefPtr<Circle>> circleShapes_;
    Core::RefPtr<Line> rectangleLines_[4];   // top, right, bottom, left
    Core::RefPtr<Engine::Sprite> node_;
    std::int32_t collisionActorIndex_ = -1;
    std::int32_t shownSegmentCount_ = 0;
    std::int32_t shownCircleCount_ = 0;
    std::uint8_t visibleCollisionData_ = 0;
    std::uint8_t visibleBoundingRectangle_ = 0;
    Math::Color collisionDataColor_{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color boundingRectangleColor_{0.0f, 0.0f, 0.0f, 1.0f};
};

}  // namespace Tavrin

template <>
const char* const LuaBinding<Tavrin::Sprite>::className;
template <>
const MethodRecord<Tavrin::Sprite> LuaBinding<Tavrin::Sprite>::methods[];
template <>
const LuaTableBase LuaBinding<Tavrin::Sprite>::tableBase;
extern template class LuaBinding<Tavrin::Sprite>;
