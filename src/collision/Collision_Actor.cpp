/*
 * Builds, saves, loads and frees the collision shapes of an actor, held as a tree of actor,
 * animations and frames. A frame owns its shapes, but animations and actors hold plain pointers,
 * so one frame or animation may hang under several parents. Such trees are therefore freed
 * together by DeleteCollisionActors. Each Load reads into temporaries and changes its object only
 * once the whole record has been read. The script methods at the end check their arguments and
 * pass them to the C++ methods above.
 */
#include "collision/Collision_Actor.h"

#include <algorithm>
#include <unordered_set>

#include "collision/Collision_ScriptBindings.h"
#include "core/Core_File.h"
#include "script/Lua_MethodArgs.h"

namespace Collision2D {

namespace {

// An index outside the list gives null. The frame still owns the shape returned, so the caller
// must not delete it.
template <class Shape>
Shape* ShapeAt(const std::vector<std::unique_ptr<Shape>>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

// Writes the count, then the shapes in list order. ReadShapes relies on this layout, so the two
// must change together.
template <class Shape>
void SaveShapes(Core::File& file, const std::vector<std::unique_ptr<Shape>>& list) {
    file.WriteI32(static_cast<std::int32_t>(list.size()));
    for (const auto& shape : list) shape->Save(file);
}

// The count comes from the file, so ReadRecordCount must accept it before it is used to reserve
// memory. On failure `read` may already hold some shapes, and the caller drops them.
template <class Shape>
bool ReadShapes(Core::File& file, std::uint32_t recordBytes, std::vector<std::unique_ptr<Shape>>& read) {
    std::int32_t count = 0;
    if (!ReadRecordCount(file, count, recordBytes)) return false;
    read.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        auto shape = std::make_unique<Shape>();
        if (!shape->Load(file)) return false;
        read.push_back(std::move(shape));
    }
    return true;
}

// Shapes already in the list stay in front of the new ones. The pointers left in `read` are null
// afterwards.
template <class Shape>
void Append(std::vector<std::unique_ptr<Shape>>& list, std::vector<std::unique_ptr<Shape>>& read) {
    for (auto& shape : read) list.push_back(std::move(shape));
}

// Frees loaded animations that never reached an actor, with their frames.
void DeleteAnimations(std::vector<CollisionAnimation*>& animations) {
    // Plain deletes are enough here, because CollisionActor::Load made these animations and no two
    // of them share a frame. Trees put together by scripts may share, and need
    // DeleteCollisionActors. The frames go first, as they are reached through the animation.
    for (CollisionAnimation* animation : animations) {
        for (int i = 0; i < animation->GetFrameCount(); ++i) delete animation->GetFrame(i);
        delete animation;
    }
    animations.clear();
}

}  // namespace

// The lists free their shapes here, so pointers got from GetLineSegment, GetCircle or GetHotSpot
// end with the frame.
CollisionFrame::~CollisionFrame() = default;

void CollisionFrame::AddLineSegment(const Math::Vector2D& a, const Math::Vector2D& b, std::int32_t userId,
                                    bool mirror) {
    lineSegments_.push_back(std::make_unique<DynamicCollisionLineSegment>(Math::LineSegment2D(a, b), userId, mirror));
}

void CollisionFrame::AddCircle(const Math::Vector2D& centre, float radius, std::int32_t userId, bool mirror) {
    circles_.push_back(std::make_unique<DynamicCollisionCircle>(Math::Circle2D(centre, radius), userId, mirror));
}

void CollisionFrame::AddHotSpot(const Math::Vector2D& point, bool mirror) {
    hotSpots_.push_back(std::make_unique<DynamicCollisionHotSpot>(point, mirror));
}

// Fills one rectangle for each flip variant in advance. Without mirroring, every variant holds the
// same rectangle.
void CollisionFrame::SetBoundingRectangleValue(const TavRect& rectangle, bool mirror) {
    for (int variant = 0; variant < kFlipVariantCount; ++variant)
        boundingRectangles_[variant] = mirror ? MirrorRectangle(rectangle, static_cast<FlipVariant>(variant)) : rectangle;
}

DynamicCollisionLineSegment* CollisionFrame::GetLineSegment(int index) const { return ShapeAt(lineSegments_, index); }
DynamicCollisionCircle* CollisionFrame::GetCircle(int index) const { return ShapeAt(circles_, index); }
DynamicCollisionHotSpot* CollisionFrame::GetHotSpot(int index) const { return ShapeAt(hotSpots_, index); }

// The rectangles need no count, as their number is fixed. Load reads the parts in this same order.
void CollisionFrame::Save(Core::File& file) const {
    for (const TavRect& rectangle : boundingRectangles_) rectangle.Save(file);
    SaveShapes(file, lineSegments_);
    SaveShapes(file, circles_);
    SaveShapes(file, hotSpots_);
}

// Nothing is stored until all parts have been read, so a failed load leaves the frame as it was.
// The rectangles are then replaced but the shapes are appended: a frame with 2 circles that loads
// 3 ends up with 5.
bool CollisionFrame::Load(Core::File& file) {
    TavRect rectangles[kFlipVariantCount];
    for (TavRect& rectangle : rectangles)
        if (!rectangle.Load(file)) return false;
    std::vector<std::unique_ptr<DynamicCollisionLineSegment>> lineSegments;
    std::vector<std::unique_ptr<DynamicCollisionCircle>> circles;
    std::vector<std::unique_ptr<DynamicCollisionHotSpot>> hotSpots;
    if (!ReadShapes(file, kLineSegmentRecordBytes, lineSegments) || !ReadShapes(file, kCircleRecordBytes, circles) ||
        !ReadShapes(file, kHotSpotRecordBytes, hotSpots))
        return false;
    std::copy(std::begin(rectangles), std::end(rectangles), boundingRectangles_);
    Append(lineSegments_, lineSegments);
    Append(circles_, circles);
    Append(hotSpots_, hotSpots);
    return true;
}

// Refuses null and a frame this animation already holds. The same frame may still be added to
// another animation.
bool CollisionAnimation::AddFrame(CollisionFrame* frame) {
    if (!frame || std::find(frames_.begin(), frames_.end(), frame) != frames_.end()) return false;
    frames_.push_back(frame);
    return true;
}

CollisionFrame* CollisionAnimation::GetFrame(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= frames_.size()) return nullptr;
    return frames_[static_cast<std::size_t>(index)];
}

// A frame shared by two animations is written in full under each, so after loading they hold
// separate copies.
void CollisionAnimation::Save(Core::File& file) const {
    file.WriteI32(static_cast<std::int32_t>(frames_.size()));
    for (const CollisionFrame* frame : frames_) frame->Save(file);
}

bool CollisionAnimation::Load(Core::File& file) {
    std::int32_t count = 0;
    // Frame records vary in length with their shapes, so the size passed is that of an empty
    // frame.
    if (!ReadRecordCount(file, count, kEmptyFrameRecordBytes)) return false;
    std::vector<std::unique_ptr<CollisionFrame>> read;
    read.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        auto frame = std::make_unique<CollisionFrame>();
        if (!frame->Load(file)) return false;
        read.push_back(std::move(frame));
    }
    // Ownership leaves the unique_ptrs only after every frame has been read; an earlier return
    // frees those read so far.
    for (auto& frame : read) frames_.push_back(frame.release());
    return true;
}

bool CollisionActor::AddAnimation(CollisionAnimation* animation) {
    if (!animation || std::find(animations_.begin(), animations_.end(), animation) != animations_.end()) return false;
    animations_.push_back(animation);
    return true;
}

CollisionAnimation* CollisionActor::GetAnimation(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= animations_.size()) return nullptr;
    return animations_[static_cast<std::size_t>(index)];
}

// Gives null when either index is out of range, so one test of the result covers both.
CollisionFrame* CollisionActor::FindFrame(int animation, int frame) const {
    const CollisionAnimation* found = GetAnimation(animation);
    return found ? found->GetFrame(frame) : nullptr;
}

// The records nest: an actor whose first animation has one frame and whose second has none writes
// 2, then 1 and that frame, then 0.
void CollisionActor::Save(Core::File& file) const {
    file.WriteI32(static_cast<std::int32_t>(animations_.size()));
    for (const CollisionAnimation* animation : animations_) animation->Save(file);
}

bool CollisionActor::Load(Core::File& file) {
    std::int32_t count = 0;
    if (!ReadRecordCount(file, count, kEmptyAnimationRecordBytes)) return false;
    // These are plain pointers because deleting an animation doesn't free its frames; a failure
    // has to go through DeleteAnimations, which frees both.
    std::vector<CollisionAnimation*> read;
    read.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        auto animation = std::make_unique<CollisionAnimation>();
        const bool loaded = animation->Load(file);
        // The animation joins the list before the result is tested, so that the cleanup below
        // frees it too.
        read.push_back(animation.release());
        if (!loaded) {
            DeleteAnimations(read);
            return false;
        }
    }
    animations_.insert(animations_.end(), read.begin(), read.end());
    return true;
}

// Frees the actors with their animations and frames, each of them once. If two actors hold the
// same animation with one frame, the first puts both in the lists, the second finds the animation
// already known, and two deletes follow for them, not four. Actors that share anything must be
// passed in the same call, since the sets don't outlast it.
void DeleteCollisionActors(const std::vector<CollisionActor*>& actors) {
    std::unordered_set<CollisionActor*> actorSet;
    std::unordered_set<CollisionAnimation*> animationSet;
    std::unordered_set<CollisionFrame*> frameSet;
    std::vector<CollisionActor*> actorOrder;
    std::vector<CollisionAnimation*> animationOrder;
    std::vector<CollisionFrame*> frameOrder;
    for (CollisionActor* actor : actors) {
        if (!actor || !actorSet.insert(actor).second) continue;
        actorOrder.push_back(actor);
        for (CollisionAnimation* animation : actor->animations_) {
            // insert reports whether the pointer is new. A known animation can be skipped whole,
            // because its frames were gathered when it was first met.
            if (!animationSet.insert(animation).second) continue;
            animationOrder.push_back(animation);
            for (int i = 0; i < animation->GetFrameCount(); ++i) {
                CollisionFrame* frame = animation->GetFrame(i);
                if (frameSet.insert(frame).second) frameOrder.push_back(frame);
            }
        }
    }
    // Deleting waits until the walk is over, as a later actor may still lead to a shared animation
    // whose frames would be read. The vectors keep the order in which things were first met.
    for (CollisionFrame* frame : frameOrder) delete frame;
    for (CollisionAnimation* animation : animationOrder) delete animation;
    for (CollisionActor* actor : actorOrder) delete actor;
}

// Script-facing

// Two arguments add a hot spot (point, mirror); four add a line segment when the second is a point
// table (A, B, user id, mirror), else a circle (centre, radius, user id, mirror). Any other count,
// or a point, radius or user id of the wrong type, raises the argument error.
int CollisionFrame::AddCollisionData(lua_State* L) {
    const int count = lua_gettop(L);
    if (count != 2 && count != 4)
        luaL_error(L, "AddCollisionData(point, mirror) or (point a, point b or radius, user id, mirror) takes 2 or 4 "
                      "arguments: got %d",
                   count);
    // Both forms start with a point, so it is checked before they part.
    LuaMethodArgs::CheckTable(L, 1, LuaMethodArgs::kPointForm);
    if (count == 2) {
        // Lua's own truth rule applies to the mirror flag: 0 and an empty string mirror, while nil
        // and false do not.
        AddHotSpot(LuaReadPointTable(L, 1), lua_toboolean(L, 2) != 0);
    } else {
        const Math::Vector2D first = LuaReadPointTable(L, 1);
        // A string that converts to a number passes as a radius as well, so the table test further
        // down decides between segment and circle.
        if (!lua_istable(L, 2) && !lua_isnumber(L, 2)) LuaArgTypeError(L, 2, "point b {X = x, Y = y} or radius");
        if (!lua_isnumber(L, 3)) LuaArgTypeError(L, 3, "user id number");
        const std::int32_t userId = static_cast<std::int32_t>(LuaNumberLow32(L, 3));
        const bool mirror = lua_toboolean(L, 4) != 0;
        if (lua_istable(L, 2)) AddLineSegment(first, LuaReadPointTable(L, 2), userId, mirror);
        else AddCircle(first, static_cast<float>(lua_tonumber(L, 2)), userId, mirror);
    }
    return 0;
}

// A rectangle alone is taken mirrored; a second argument says whether to mirror.
int CollisionFrame::SetBoundingRectangle(lua_State* L) {
    const int count = lua_gettop(L);
    const TavRect* rectangle = LuaBinding<TavRect>::To(L, 1);
    if (!rectangle) LuaArgTypeError(L, 1, "TavRect");
    // The count is tested because lua_toboolean gives false for a missing argument. An explicit
    // nil makes the count 2 and so turns mirroring off. The frame keeps copies, so later changes
    // to the script's rectangle don't reach it.
    SetBoundingRectangleValue(*rectangle, count == 1 || lua_toboolean(L, 2) != 0);
    return 0;
}

// A missing argument or one that is not a CollisionFrame is ignored without an error. A refusal by
// AddFrame isn't reported to the script either.
int CollisionAnimation::AddCollisionFrame(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    if (CollisionFrame* frame = LuaBinding<CollisionFrame>::To(L, 1)) AddFrame(frame);
    return 0;
}

// Treats its argument as AddCollisionFrame does, so a script gets no sign that an animation was
// already there.
int CollisionActor::AddCollisionAnimation(lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    if (CollisionAnimation* animation = LuaBinding<CollisionAnimation>::To(L, 1)) AddAnimation(animation);
    return 0;
}

}  // namespace Collision2D

using Collision2D::CollisionActor;
using Collision2D::CollisionAnimation;
using Collision2D::CollisionFrame;

template <>
const char* const LuaBinding<CollisionFrame>::className = "CollisionFrame";
// LuaMemberMethod wraps each member function in the plain function form the table takes.
template <>
const MethodRecord<CollisionFrame> LuaBinding<CollisionFrame>::methods[] = {
    {"AddCollisionData", &LuaMemberMethod<CollisionFrame, &CollisionFrame::AddCollisionData>},
    {"SetBoundingRectangle", &LuaMemberMethod<CollisionFrame, &CollisionFrame::SetBoundingRectangle>},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<CollisionAnimation>::className = "CollisionAnimation";
template <>
const MethodRecord<CollisionAnimation> LuaBinding<CollisionAnimation>::methods[] = {
    {"AddCollisionFrame", &LuaMemberMethod<CollisionAnimation, &CollisionAnimation::AddCollisionFrame>},
    {nullptr, nullptr},
};

template <>
const char* const LuaBinding<CollisionActor>::className = "CollisionActor";
template <>
const MethodRecord<CollisionActor> LuaBinding<CollisionActor>::methods[] = {
    {"AddCollisionAnimation", &LuaMemberMethod<CollisionActor, &CollisionActor::AddCollisionAnimation>},
    {nullptr, nullptr},
};
