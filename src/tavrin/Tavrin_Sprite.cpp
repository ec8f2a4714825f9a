/*
 * Shows a set of animations as a level object by holding an engine sprite node, node_, under the
 * object's scene node. SetNode swaps that node, and methods allow for a sprite without one. Tick
 * hands the shown animation, frame and flips to the collision object and refreshes the optional
 * outline shapes before the base tick, while AfterUpdate copies opacity and colour to the node.
 * Save and Load carry the sprite itself, and a separate pair of methods carries the owners of its
 * collision results. The SpriteScript functions turn Lua arguments into calls on all this.
 */
#include "tavrin/Tavrin_Sprite.h"
#include "tavrin/Tavrin_FileCount.h"

#include "tavrin/Tavrin_ScriptClasses.h"

#include <algorithm>
#include <climits>

#include <lua.hpp>

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "core/Core_File.h"
#include "engine/Engine_RenderingApplication.h"
#include "math/Math_Box.h"
#include "math/Math_Frustum.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_Layer.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_ResourcePath.h"
#include "tavrin/Tavrin_ScriptArgs.h"
#include "tavrin/Tavrin_ScriptClone.h"
#include "tavrin/Tavrin_ScriptFaces.h"
#include "tavrin/Tavrin_Viewport.h"
#include "script/Lua_Converters.h"
#include "script/Lua_MethodArgs.h"

namespace Tavrin {

TAV_IMPLEMENT_CLASS(Sprite, "Tavrin::Sprite")

Sprite::Sprite(lua_State* L) : GameObject(L) {
    // A script may pass nothing, one text or number, or a list of animations. With nothing usable
    // SetAnimations is not called and the sprite starts without a node, which the other methods
    // allow for.
    const int count = lua_gettop(L);
    std::vector<Core::RefPtr<SpriteAnimation>> animations;
    if (count == 1 && (lua_type(L, 1) == LUA_TSTRING || lua_type(L, 1) == LUA_TNUMBER)) {
        animations.emplace_back(TAV_NEW SpriteAnimation(Core::String(lua_tostring(L, 1)), 1, 1, 1, 0.0f));
    } else {
        // Every argument must be an animation; anything else is never used as one.
        for (int index = 1; index <= count; ++index) {
            SpriteAnimation* animation = LuaBinding<SpriteAnimation>::To(L, index);
            if (!animation) {
                // One wrong argument drops those already gathered: (animation, true) ends with an
                // empty list and no node, rather than with the first animation alone.
                animations.clear();
                break;
            }
            animations.emplace_back(animation);
        }
    }
    if (!animations.empty()) SetAnimations(animations);
    // The references taken here end with the constructor: a wrapper nobody else holds goes now,
    // its engine animation lives on in the node.
}

// Display settings and the node are copied, while the outline shapes stay with the source, since
// they are objects of their own in its layer.
Sprite::Sprite(const Sprite& other)
    : GameObject(other),
      collisionActorIndex_(other.collisionActorIndex_),
      shownSegmentCount_(other.shownSegmentCount_),
      shownCircleCount_(other.shownCircleCount_),
      visibleCollisionData_(other.visibleCollisionData_),
      visibleBoundingRectangle_(other.visibleBoundingRectangle_),
      collisionDataColor_(other.collisionDataColor_),
      boundingRectangleColor_(other.boundingRectangleColor_) {
    // The node is cloned rather than shared, so the two sprites keep separate playback, and
    // SetNode hangs the clone under the copy's own scene node.
    if (other.node_) SetNode(static_cast<Engine::Sprite*>(other.node_->Clone()));
    // The copy has no shapes of its own yet (the counts are copied, the shapes not): the next
    // tick makes them.
    if (IsScriptEnabled() && ScriptCanRun()) {
        // The thread is the copy's own, so it is the new sprite's script that hears OnClone, with
        // the source as its one argument; the cloned node is already in place by then.
        lua_State* thread = GetScriptThread();
        const_cast<Sprite&>(other).PushToLua(thread);
        CallScript("OnClone", 1);
    }
}

Sprite::~Sprite() {
    // The scene node holds the child by reference as well, so releasing node_ alone would leave
    // the sprite in the scene. The base class part is still whole here, because it is destroyed
    // after this body.
    if (node_) GetSceneNode()->RemoveChild(Core::RefPtr<Engine::Node>(node_.Get()));
    node_.Release();
}

// Takes a fresh or cloned node and keeps it through node_; passing null leaves the sprite without
// one. The old node is detached before node_ is overwritten, because afterwards nothing here could
// name it for removal.
void Sprite::SetNode(Engine::Sprite* node) {
    if (node_) GetSceneNode()->RemoveChild(Core::RefPtr<Engine::Node>(node_.Get()));
    node_ = node;
    if (node_) GetSceneNode()->AddChild(Core::RefPtr<Engine::Node>(node_.Get()));
}

// Turns both outline displays off and sets opaque black for their colours. The index -1 means no
// collision actor, and UpdateCollisionDataShapes returns at once on it.
void Sprite::ResetDisplayState() {
    collisionDataColor_ = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    boundingRectangleColor_ = Math::Color(0.0f, 0.0f, 0.0f, 1.0f);
    collisionActorIndex_ = -1;
    visibleCollisionData_ = 0;
    visibleBoundingRectangle_ = 0;
    shownSegmentCount_ = 0;
    shownCircleCount_ = 0;
    for (Core::RefPtr<Line>& line : rectangleLines_) line.Release();
}

void Sprite::SetAnimations(const std::vector<Core::RefPtr<SpriteAnimation>>& animations) {
    Engine::Sprite::AnimationList list;
    // A missing animation becomes an empty one instead of being skipped, so positions hold: for
    // {a, null, b} the third entry is still index 2.
    for (const Core::RefPtr<SpriteAnimation>& animation : animations) {
        if (animation && animation->GetEngineAnimation()) list.push_back(animation->GetEngineAnimation());
        else list.emplace_back(TAV_NEW Engine::SpriteAnimation());
    }
    // A new node is made each time, so the frame, flips and speed set on the former one do not
    // carry over, and a display turned on earlier must be turned on again.
    SetNode(TAV_NEW Engine::Sprite(list));
    ResetDisplayState();
}

// --- animation ---

void Sprite::SetCurrentAnimationIndexValue(int index, bool force) {
    // Asking for the animation already shown does nothing, even with force set, so this call
    // cannot be used to restart it. The setters for the frame and the flips share this test.
    if (node_ && index != node_->GetAnimationIndex()) node_->SetAnimationIndex(index, force);
}

void Sprite::SetCurrentFrameIndexValue(int index, bool force) {
    if (node_ && index != node_->GetFrameIndex()) node_->SetFrameIndex(index, force);
}

void Sprite::SetFlipHorizontalValue(bool flip) {
    if (node_ && flip != node_->GetFlipHorizontal()) node_->SetFlipHorizontal(flip);
}

void Sprite::SetFlipVerticalValue(bool flip) {
    if (node_ && flip != node_->GetFlipVertical()) node_->SetFlipVertical(flip);
}

void Sprite::PlayValue(bool play) {
    if (node_) node_->SetPlaying(play);
}

float Sprite::GetFrameDelayValue(int animation, int frame) const {
    if (!node_) return 0.0f;
    const Core::RefPtr<Engine::SpriteAnimation> list = node_->GetAnimation(animation);
    return list ? list->GetFrame(frame).delay : 0.0f;
}

void Sprite::SetAnimationSpeedValue(float speed) {
    if (node_) node_->SetAnimationSpeed(speed < 0.0f ? 0.0f : speed);
}

void Sprite::SetHUDObjectValue(bool hud) {
    if (node_) node_->SetHUDObject(hud);
}

// --- per frame ---

void Sprite::Tick(float dt) {
    // A collision id of 0 means there is no collision object. The frame and flips are passed on
    // before GameObject::Tick, which runs the script, so a frame the script chooses there reaches
    // the collision object at the next tick.
    if (GetCollisionIdValue() != 0) {
        if (Collision2D::DynamicObject* object = GetCollisionObjectValue()) {
            if (node_) {
                object->SetCurrentCollisionFrameValue(node_->GetAnimationIndex(), node_->GetFrameIndex(),
                                                      node_->GetFlipHorizontal(), node_->GetFlipVertical());
            }
            UpdateCollisionDataShapes();
        }
    }
    GameObject::Tick(dt);
}

void Sprite::AfterUpdate(float) {
    if (!node_) return;
    // The game object's values overwrite the node's each time, so a colour or opacity set straight
    // on the node lasts until the next call.
    node_->SetOpacity(GetOpacityValue());
    const Math::Color& color = GetColorValue();
    node_->SetColor(color.r, color.g, color.b, color.a);
}

// --- collision display ---

void Sprite::UpdateCollisionDataShapes() {
    if (collisionActorIndex_ == -1) return;
    Collision2D::DynamicObject* object = GetCollisionObjectValue();
    if (!object) return;
    Layer* layer = GetLayerValue();
    // The offset sets the shapes apart from the sprite in depth. This z is given to shapes as they
    // are made; those already kept get new geometry and colour below.
    const float z = GetZOrderValue() + kShapeZOffset;

    if (visibleCollisionData_) {
        const std::vector<Math::LineSegment2D>* segments = object->GetCurrentLineSegmentArray();
        // The stored list may be longer than the part in use, so the smaller of both numbers
        // counts: 8 stored with a count of 3 gives 3, and a negative count gives 0.
        const std::size_t segmentCount =
            segments ? std::min(segments->size(), static_cast<std::size_t>(std::max(0, object->GetCurrentLineSegmentCount())))
                     : 0;
        if (segmentCount > 0) {
            for (std::size_t i = 0; i < segmentCount; ++i) {
                const Math::LineSegment2D& segment = (*segments)[i];
                // Shapes are reused by position: with 2 lines kept and 5 segments, the first 2 are
                // moved and 3 are made. This avoids making and destroying layer objects at every
                // tick.
                if (i < segmentShapes_.size()) {
                    Line& line = *segmentShapes_[i];
                    line.SetLineStart(segment.pointA);
                    line.SetLineEnd(segment.pointB);
                    line.SetVisibleValue(true);
                    line.SetColorValue(collisionDataColor_);
                    continue;
                }
                // New lines need a layer to live in; without one the loop ends here, the lines
                // already kept having been updated.
                if (!layer) break;
                Core::RefPtr<Line> line(TAV_NEW Line(segment.pointA, segment.pointB));
                line->SetZOrderValue(z);
                line->UpdateTransform();
                // The list keeps its own reference, because later ticks move this line through it
                // and SetVisibleCollisionDataValue destroys it through it.
                segmentShapes_.push_back(line);
                line->SetVisibleValue(true);
                line->SetColorValue(collisionDataColor_);
                layer->AddGameObjectValue(line.Get());
            }
            shownSegmentCount_ = static_cast<std::int32_t>(segmentCount);
        }
        const std::vector<Math::Circle2D>* circles = object->GetCurrentCircleArray();
        const std::size_t circleCount =
            circles ? std::min(circles->size(), static_cast<std::size_t>(std::max(0, object->GetCurrentCircleCount()))) : 0;
        if (circleCount > 0) {
            for (std::size_t i = 0; i < circleCount; ++i) {
                const Math::Circle2D& shape = (*circles)[i];
                if (i < circleShapes_.size()) {
                    Circle& circle = *circleShapes_[i];
                    circle.SetRadius(shape.radius);
                    circle.SetPositionValue(shape.center);
                    circle.SetVisibleValue(true);
                    circle.SetColorValue(collisionDataColor_);
                    continue;
                }
                if (!layer) break;
                Core::RefPtr<Circle> circle(TAV_NEW Circle(shape.radius));
                circle->SetZOrderValue(z);
                circle->SetPositionValue(shape.center);
                circle->SetVisibleValue(true);
                circle->SetColorValue(collisionDataColor_);
                layer->AddGameObjectValue(circle.Get());
                circleShapes_.push_back(circle);
            }
            shownCircleCount_ = static_cast<std::int32_t>(circleCount);
        }
    }

    if (visibleBoundingRectangle_) {
        const Collision2D::TavRect r = object->GetCurrentBoundingRectangleValue();
        // The first corner is repeated as the fifth so that edge n runs from corner n to corner n
        // + 1 without a wrap: edge 3 goes from left bottom to left top.
        const Math::Vector2D corners[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom},
                                           {r.left, r.top}};
        for (int edge = 0; edge < 4; ++edge) {
            Core::RefPtr<Line>& line = rectangleLines_[edge];
            if (line) {
                line->SetLineStart(corners[edge]);
                line->SetLineEnd(corners[edge + 1]);
                line->SetVisibleValue(true);
                line->SetColorValue(boundingRectangleColor_);
                continue;
            }
            // This loop goes on where the two above break: the four slots are filled
            // independently, and a later one may hold a line that still needs its update.
            if (!layer) continue;
            line = TAV_NEW Line(corners[edge], corners[edge + 1]);
            line->SetZOrderValue(z);
            line->UpdateTransform();
            line->SetVisibleValue(true);
            line->SetColorValue(boundingRectangleColor_);
            layer->AddGameObjectValue(line.Get());
        }
    }
}

void Sprite::SetVisibleCollisionDataValue(bool visible) {
    if (visible) {
        // Turning the display on just sets the flag; the shapes are made by the next Tick that
        // finds a collision object and an actor index other than -1.
        visibleCollisionData_ = 1;
        return;
    }
    visibleCollisionData_ = 0;
    // DestroyObject comes before the lists are cleared, since the layer has these objects too and
    // dropping the references here would not take them out of it.
    for (const Core::RefPtr<Line>& line : segmentShapes_) line->DestroyObject();
    for (const Core::RefPtr<Circle>& circle : circleShapes_) circle->DestroyObject();
    segmentShapes_.clear();
    circleShapes_.clear();
    shownSegmentCount_ = 0;
    shownCircleCount_ = 0;
}

void Sprite::SetVisibleBoundingRectangleValue(bool visible) {
    if (visible) {
        visibleBoundingRectangle_ = 1;
        return;
    }
    visibleBoundingRectangle_ = 0;
    for (Core::RefPtr<Line>& line : rectangleLines_) {
        if (line) line->DestroyObject();
        line.Release();
    }
}

Sprite* Sprite::FindSpriteById(std::int32_t objectId) {
    Game* game = Game::GetInstance();
    // Searches the current level; with no game the level is null and so is the answer. The other
    // overload lets a caller name the level, as LoadCollisionReferences does while it restores
    // references.
    return FindSpriteById(objectId, game ? game->GetCurrentLevelValue() : nullptr);
}

Sprite* Sprite::FindSpriteById(std::int32_t objectId, const Level* level) {
    if (!level) return nullptr;
    std::vector<GameObject*> objects;
    for (std::uint32_t index = 0; index < level->GetLayerCount(); ++index) {
        Layer* layer = level->GetLayerValue(index);
        if (!layer) continue;
        layer->GetObjectsValue(objects);
        for (GameObject* object : objects) {
            if (object->GetObjectIdValue() != objectId) continue;
            if (Sprite* sprite = dynamic_cast<Sprite*>(object)) return sprite;
            // An object with the right id that is not a sprite ends the search of this layer, but
            // the following layers are still looked through.
            break;
        }
    }
    return nullptr;
}

// --- saved games ---

namespace {

Collision2D::CollisionResults* ResultsOf(const GameObject& object) {
    Game* game = Game::GetInstance();
    Collision2D::CollisionEngine* engine = game ? game->GetCollisionEngineValue() : nullptr;
    // An id of 0 has no results to ask for. Saving and loading the references both take null as no
    // records, so neither writes nor reads an id for such an object.
    if (!engine || object.GetCollisionIdValue() == 0) return nullptr;
    return engine->GetDynamicObjectResults(object.GetCollisionIdValue());
}

// Each link from id to owner may be missing, and any gap gives -1, so a number is still written
// and the reader stays in step.
std::int32_t OwnerIdOf(Collision2D::CollisionObjectId id) {
    Game* game = Game::GetInstance();
    Collision2D::CollisionEngine* engine = game ? game->GetCollisionEngineValue() : nullptr;
    const Collision2D::MainCollisionObject* other = engine ? engine->GetObjectById(id) : nullptr;
    const auto* owner = other ? static_cast<const GameObject*>(other->GetOwner()) : nullptr;
    return owner ? owner->GetObjectIdValue() : -1;
}

// The committed records of a list, never more than it holds.
template <class Record>
std::size_t Committed(const std::vector<Record>& list, std::int32_t count) {
    // A list may hold entries beyond its committed records: 5 entries with a count of 3 give 3, a
    // count of 9 gives 5, a count of -1 gives 0.
    return count <= 0 ? 0 : std::min(list.size(), static_cast<std::size_t>(count));
}

}  // namespace

// Pointers mean nothing in a file, so each record's other object is written as its owner's id. No
// count goes with them: LoadCollisionReferences takes the numbers from its own results, which must
// therefore hold the same records before it runs.
void Sprite::SaveCollisionReferences(Core::File& file) const {
    const Collision2D::CollisionResults* results = ResultsOf(*this);
    if (!results) return;
    for (std::size_t i = 0; i < Committed(results->brectResults, results->currentBRECTNumber); ++i) {
        file.WriteI32(OwnerIdOf(results->brectResults[i].id));
    }
    for (std::size_t i = 0; i < Committed(results->dgeoResults, results->currentDGEONumber); ++i) {
        file.WriteI32(OwnerIdOf(results->dgeoResults[i].id));
    }
}

bool Sprite::LoadCollisionReferences(Core::File& file, const Level* level) {
    Collision2D::CollisionResults* results = ResultsOf(*this);
    if (!results) return !file.Fail();
    for (std::size_t i = 0; i < Committed(results->brectResults, results->currentBRECTNumber); ++i) {
        std::int32_t id = 0;
        if (!file.ReadI32(id)) return false;
        // These owners are looked up through the whole level; an id that no sprite there has gives
        // null.
        results->brectResults[i].owner = static_cast<GameObject*>(FindSpriteById(id, level));
    }
    // The second list is matched against the sprite's own layer alone, gathered once before the
    // loop. Without a layer the owners become null, but the ids are still read so that the file
    // position stays right.
    std::vector<GameObject*> layerObjects;
    if (Layer* layer = GetLayerValue()) layer->GetObjectsValue(layerObjects);
    for (std::size_t i = 0; i < Committed(results->dgeoResults, results->currentDGEONumber); ++i) {
        std::int32_t id = 0;
        if (!file.ReadI32(id)) return false;
        Sprite* other = nullptr;
        for (GameObject* object : layerObjects) {
            if (object->GetObjectIdValue() == id) {
                other = dynamic_cast<Sprite*>(object);
                break;
            }
        }
        results->dgeoResults[i].owner = static_cast<GameObject*>(other);
    }
    return true;
}

void Sprite::Save(Core::File& file) {
    GameObject::Save(file);
    // A sprite without a node is written with no animations, loop on, speed 1 and neither playing
    // nor paused. Load builds a node for any complete record, so such a sprite comes back with an
    // empty one.
    const int count = node_ ? node_->GetAnimationCount() : 0;
    file.WriteI32(count);
    for (int i = 0; i < count; ++i) file.WriteObject(node_->GetAnimation(i).Get());
    file.WriteBool(GetFlipHorizontalValue());
    file.WriteBool(GetFlipVerticalValue());
    file.WriteBool(node_ ? node_->GetLoop() : true);
    file.WriteF32(node_ ? node_->GetAnimationSpeed() : 1.0f);
    file.WriteBool(node_ && node_->IsPaused());
    file.WriteBool(node_ && node_->IsPlaying());
    file.WriteI32(GetCurrentAnimationIndexValue());
    file.WriteI32(GetCurrentFrameIndexValue());
    file.WriteBool(IsHUDObjectValue());
    file.WriteI32(collisionActorIndex_);
    file.WriteU8(visibleCollisionData_);
    file.WriteU8(visibleBoundingRectangle_);
    file.WriteI32(shownSegmentCount_);
    file.WriteI32(shownCircleCount_);
    Math::WriteColor(file, collisionDataColor_);
    // Circles go before lines and each list has its own count, as Load expects. The four rectangle
    // lines are not written; when their flag is loaded as on, UpdateCollisionDataShapes can make
    // them again.
    file.WriteI32(static_cast<std::int32_t>(circleShapes_.size()));
    for (const Core::RefPtr<Circle>& circle : circleShapes_) file.WriteObject(circle.Get());
    file.WriteI32(static_cast<std::int32_t>(segmentShapes_.size()));
    for (const Core::RefPtr<Line>& line : segmentShapes_) file.WriteObject(line.Get());
}

// Everything is read into temporaries first; the sprite changes only when the whole record reads.
void Sprite::Load(Core::File& file) {
    GameObject::Load(file);
    if (file.Fail()) return;
    std::int32_t count = 0;
    if (!ReadCount(file, count, kMaxSavedAnimations)) return;
    if (Engine::RenderingApplication* application = Engine::RenderingApplication::Get()) {
        application->SetCurrentResourceFolder(ResourceFolder("Animations"));
    }
    Engine::Sprite::AnimationList animations;
    for (std::int32_t i = 0; i < count; ++i) {
        // Each animation goes into a counted reference at once, so an early return frees those
        // read so far. A null entry is filled with an empty animation so that the saved animation
        // index still points at the same one.
        Engine::SpriteAnimation* animation = Core::ReadObjectAs<Engine::SpriteAnimation>(file);
        if (file.Fail()) return;
        animations.emplace_back(animation ? animation : TAV_NEW Engine::SpriteAnimation());
    }
    bool flipH = false, flipV = false, loop = true, paused = false, playing = false, hud = false;
    float speed = 1.0f;
    std::int32_t animationIndex = 0, frameIndex = 0, actorIndex = -1, shownSegments = 0, shownCircles = 0;
    std::uint8_t showData = 0, showRectangle = 0;
    Math::Color dataColor;
    if (!file.ReadBool(flipH) || !file.ReadBool(flipV) || !file.ReadBool(loop) || !file.ReadF32(speed) ||
        !file.ReadBool(paused) || !file.ReadBool(playing) || !file.ReadI32(animationIndex) ||
        !file.ReadI32(frameIndex) || !file.ReadBool(hud) || !file.ReadI32(actorIndex) || !file.ReadU8(showData) ||
        !file.ReadU8(showRectangle) || !file.ReadI32(shownSegments) || !file.ReadI32(shownCircles)) {
        return;
    }
    Math::ReadColor(file, dataColor);
    std::int32_t circleCount = 0, segmentCount = 0;
    // Nothing is reserved from this count: the list grows by shapes really read, and a file that
    // ends early stops the loop through Fail().
    if (file.Fail() || !ReadCount(file, circleCount, INT32_MAX)) return;
    std::vector<Core::RefPtr<Circle>> circles;
    for (std::int32_t i = 0; i < circleCount; ++i) {
        Circle* circle = Core::ReadObjectAs<Circle>(file);
        if (file.Fail()) return;
        if (circle) circles.emplace_back(circle);
    }
    if (!ReadCount(file, segmentCount, INT32_MAX)) return;
    std::vector<Core::RefPtr<Line>> segments;
    for (std::int32_t i = 0; i < segmentCount; ++i) {
        Line* line = Core::ReadObjectAs<Line>(file);
        if (file.Fail()) return;
        if (line) segments.emplace_back(line);
    }

    SetNode(TAV_NEW Engine::Sprite(animations));
    // GameObject::Load ran before this node existed, so the visibility is applied once more to
    // reach the new node.
    SetVisibleValue(GetVisibleValue());
    SetFlipHorizontalValue(flipH);
    SetFlipVerticalValue(flipV);
    node_->SetLoop(loop);
    node_->SetAnimationSpeed(speed < 0.0f ? 0.0f : speed);
    // Playing wins when both flags are set; with neither, the node is stopped outright, so the
    // result does not depend on the state a new node starts in.
    if (playing) node_->SetPlaying(true);
    else if (paused) node_->Pause();
    else node_->SetPlaying(false);
    // The animation is chosen before the frame, since a frame index counts within the animation in
    // force.
    if (animationIndex != node_->GetAnimationIndex()) node_->SetAnimationIndex(animationIndex, true);
    if (frameIndex != node_->GetFrameIndex()) node_->SetFrameIndex(frameIndex, true);
    node_->SetHUDObject(hud);
    collisionActorIndex_ = actorIndex;
    if (Collision2D::DynamicObject* object = GetCollisionObjectValue()) {
        object->SetOwner(this);
        Game* game = Game::GetInstance();
        // -1 or an index past the loaded assets leaves the collision object without a new actor.
        // The node's animation and frame are already restored here, so the actor is set up for the
        // picture shown.
        if (game && actorIndex >= 0 &&
            static_cast<std::size_t>(actorIndex) < game->GetCollisionAssetsValue().size()) {
            object->InitCollisionActor(game->GetCollisionAssetsValue()[static_cast<std::size_t>(actorIndex)],
                                       node_->GetAnimationIndex(), node_->GetFrameIndex());
        }
    }
    visibleCollisionData_ = showData;
    visibleBoundingRectangle_ = showRectangle;
    shownSegmentCount_ = shownSegments;
    shownCircleCount_ = shownCircles;
    collisionDataColor_ = dataColor;
    circleShapes_ = std::move(circles);
    segmentShapes_ = std::move(segments);
}

// --- network ---

void Sprite::NetworkSyncSend(Core::File& file) {
    GameObject::NetworkSyncSend(file);
    // The name is sent along with the index, both from the sender's node; without a node the name
    // is empty. NetworkSyncReceive reads the fields in this order.
    Core::WriteString(file, node_ ? node_->GetAnimationName() : Core::String());
    file.WriteI32(GetCurrentAnimationIndexValue());
    file.WriteI32(GetCurrentFrameIndexValue());
    file.WriteBool(GetFlipHorizontalValue());
    file.WriteBool(GetFlipVerticalValue());
    file.WriteBool(IsHUDObjectValue());
}

// A remote copy does not animate on its own: it shows the sender's frame of each sync.
void Sprite::NetworkSyncReceive(Core::File& file) {
    // This comes before any reading, so a sync that is cut short still leaves the animation
    // stopped.
    if (node_) node_->SetPlaying(false);
    GameObject::NetworkSyncReceive(file);
    if (file.Fail()) return;
    Core::String name;
    std::int32_t animationIndex = 0, frameIndex = 0;
    bool flipH = false, flipV = false, hud = false;
    Core::ReadString(file, name);
    if (file.Fail() || !file.ReadI32(animationIndex) || !file.ReadI32(frameIndex) || !file.ReadBool(flipH) ||
        !file.ReadBool(flipV) || !file.ReadBool(hud)) {
        return;
    }
    // The node is tested after the fields are read, so a sprite without one still consumes its
    // part of the data and what follows is read from the right place.
    if (!node_) return;
    // Name first, index second: when the two disagree the index decides, because it is applied
    // last.
    if (name != node_->GetAnimationName()) node_->SetAnimationByName(name, false);
    if (animationIndex != node_->GetAnimationIndex()) node_->SetAnimationIndex(animationIndex, false);
    if (frameIndex != node_->GetFrameIndex()) node_->SetFrameIndex(frameIndex, false);
    SetFlipHorizontalValue(flipH);
    SetFlipVerticalValue(flipV);
    node_->SetHUDObject(hud);
}

}  // namespace Tavrin

// --- script methods ---

namespace Tavrin {

namespace {

// Counts and indexes reach Lua as unsigned numbers: 3 stays 3, but -1 arrives as 4294967295.
int PushUnsigned(lua_State* L, int value) {
    lua_pushnumber(L, static_cast<std::uint32_t>(value));
    return 1;
}

}  // namespace

// With no argument the flip is cleared: the flag reads as false.
int SpriteScript::SetFlipHorizontal(Sprite& self, lua_State* L) {
    self.SetFlipHorizontalValue(ScriptFlag(L, 1));
    return 0;
}

int SpriteScript::GetFlipHorizontal(Sprite& self, lua_State* L) {
    lua_pushboolean(L, self.GetFlipHorizontalValue());
    return 1;
}

int SpriteScript::SetFlipVertical(Sprite& self, lua_State* L) {
    self.SetFlipVerticalValue(ScriptFlag(L, 1));
    return 0;
}

int SpriteScript::GetFlipVertical(Sprite& self, lua_State* L) {
    lua_pushboolean(L, self.GetFlipVerticalValue());
    return 1;
}

int SpriteScript::GetCurrentFrameDelay(Sprite& self, lua_State* L) {
    lua_pushnumber(L, self.GetFrameDelayValue(self.GetCurrentAnimationIndexValue(), self.GetCurrentFrameIndexValue()));
    return 1;
}

int SpriteScript::GetFrameDelay(Sprite& self, lua_State* L) {
    // Too few arguments give back no value at all, which a script sees as nil, not as a delay of
    // 0.
    if (lua_gettop(L) < 2) return 0;
    const std::int32_t animation = CheckScriptInt32(L, 1);
    lua_pushnumber(L, self.GetFrameDelayValue(animation, CheckScriptInt32(L, 2)));
    return 1;
}

// An animation outside the list answers 0.
int SpriteScript::GetFramesCount(Sprite& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const Core::RefPtr<Engine::SpriteAnimation> animation = self.node_ ? self.node_->GetAnimation(CheckScriptInt32(L, 1)) : nullptr;
    return PushUnsigned(L, animation ? animation->GetFrameCount() : 0);
}

int SpriteScript::GetFrameWidth(Sprite& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const Core::RefPtr<Engine::SpriteAnimation> animation = self.node_ ? self.node_->GetAnimation(CheckScriptInt32(L, 1)) : nullptr;
    lua_pushnumber(L, animation ? animation->GetFrameWidth() : 0);
    return 1;
}

int SpriteScript::GetFrameHeight(Sprite& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const Core::RefPtr<Engine::SpriteAnimation> animation = self.node_ ? self.node_->GetAnimation(CheckScriptInt32(L, 1)) : nullptr;
    lua_pushnumber(L, animation ? animation->GetFrameHeight() : 0);
    return 1;
}

int SpriteScript::SetCurrentFrameIndex(Sprite& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    // The second argument may be left out, the force flag then reading as false.
    self.SetCurrentFrameIndexValue(CheckScriptInt32(L, 1), ScriptFlag(L, 2));
    return 0;
}

int SpriteScript::GetCurrentFrameIndex(Sprite& self, lua_State* L) { return PushUnsigned(L, self.GetCurrentFrameIndexValue()); }

int SpriteScript::IsEndOfAnimation(Sprite& self, lua_State* L) {
    lua_pushboolean(L, self.IsEndOfAnimationValue());
    return 1;
}

int SpriteScript::SetLoop(Sprite& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    if (self.node_) self.node_->SetLoop(ScriptFlag(L, 1));
    return 0;
}

int SpriteScript::GetLoop(Sprite& self, lua_State* L) {
    lua_pushboolean(L, self.node_ && self.node_->GetLoop());
    return 1;
}

int SpriteScript::GoToFirstFrame(Sprite& self, lua_State* L) {
    if (self.node_) self.node_->GoToFirstFrame(ScriptFlag(L, 1));
    return 0;
}

int SpriteScript::GoToLastFrame(Sprite& self, lua_State* L) {
    if (self.node_) self.node_->GoToLastFrame(ScriptFlag(L, 1));
    return 0;
}

int SpriteScript::SetAnimationSpeed(Sprite& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    self.SetAnimationSpeedValue(CheckScriptFloat(L, 1));
    return 0;
}

int SpriteScript::GetAnimationSpeed(Sprite& self, lua_State* L) {
    lua_pushnumber(L, self.node_ ? self.node_->GetAnimationSpeed() : 0.0f);
    return 1;
}

// A bare Play plays; Play(false) or Play(nil) stops, the argument being present.
int SpriteScript::Play(Sprite& self, lua_State* L) {
    self.PlayValue(lua_gettop(L) < 1 ? true : ScriptFlag(L, 1));
    return 0;
}

int SpriteScript::Stop(Sprite& self, lua_State*) {
    self.StopValue();
    return 0;
}

int SpriteScript::IsPlaying(Sprite& self, lua_State* L) {
    lua_pushboolean(L, self.node_ && self.node_->IsPlaying());
    return 1;
}

int SpriteScript::Pause(Sprite& self, lua_State*) {
    if (self.node_) self.node_->Pause();
    return 0;
}

int SpriteScript::IsPaused(Sprite& self, lua_State* L) {
    lua_pushboolean(L, self.node_ && self.node_->IsPaused());
    return 1;
}

int SpriteScript::GetAnimationsCount(Sprite& self, lua_State* L) { return PushUnsigned(L, self.node_ ? self.node_->GetAnimationCount() : 0); }

int SpriteScript::SetCurrentAnimationIndex(Sprite& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    self.SetCurrentAnimationIndexValue(CheckScriptInt32(L, 1), ScriptFlag(L, 2));
    return 0;
}

int SpriteScript::GetCurrentAnimationIndex(Sprite& self, lua_State* L) { return PushUnsigned(L, self.GetCurrentAnimationIndexValue()); }

int SpriteScript::SetCurrentAnimationName(Sprite& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const Core::String name(LuaMethodArgs::Text(L, 1));
    // As with the index, naming the current animation changes nothing, even when forced.
    if (self.node_ && name != self.node_->GetAnimationName()) self.node_->SetAnimationByName(name, ScriptFlag(L, 2));
    return 0;
}

int SpriteScript::GetCurrentAnimationName(Sprite& self, lua_State* L) {
    const Core::String name = self.node_ ? self.node_->GetAnimationName() : Core::String();
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

bool Sprite::IsInViewportValue(const Viewport* viewport) const {
    if (!viewport || !node_) return false;
    const Camera* camera = viewport->GetCameraValue();
    if (!camera) return false;
    // The view volume is built afresh from the viewport's camera and size, and tested against the
    // node's box in world space. The answer is true unless the box lies outside, so a sprite that
    // is partly in view counts.
    Math::Frustum frustum;
    camera->BuildFrustumValue(frustum, viewport->GetWidthValue(), viewport->GetHeightValue());
    Math::Box box;
    node_->ComputeWorldBoundingBox(box);
    return !frustum.IsBoxOutside(box);
}

bool Sprite::IsInViewportValue(std::uint32_t index) const {
    const Game* game = Game::GetInstance();
    const Level* level = game ? game->GetCurrentLevelValue() : nullptr;
    return level && IsInViewportValue(level->GetViewportValue(index));
}

// A number names a viewport of the current level; any userdata is taken as a viewport (a value of
// another class, or one whose viewport is gone, is no viewport); anything else answers nothing.
int SpriteScript::IsInViewport(Sprite& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    if (lua_type(L, 1) == LUA_TUSERDATA) {
        lua_pushboolean(L, self.IsInViewportValue(LuaBinding<Viewport>::To(L, 1)));
        return 1;
    }
    // Numeric strings count as numbers here, so "1" and 1 name the same viewport.
    if (lua_type(L, 1) == LUA_TNUMBER || (lua_type(L, 1) == LUA_TSTRING && lua_isnumber(L, 1))) {
        const lua_Number number = lua_tonumber(L, 1);
        // The range is tested on the double, before the cast, because converting a value outside
        // uint32 is undefined in C++. -1, NaN and 4294967296 give false; 2.7 becomes viewport 2.
        const bool inRange = number >= 0.0 && number < 4294967296.0;
        lua_pushboolean(L, inRange && self.IsInViewportValue(static_cast<std::uint32_t>(number)));
        return 1;
    }
    return 0;
}

int SpriteScript::SetHUDObject(Sprite& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    self.SetHUDObjectValue(ScriptFlag(L, 1));
    return 0;
}

int SpriteScript::IsHUDObject(Sprite& self, lua_State* L) {
    lua_pushboolean(L, self.IsHUDObjectValue());
    return 1;
}

int SpriteScript::SetCollisionActorIndex(Sprite& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    self.SetCollisionActorIndexValue(CheckScriptInt32(L, 1));
    return 0;
}

int SpriteScript::SetVisibleCollisionData(Sprite& self, lua_State* L) {
    // A missing argument leaves the display as it is, while an explicit nil or false turns it off
    // and destroys the shapes.
    if (lua_gettop(L) < 1) return 0;
    self.SetVisibleCollisionDataValue(ScriptFlag(L, 1));
    return 0;
}

int SpriteScript::GetVisibleCollisionData(Sprite& self, lua_State* L) {
    lua_pushboolean(L, self.GetVisibleCollisionDataValue());
    return 1;
}

int SpriteScript::SetCollisionDataColor(Sprite& self, lua_State* L) {
    LuaMethodArgs::CheckTable(L, 1, LuaMethodArgs::kColorForm);
    self.SetCollisionDataColorValue(CheckScriptColor(L, -1));
    return 0;
}

int SpriteScript::GetCollisionDataColor(Sprite& self, lua_State* L) {
    LuaPushColor(L, self.collisionDataColor_);
    return 1;
}

int SpriteScript::SetVisibleBoundingRectangle(Sprite& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    self.SetVisibleBoundingRectangleValue(ScriptFlag(L, 1));
    return 0;
}

int SpriteScript::GetVisibleBoundingRectangle(Sprite& self, lua_State* L) {
    lua_pushboolean(L, self.GetVisibleBoundingRectangleValue());
    return 1;
}

int SpriteScript::SetBoundingRectangleColor(Sprite& self, lua_State* L) {
    LuaMethodArgs::CheckTable(L, 1, LuaMethodArgs::kColorForm);
    self.SetBoundingRectangleColorValue(CheckScriptColor(L, -1));
    return 0;
}

int SpriteScript::GetBoundingRectangleColor(Sprite& self, lua_State* L) {
    LuaPushColor(L, self.boundingRectangleColor_);
    return 1;
}

int SpriteScript::Clone(Sprite& self, lua_State* L) { return CloneForScript(*(&self), L); }

}  // namespace Tavrin

using Tavrin::Sprite;

template <>
const char* const LuaBinding<Sprite>::className = "Sprite";
// GameObject's records, then its own.
template <>
const LuaTableBase LuaBinding<Sprite>::tableBase =
    LuaInheritTable<Sprite, Tavrin::GameObject>(nullptr, Tavrin::kGameObjectOwnerMethods);
// The two network functions come from GameObject, wrapped to accept a Sprite. The names are what
// scripts call, so changing one breaks scripts that use it; the null record ends the table and
// must stay last.
template <>
const MethodRecord<Sprite> LuaBinding<Sprite>::methods[] = {
    {"SaveNetworkData", &LuaBaseFunction<Sprite, Tavrin::GameObject, &Tavrin::GameObjectScript::LuaSaveNetworkData>},
    {"LoadNetworkData", &LuaBaseFunction<Sprite, Tavrin::GameObject, &Tavrin::GameObjectScript::LuaLoadNetworkData>},
    {"SetFlipHorizontal", &Tavrin::SpriteScript::SetFlipHorizontal},
    {"GetFlipHorizontal", &Tavrin::SpriteScript::GetFlipHorizontal},
    {"SetFlipVertical", &Tavrin::SpriteScript::SetFlipVertical},
    {"GetFlipVertical", &Tavrin::SpriteScript::GetFlipVertical},
    {"GetCurrentFrameDelay", &Tavrin::SpriteScript::GetCurrentFrameDelay},
    {"GetFrameDelay", &Tavrin::SpriteScript::GetFrameDelay},
    {"GetFramesCount", &Tavrin::SpriteScript::GetFramesCount},
    {"GetFrameWidth", &Tavrin::SpriteScript::GetFrameWidth},
    {"GetFrameHeight", &Tavrin::SpriteScript::GetFrameHeight},
    {"SetCurrentFrameIndex", &Tavrin::SpriteScript::SetCurrentFrameIndex},
    {"GetCurrentFrameIndex", &Tavrin::SpriteScript::GetCurrentFrameIndex},
    {"IsEndOfAnimation", &Tavrin::SpriteScript::IsEndOfAnimation},
    {"SetLoop", &Tavrin::SpriteScript::SetLoop},
    {"GetLoop", &Tavrin::SpriteScript::GetLoop},
    {"GoToFirstFrame", &Tavrin::SpriteScript::GoToFirstFrame},
    {"GoToLastFrame", &Tavrin::SpriteScript::GoToLastFrame},
    {"SetAnimationSpeed", &Tavrin::SpriteScript::SetAnimationSpeed},
    {"GetAnimationSpeed", &Tavrin::SpriteScript::GetAnimationSpeed},
    {"Play", &Tavrin::SpriteScript::Play},
    {"Stop", &Tavrin::SpriteScript::Stop},
    {"IsPlaying", &Tavrin::SpriteScript::IsPlaying},
    {"Pause", &Tavrin::SpriteScript::Pause},
    {"IsPaused", &Tavrin::SpriteScript::IsPaused},
    {"GetAnimationsCount", &Tavrin::SpriteScript::GetAnimationsCount},
    {"SetCurrentAnimationIndex", &Tavrin::SpriteScript::SetCurrentAnimationIndex},
    {"GetCurrentAnimationIndex", &Tavrin::SpriteScript::GetCurrentAnimationIndex},
    {"SetCurrentAnimationName", &Tavrin::SpriteScript::SetCurrentAnimationName},
    {"GetCurrentAnimationName", &Tavrin::SpriteScript::GetCurrentAnimationName},
    {"IsInViewport", &Tavrin::SpriteScript::IsInViewport},
    {"SetHUDObject", &Tavrin::SpriteScript::SetHUDObject},
    {"IsHUDObject", &Tavrin::SpriteScript::IsHUDObject},
    {"SetCollisionActorIndex", &Tavrin::SpriteScript::SetCollisionActorIndex},
    {"SetVisibleCollisionData", &Tavrin::SpriteScript::SetVisibleCollisionData},
    {"GetVisibleCollisionData", &Tavrin::SpriteScript::GetVisibleCollisionData},
    {"SetCollisionDataColor", &Tavrin::SpriteScript::SetCollisionDataColor},
    {"GetCollisionDataColor", &Tavrin::SpriteScript::GetCollisionDataColor},
    {"SetVisibleBoundingRectangle", &Tavrin::SpriteScript::SetVisibleBoundingRectangle},
    {"GetVisibleBoundingRectangle", &Tavrin::SpriteScript::GetVisibleBoundingRectangle},
    {"SetBoundingRectangleColor", &Tavrin::SpriteScript::SetBoundingRectangleColor},
    {"GetBoundingRectangleColor", &Tavrin::SpriteScript::GetBoundingRectangleColor},
    {"Clone", &Tavrin::SpriteScript::Clone},
    {nullptr, nullptr},
};

template class LuaBinding<Sprite>;
