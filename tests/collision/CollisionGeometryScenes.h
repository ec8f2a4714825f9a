/*
 * Describes collision scenes as plain data and turns them into objects ready for one pass. Small
 * builders compose a BodySetup by value, WorkedScenes lists the named scenes and FindScene picks
 * one. Scene then builds two Body objects, each of which makes its own frame, animation and actor,
 * binds the actor to a DynamicObject and places the shapes at the old and new poses. Building a
 * Scene runs no test; the caller starts one on the public objects. Setups can be copied freely,
 * but a Body cannot, as it owns its actor.
 */
#pragma once
// Pairs of dynamic objects for the geometry pair tests: each scene names the shapes of a tester and
// of its partner (one collision frame each), how both move in the pass, and their settings. The
// geometry tests check what the pair tests make of them, and the SVG tool draws them.
//
// User ids: the tester's segments are 100, 101, ..., its circles 200, 201, ...; the partner's
// segments 300, 301, ..., its circles 400, 401, ....
#include <memory>
#include <string>
#include <vector>

#include "collision/Collision_Actor.h"
#include "collision/Collision_DynamicObject.h"
#include "math/Math_Vector2D.h"

namespace GeometryScenes {

using Math::Vector2D;

// The order of the ends matters, as the front lies to the left when going from a to b: {-4, 0} to
// {4, 0} faces up, {1, 0} to {-1, 0} faces down.
struct SegmentSetup {
    Vector2D a, b;
};
struct CircleSetup {
    Vector2D centre;
    float radius = 1.0f;
};

// Shapes are given around the body's own origin; from and to say where that origin stands at the
// start and the end of the pass.
struct BodySetup {
    std::vector<SegmentSetup> segments;
    std::vector<CircleSetup> circles;
    Vector2D from, to;
    float fromAngle = 0.0f;
    float toAngle = 0.0f;
    // Start adds this to both from and to as it stands, without turning it by the angles.
    Vector2D centreOffset;
    float thickness = 0.0f;
    bool updateOnIdle = false;
    // Slot and z, with the scene's layer, go into the id that the partner's record must hold.
    std::int32_t slot = 1;
    std::uint8_t z = 0;
};

// The name is the key for FindScene, which takes the first match, so it has to be unique.
// WorkedScenes fills the members by position and stops before layer; a new member placed ahead of
// layer would shift those lists.
struct SceneSetup {
    std::string name;
    std::string what;   // one line for the drawing
    BodySetup tester;
    BodySetup other;
    std::uint8_t layer = 3;
};

// Each base leaves room for 100 shapes: a 101st tester segment would get id 200, the same as the
// first tester circle.
constexpr std::int32_t kTesterSegmentId = 100;
constexpr std::int32_t kTesterCircleId = 200;
constexpr std::int32_t kOtherSegmentId = 300;
constexpr std::int32_t kOtherCircleId = 400;

// Owners are only compared, never used.
inline void* TesterOwner() {
    // The address of a static stays the same for the whole run and differs from the one in
    // OtherOwner, which is all a comparison needs.
    static int owner = 0;
    return &owner;
}
inline void* OtherOwner() {
    static int owner = 0;
    return &owner;
}

// One bound object with its own actor of one frame.
class Body {
public:
    // The setup is copied into setup_ because Start reads it again, perhaps after the caller's own
    // is gone. Start comes last, as it places the shapes of the actor bound here.
    Body(const BodySetup& setup, std::int32_t segmentIdBase, std::int32_t circleIdBase, void* owner) : setup_(setup) {
        auto* frame = new Collision2D::CollisionFrame;
        // A fixed box, not worked out from the shapes; the coordinates used in WorkedScenes go no
        // further than 12 from the origin.
        frame->SetBoundingRectangleValue(Collision2D::TavRect(50, -50, 50, -50), false);
        for (std::size_t i = 0; i < setup.segments.size(); ++i)
            frame->AddLineSegment(setup.segments[i].a, setup.segments[i].b, segmentIdBase + std::int32_t(i), false);
        for (std::size_t i = 0; i < setup.circles.size(); ++i)
            frame->AddCircle(setup.circles[i].centre, setup.circles[i].radius, circleIdBase + std::int32_t(i), false);
        auto* animation = new Collision2D::CollisionAnimation;
        animation->AddFrame(frame);
        actor_ = new Collision2D::CollisionActor;
        actor_->AddAnimation(animation);
        object.InitCollisionActor(actor_, 0, 0);
        object.SetCollisionTypeValue(Collision2D::kGeometryCollision);
        object.SetCenterOffsetValue(setup.centreOffset);
        object.SetCollisionThicknessValue(setup.thickness);
        object.SetUpdateOnIdleValue(setup.updateOnIdle ? 1 : 0);
        object.SetSlotIndex(setup.slot);
        object.SetZCollisionValue(setup.z);
        object.SetOwner(owner);
        Start();
    }
    // This runs before the members are destroyed, so the actor is deleted while object still
    // exists. The frame and animation were added to the actor and get no delete of their own here.
    ~Body() { Collision2D::DeleteCollisionActor(actor_); }
    // A copy would hold the same actor_ pointer and delete it a second time.
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    // The pass start: previous pose, pose now, shapes placed at both.
    void Start() {
        // The object's position is the origin plus the centre offset: from {0, 2.5} with an offset
        // of {0, 1} gives {0, 3.5}.
        object.SetOldPositionValue(setup_.from + setup_.centreOffset);
        object.SetOldOrientationValue(setup_.fromAngle);
        object.SetPositionValue(setup_.to + setup_.centreOffset);
        object.SetOrientationValue(setup_.toAngle);
        // Has to follow the four pose calls, since it places the shapes from the poses they set.
        object.UpdateShapes();
    }

    Collision2D::DynamicObject object;

private:
    BodySetup setup_;
    Collision2D::CollisionActor* actor_ = nullptr;
};

// A scene set up for its pass.
struct Scene {
    // Within the initialisers, setup means the parameter and not the member. The bodies are built
    // in place because they can be neither copied nor moved.
    explicit Scene(const SceneSetup& setup)
        : setup(setup),
          tester(setup.tester, kTesterSegmentId, kTesterCircleId, TesterOwner()),
          other(setup.other, kOtherSegmentId, kOtherCircleId, OtherOwner()) {}
    SceneSetup setup;
    Body tester;
    Body other;
};

// A resting partner: placed at `at`, not moving.
inline BodySetup AtRest(BodySetup body, const Vector2D& at) {
    // Only the travel is removed; a body whose two angles differ would still turn.
    body.from = at;
    body.to = at;
    return body;
}
inline BodySetup Moving(BodySetup body, const Vector2D& from, const Vector2D& to) {
    body.from = from;
    body.to = to;
    return body;
}
// The builders take and return bodies by value, so calls can nest and a body passed in as a
// variable stays unchanged.
inline BodySetup Segments(std::vector<SegmentSetup> segments) {
    BodySetup body;
    body.segments = std::move(segments);
    return body;
}
inline BodySetup Circles(std::vector<CircleSetup> circles) {
    BodySetup body;
    body.circles = std::move(circles);
    return body;
}
inline BodySetup Shapes(std::vector<SegmentSetup> segments, std::vector<CircleSetup> circles) {
    BodySetup body;
    body.segments = std::move(segments);
    body.circles = std::move(circles);
    return body;
}
inline BodySetup WithThickness(BodySetup body, float thickness) {
    body.thickness = thickness;
    return body;
}

// The worked cases. A floor is a segment with its front up; a "falling bar" a segment with its
// front down.
inline std::vector<SceneSetup> WorkedScenes() {
    const SegmentSetup floor8{{-4, 0}, {4, 0}};
    const SegmentSetup bar2{{1, 0}, {-1, 0}};
    // No scene here turns a body, so a contact time is the gap divided by the closing travel. In
    // the first scene the bar starts 2.5 above the floor and travels 4, which gives 2.5 / 4 =
    // 0.625.
    std::vector<SceneSetup> scenes;

    // Moving against a partner at rest.
    scenes.push_back({"rest-bar-falls-on-floor", "a bar falls flat on a floor: one entry, two points, at t = 0.625",
                      Moving(Segments({bar2}), {0, 2.5f}, {0, -1.5f}), AtRest(Segments({floor8}), {0, 0})});
    // This scene and the next enclose the limit for two ends to count as together: a gap of 0.0004
    // still gives two points, 0.0006 only one. Over a travel of 4 these are 0.0001 and 0.00015 of
    // the pass.
    scenes.push_back({"rest-bar-ends-0.0004-apart", "bar ends reach the floor 0.0004 apart: together, two points",
                      Moving(Segments({{{1, 0}, {-1, -0.0004f}}}), {0, 2.5f}, {0, -1.5f}),
                      AtRest(Segments({floor8}), {0, 0})});
    scenes.push_back({"rest-bar-ends-0.0006-apart", "bar ends reach the floor 0.0006 apart: only the nearer",
                      Moving(Segments({{{1, 0}, {-1, -0.0006f}}}), {0, 2.5f}, {0, -1.5f}),
                      AtRest(Segments({floor8}), {0, 0})});
    // The wall is 0.5 away on a travel of 2, so it is hit at 0.25. The post's end at {0, 0} lies
    // on the floor's line from the start.
    scenes.push_back({"rest-post-hits-wall-then-slides", "a post hits a wall, and its foot slides along the floor",
                      Moving(Segments({{{0, 0}, {0, -2}}}), {0, 0}, {2, 0}),
                      AtRest(Segments({{{0.5f, -3}, {0.5f, 3}}, floor8}), {0, 0})});
    // The bar's ends at x = -3 and 3 pass outside the floor, so the ends that meet the other
    // segment are the floor's, at -1 and 1.
    scenes.push_back({"rest-wide-bar-on-short-floor", "a wide bar falls straight on a short floor: its ends at once",
                      Moving(Segments({{{3, 0}, {-3, 0}}}), {0, 2.5f}, {0, -1.5f}),
                      AtRest(Segments({{{-1, 0}, {1, 0}}}), {0, 0})});
    scenes.push_back({"rest-circle-falls-on-floor", "a circle falls on a floor: its lowest point touches",
                      Moving(Circles({{{0, 0}, 1}}), {0, 3.5f}, {0, -0.5f}), AtRest(Segments({floor8}), {0, 0})});
    // The centre passes 0.75 beside the corner with radius 1.25, so they touch at height 1 (0.75²
    // + 1² = 1.25²): (4.25 - 1) / 4 = 0.8125.
    scenes.push_back({"rest-circle-falls-on-floor-end", "a circle falls past a floor's end and touches its corner",
                      Moving(Circles({{{0, 0}, 1.25f}}), {0.75f, 4.25f}, {0.75f, 0.25f}),
                      AtRest(Segments({{{-4, 0}, {0, 0}}}), {0, 0})});
    // The lowest point runs along y = 0 and meets the floor's end when the centre is at x = 1.5,
    // at 1.5 / 2 = 0.75.
    scenes.push_back({"rest-circle-rolls-along-floor-line", "a circle runs along the floor's line into its end",
                      Moving(Circles({{{0, 0}, 1}}), {0, 1}, {2, 1}), AtRest(Segments({{{1.5f, 0}, {6, 0}}}), {0, 0})});
    // The 0.5 and 0.25 in the text are distances travelled; on a move of 2 they are the fractions
    // 0.25 and 0.125.
    scenes.push_back({"rest-earlier-circle-empties-record",
                      "a segment meets a circle at 0.5, then a circle another at 0.25: the earlier wins",
                      Moving(Shapes({{{-0.5f, 8}, {-0.5f, -8}}}, {{{0, 0}, 1}}), {0, 0}, {2, 0}),
                      AtRest(Circles({{{2.25f, 0}, 1}, {{1, 6}, 1}}), {0, 0})});
    // Both pairs touch when the centres are 2 apart, after a travel of 0.5, so at 0.25.
    scenes.push_back({"rest-two-circles-same-fraction", "two circles meet two circles at one moment: two entries",
                      Moving(Circles({{{0, 0}, 1}, {{0, 4}, 1}}), {0, 0}, {2, 0}),
                      AtRest(Circles({{{2.5f, 0}, 1}, {{2.5f, 4}, 1}}), {0, 0})});

    // Both moving.
    scenes.push_back({"moving-bar-falls-on-moving-floor",
                      "a bar falls on a floor sliding sideways: two points, t = 0.625, sub-step 4 not looked at",
                      Moving(Segments({bar2}), {0, 2.5f}, {0, -1.5f}), Moving(Segments({floor8}), {0, 0}, {0.5f, 0})});
    // The circle's left edge stays at x = 0.75, reached at 0.75 / 2 = 0.375, when its centre has
    // risen to y = 0.375.
    scenes.push_back({"moving-segment-into-circle", "a segment moves onto a circle that moves up: the face point",
                      Moving(Segments({{{0, 3}, {0, -3}}}), {0, 0}, {2, 0}),
                      Moving(Circles({{{0, 0}, 1}}), {1.75f, 0}, {1.75f, 1})});
    // The circle gains 4 - 1 = 3 on the segment over the pass and has a gap of 1 to close, so they
    // touch at 1/3.
    scenes.push_back({"moving-circle-into-retreating-segment",
                      "a circle catches a segment that moves away: the circle's side finds it",
                      Moving(Segments({{{0, 3}, {0, -3}}}), {0, 0}, {-1, 0}),
                      Moving(Circles({{{0, 0}, 1}}), {2, 0}, {-2, 0})});
    scenes.push_back({"moving-circle-along-segment-line", "a circle runs along a segment's line into its end",
                      Moving(Segments({{{-1, 0}, {1, 0}}}), {0, 0}, {0.5f, 0}),
                      Moving(Circles({{{0, 0}, 1}}), {-4.25f, 1}, {-0.25f, 1})});
    // The centres start 11.5 apart and close by 11; they touch at distance 2, so at 9.5 / 11,
    // about 0.864.
    scenes.push_back({"moving-circles-head-on", "two circles head on, N = max(4, 7) = 7",
                      Moving(Circles({{{0, 0}, 1}}), {0, 0}, {4, 0}),
                      Moving(Circles({{{0, 0}, 1}}), {11.5f, 0}, {4.5f, 0})});
    // At 0.625 the bar spans x from -2.625 to 0.375 and the floor starts at -0.6875, so the
    // contact lies between the floor's corner and the bar's end.
    scenes.push_back({"moving-bar-on-floor-corner", "a bar falls past a floor's end: its end and the corner together",
                      Moving(Segments({{{0, 0}, {-3, 0}}}), {1, 2.5f}, {0, -1.5f}),
                      Moving(Segments({{{-1, 0}, {4, 0}}}), {0, 0}, {0.5f, 0})});
    scenes.push_back({"moving-wide-bar-on-short-floor", "a wide bar falls straight on a short floor: its ends at once",
                      Moving(Segments({{{3, 0}, {-3, 0}}}), {0, 2.5f}, {0, -1.5f}),
                      Moving(Segments({{{-1, 0}, {1, 0}}}), {0, 0}, {0.5f, 0})});
    // The wall moves away by 0.5 while the post moves 2, so the gap of 0.5 closes at 0.5 / 1.5 =
    // 1/3, later than with the wall at rest.
    scenes.push_back({"moving-post-hits-wall-then-slides", "a post hits a wall, and its foot slides along the floor",
                      Moving(Segments({{{0, 0}, {0, -2}}}), {0, 0}, {2, 0}),
                      Moving(Segments({{{0.5f, -3}, {0.5f, 3}}, floor8}), {0, 0}, {0.5f, 0})});
    // 0.75 and 0.5 are the gaps, not fractions: the bodies close by 2 over the pass, so the
    // contacts come at 0.375 and 0.25.
    scenes.push_back({"moving-each-record-its-own-moment",
                      "the tester's segment meets a circle at 0.75, the other's segment a circle at 0.5",
                      Moving(Shapes({{{0, 2}, {0, -2}}}, {{{1, 10}, 1}}), {0, 0}, {1, 0}),
                      Moving(Shapes({{{-0.5f, 8}, {-0.5f, 12}}}, {{{-1.25f, 0}, 1}}), {3, 0}, {2, 0})});
    return scenes;
}

// The result points into the caller's vector and is valid only while that vector lives unchanged.
// An unknown name gives null, so check it before use.
inline const SceneSetup* FindScene(const std::vector<SceneSetup>& scenes, const std::string& name) {
    for (const SceneSetup& scene : scenes)
        if (scene.name == name) return &scene;
    return nullptr;
}

}  // namespace GeometryScenes
