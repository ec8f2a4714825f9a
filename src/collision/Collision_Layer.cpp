#include "collision/Collision_Layer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "core/Core_File.h"

namespace Collision2D {

namespace {

std::uint8_t layerCounter = 0;

constexpr std::int32_t kDefaultDynamicCapacity = 25;
constexpr std::int32_t kDefaultStaticCapacity = 10;

template <class T>
T* SlotOf(const std::vector<std::unique_ptr<T>>& array, std::int32_t slot) {
    if (slot < 1 || static_cast<std::size_t>(slot) >= array.size()) return nullptr;
    return array[static_cast<std::size_t>(slot)].get();
}

template <class T>
std::vector<std::unique_ptr<T>> MakeArray(std::int32_t capacity) {
    std::vector<std::unique_ptr<T>> array;
    array.resize(static_cast<std::size_t>(capacity));
    return array;
}

}  // namespace

std::uint8_t GetLayerCounter() { return layerCounter; }
void SetLayerCounter(std::uint8_t value) { layerCounter = value; }

CollisionLayer::CollisionLayer()
    : dynamics_(MakeArray<DynamicObject>(kDefaultDynamicCapacity)),
      circles_(MakeArray<StaticCollisionCircle>(kDefaultStaticCapacity)),
      lineSegments_(MakeArray<StaticCollisionLineSegment>(kDefaultStaticCapacity)),
      tileMaps_(MakeArray<TileMap>(kDefaultStaticCapacity)),
      layerIndex_(layerCounter++) {
    grid_.Build(Math::Vector2D(0.0f, 0.0f), 640, 480, 4, 6, 100);
}

CollisionLayer::CollisionLayer(int) {}

template <class T>
void CollisionLayer::Grow(std::vector<std::unique_ptr<T>>& array, std::int32_t count, std::int32_t step) {
    if (static_cast<std::size_t>(count) >= array.size()) array.resize(array.size() + static_cast<std::size_t>(step));
}

std::int32_t CollisionLayer::TakeDynamicSlot(bool& atCount) {
    while (!freeDynamic_.empty()) {
        const std::int32_t slot = freeDynamic_.front();
        freeDynamic_.pop_front();
        if (slot >= 1 && slot < dynamicCount_ && !dynamics_[static_cast<std::size_t>(slot)]) {
            atCount = false;
            return slot;
        }
    }
    atCount = true;
    return dynamicCount_;
}

CollisionObjectId CollisionLayer::AddObject(MainCollisionObject* object, const Math::Vector2D& position) {
    if (!object) return 0;
    switch (object->GetKind()) {
        case kDynamicObjectKind: {
            if (freeDynamic_.empty() && dynamicCount_ >= kMaxDynamicSlots) return 0;
            auto* dynamic = static_cast<DynamicObject*>(object);
            bool atCount = false;
            const std::int32_t slot = TakeDynamicSlot(atCount);
            dynamics_[static_cast<std::size_t>(slot)].reset(dynamic);
            dynamic->SetSlotIndex(slot);
            dynamic->SetPositionValue(position);
            if (atCount) Grow(dynamics_, ++dynamicCount_, kDynamicCapacityStep);
            return PackCollisionId(kDynamicObjectBase + slot, layerIndex_, dynamic->GetZCollisionValue());
        }
        case kStaticCircleKind: {
            if (circleCount_ >= kMaxStaticSlots + 1) return 0;
            auto* circle = static_cast<StaticCollisionCircle*>(object);
            const std::int32_t slot = circleCount_;
            circles_[static_cast<std::size_t>(slot)].reset(circle);
            if (const Math::Circle2D* geometry = circle->GetCircleValue()) grid_.AddStaticCircle(*geometry, slot);
            Grow(circles_, ++circleCount_, kStaticCapacityStep);
            return PackCollisionId(kStaticCircleBase + slot, layerIndex_, circle->GetZCollisionValue());
        }
        case kStaticLineSegmentKind: {
            if (lineSegmentCount_ >= kMaxStaticSlots + 1) return 0;
            auto* segment = static_cast<StaticCollisionLineSegment*>(object);
            const std::int32_t slot = lineSegmentCount_;
            lineSegments_[static_cast<std::size_t>(slot)].reset(segment);
            if (const Math::LineSegment2D* geometry = segment->GetLineSegmentValue())
                grid_.AddStaticLineSegment(*geometry, slot);
            Grow(lineSegments_, ++lineSegmentCount_, kStaticCapacityStep);
            return PackCollisionId(kStaticLineSegmentBase + slot, layerIndex_, segment->GetZCollisionValue());
        }
        case kTileMapKind: {
            if (tileMapCount_ >= kMaxTileMapSlots + 1) return 0;
            auto* map = static_cast<TileMap*>(object);
            const std::int32_t slot = tileMapCount_;
            tileMaps_[static_cast<std::size_t>(slot)].reset(map);
            map->SetPosition(position);
            Grow(tileMaps_, ++tileMapCount_, kStaticCapacityStep);
            return PackCollisionId(kTileMapBase + slot, layerIndex_, map->GetZCollisionValue());
        }
        default:
            return 0;
    }
}

MainCollisionObject* CollisionLayer::GetObjectByValue(std::int32_t value) const {
    if (value > kDynamicObjectBase) return GetDynamicObject(value - kDynamicObjectBase);
    if (value > kTileMapBase && value < kTileMapBase + 1000) return GetTileMap(value - kTileMapBase);
    if (value > kStaticLineSegmentBase && value < kReservedKind4Base) return GetStaticLineSegment(value - kStaticLineSegmentBase);
    if (value > kStaticCircleBase && value < kStaticLineSegmentBase) return GetStaticCircle(value - kStaticCircleBase);
    return nullptr;
}

CollisionObjectId CollisionLayer::CloneObject(std::int32_t value, const Math::Vector2D& position, void* owner) {
    const MainCollisionObject* source = GetObjectByValue(value);
    if (!source) {
        const bool isBase = value == kStaticCircleBase || value == kStaticLineSegmentBase ||
                            value == kTileMapBase || value == kDynamicObjectBase;
        return value == 0 || isBase ? 0 : PackCollisionId(value, layerIndex_, 0);
    }
    MainCollisionObject* copy = source->Clone();
    const std::int32_t kind = copy->GetKind();
    const CollisionObjectId id = AddObject(copy, position);
    if (id == 0) {
        delete copy;
        return 0;
    }
    if (kind == kDynamicObjectKind || kind == kTileMapKind) copy->SetOwner(owner);
    return id;
}

void CollisionLayer::RemoveDynamicObject(std::int32_t slot) {
    if (!SlotOf(dynamics_, slot) || slot >= dynamicCount_) return;
    dynamics_[static_cast<std::size_t>(slot)].reset();
    freeDynamic_.push_back(slot);
}

void CollisionLayer::RemoveStaticCircle(std::int32_t slot) {
    if (!SlotOf(circles_, slot) || slot >= circleCount_) return;
    circles_[static_cast<std::size_t>(slot)].reset();
    // The grid keeps listing the slot; the pass skips empty slots, and the list lets a loaded
    // layer know the slot was emptied.
    freeCircles_.push_back(slot);
}

void CollisionLayer::RemoveStaticLineSegment(std::int32_t slot) {
    if (!SlotOf(lineSegments_, slot) || slot >= lineSegmentCount_) return;
    lineSegments_[static_cast<std::size_t>(slot)].reset();
    freeLineSegments_.push_back(slot);
}

void CollisionLayer::RemoveTileMap(std::int32_t slot) {
    if (!SlotOf(tileMaps_, slot) || slot >= tileMapCount_) return;
    tileMaps_[static_cast<std::size_t>(slot)].reset();
    freeTileMaps_.push_back(slot);
}

void CollisionLayer::RemoveStaticCircles() {
    circles_ = MakeArray<StaticCollisionCircle>(kDefaultStaticCapacity);
    circleCount_ = 1;
    freeCircles_.clear();
    grid_.ClearStaticCircles();
}

void CollisionLayer::RemoveStaticLineSegments() {
    lineSegments_ = MakeArray<StaticCollisionLineSegment>(kDefaultStaticCapacity);
    lineSegmentCount_ = 1;
    freeLineSegments_.clear();
    grid_.ClearStaticLineSegments();
}

bool CollisionLayer::SetGrid(const Math::Vector2D& origin, std::int32_t width, std::int32_t height, std::int32_t rows,
                             std::int32_t columns, std::int32_t cellSize) {
    return grid_.Build(origin, width, height, rows, columns, cellSize);
}

DynamicObject* CollisionLayer::GetDynamicObject(std::int32_t slot) const {
    return slot < dynamicCount_ ? SlotOf(dynamics_, slot) : nullptr;
}
StaticCollisionCircle* CollisionLayer::GetStaticCircle(std::int32_t slot) const {
    return slot < circleCount_ ? SlotOf(circles_, slot) : nullptr;
}
StaticCollisionLineSegment* CollisionLayer::GetStaticLineSegment(std::int32_t slot) const {
    return slot < lineSegmentCount_ ? SlotOf(lineSegments_, slot) : nullptr;
}
TileMap* CollisionLayer::GetTileMap(std::int32_t slot) const {
    return slot < tileMapCount_ ? SlotOf(tileMaps_, slot) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// The pass

void CollisionLayer::TestStatics(DynamicObject& object, StaticTest how) {
    const bool swept = how == StaticTest::kSwept;
    for (std::int32_t s = 1; s < circleCount_; ++s)
        if (StaticCollisionCircle* c = GetStaticCircle(s)) c->SetTested(0);
    for (std::int32_t s = 1; s < lineSegmentCount_; ++s)
        if (StaticCollisionLineSegment* l = GetStaticLineSegment(s)) l->SetTested(0);
    const bool test = object.GetCollisionTypeValue() != kBoundingRectangleCollision;
    const std::int32_t(&range)[4] = object.GetCellRange();
    for (std::int32_t column = range[0]; column <= range[1]; ++column) {
        for (std::int32_t row = range[2]; row <= range[3]; ++row) {
            const CollisionGridCell* cell = grid_.GetCell(column, row);
            if (!cell) continue;
            for (std::int32_t slot : cell->circleIds.GetIds()) {
                StaticCollisionCircle* circle = GetStaticCircle(slot);
                if (!circle || circle->GetTested() || !object.CanCollideWith(circle->GetZCollisionValue())) continue;
                if (test && how != StaticTest::kResting)
                    swept ? object.TestStaticCircleSwept(*circle, layerIndex_) : object.TestStaticCircle(*circle, layerIndex_);
                circle->SetTested(1);
            }
            for (std::int32_t slot : cell->lineSegmentIds.GetIds()) {
                StaticCollisionLineSegment* segment = GetStaticLineSegment(slot);
                if (!segment || segment->GetTested() || !object.CanCollideWith(segment->GetZCollisionValue())) continue;
                if (test && how == StaticTest::kResting)
                    object.KeepRestingContact(*segment, layerIndex_);
                else if (test)
                    swept ? object.TestStaticLineSegmentSwept(*segment, layerIndex_)
                          : object.TestStaticLineSegment(*segment, layerIndex_);
                segment->SetTested(1);
            }
        }
    }
    object.DropStepFacesUnderLifts();
}

void CollisionLayer::Update(float dt) {
    std::vector<DynamicObject*> taking;
    taking.reserve(static_cast<std::size_t>(dynamicCount_));
    for (std::int32_t slot = 1; slot < dynamicCount_; ++slot) {
        DynamicObject* object = GetDynamicObject(slot);
        if (!object) continue;
        object->UpdateShapes();
        if (object->GetCurrentFrame()) taking.push_back(object);
    }
    for (std::int32_t slot = 1; slot < tileMapCount_; ++slot)
        if (TileMap* map = GetTileMap(slot)) map->UpdateAnimatedTiles(dt);
    for (std::int32_t column = 0; column < grid_.GetColumns(); ++column)
        for (std::int32_t row = 0; row < grid_.GetRows(); ++row) grid_.ClearCell(column, row);

    // Each body is listed in the cells a hair around it as well: one resting on another, a hair
    // above it across a cell's edge, shares a cell with it.
    constexpr float kHair = 0.05f;
    for (DynamicObject* object : taking) {
        const TavRect rect = object->GetSweptBoundingRectangle();
        std::int32_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
        grid_.GetCellOfPoint(rect.left, rect.bottom, c0, r0);
        grid_.GetCellOfPoint(rect.right, rect.top, c1, r1);
        object->SetCellRange(c0, c1, r0, r1);
        grid_.GetCellOfPoint(rect.left - kHair, rect.bottom - kHair, c0, r0);
        grid_.GetCellOfPoint(rect.right + kHair, rect.top + kHair, c1, r1);
        for (std::int32_t column = c0; column <= c1; ++column)
            for (std::int32_t row = r0; row <= r1; ++row) grid_.AddId(column, row, object->GetSlotIndex());
    }

    for (std::int32_t column = 0; column < grid_.GetColumns(); ++column) {
        for (std::int32_t row = 0; row < grid_.GetRows(); ++row) {
            const CollisionGridCell* cell = grid_.GetCell(column, row);
            if (!cell) continue;
            const std::vector<std::int32_t>& ids = cell->dynamicIds.GetIds();
            for (std::size_t l = 0; l < ids.size(); ++l) {
                DynamicObject* a = GetDynamicObject(ids[l]);
                if (!a) continue;
                for (std::size_t m = l + 1; m < ids.size(); ++m) {
                    DynamicObject* b = GetDynamicObject(ids[m]);
                    if (!b || !a->CanCollideWith(b->GetZCollisionValue())) continue;
                    // A pair that met in the last pass is tested though a hair apart, or at rest:
                    // one may rest on the other (DynamicObject::TouchGoesOn).
                    if (!TavRect::Overlaps(a->GetSweptBoundingRectangle(), b->GetSweptBoundingRectangle()) &&
                        !a->TouchGoesOn(*b))
                        continue;
                    if (a->GetMoved())
                        a->AddCandidate(b->GetSlotIndex());
                    else if (b->GetMoved())
                        b->AddCandidate(a->GetSlotIndex());
                    else if (a->GetUpdateOnIdleValue())
                        a->AddCandidate(b->GetSlotIndex());
                    else if (b->GetUpdateOnIdleValue())
                        b->AddCandidate(a->GetSlotIndex());
                    else if (a->TouchGoesOn(*b))
                        a->AddCandidate(b->GetSlotIndex());
                }
            }
        }
    }

    for (DynamicObject* object : taking) {
        for (std::int32_t i = 0; i < object->GetCandidateCount(); ++i) {
            DynamicObject* other = GetDynamicObject(object->GetCandidate(i));
            if (!other || !other->GetCurrentFrame()) continue;
            if (object->GetCollisionTypeValue() == kBoundingRectangleCollision ||
                other->GetCollisionTypeValue() == kBoundingRectangleCollision)
                object->TestBoundingRectangles(*other, layerIndex_);
            else
                object->TestGeometry(*other, layerIndex_);
        }
    }

    for (DynamicObject* object : taking) {
        if (object->GetMoved()) {
            TestStatics(*object, StaticTest::kSwept);
            SlideOffFaceEnd(*object);
        } else if (object->GetUpdateOnIdleValue())
            TestStatics(*object, StaticTest::kIdle);
        else if (object->RestedOnFaces())
            TestStatics(*object, StaticTest::kResting);
        for (std::int32_t slot = 1; slot < tileMapCount_; ++slot) {
            TileMap* map = GetTileMap(slot);
            if (!map || !object->CanCollideWith(map->GetZCollisionValue())) continue;
            if (!TavRect::Overlaps(map->GetCurrentBoundingRectangleValue(), object->GetSweptBoundingRectangle())) continue;
            map->TestDynamicObject(*object, layerIndex_);
        }
    }

    for (DynamicObject* object : taking) object->CommitPosition();
}

namespace {
// How far above a face, at the start of a pass, a body still lies on it.
constexpr float kLyingOn = 0.05f;
// The faces that bear a body: turned from square to its pull by at most 45 degrees.
constexpr float kBearing = 0.70710678f;
}  // namespace

// A box lying on the end of a face that bears it (looking against its pull), its middle out beyond
// the end, less than a quarter of its breadth on the face: a box that turns tips off such an end,
// and one that does not turn slides off it as a rounded one would. What bears it pushes it out
// across its pull instead, by as much as lies over the face, and its pull takes it down past the
// end. It does so only at rest across its pull, lying on the face from the start of the pass: one
// on its way along the face or off it is left to its motion, and one that has only come down on
// the end in this pass is decided by the next. It stays where another body presses it on to the
// face (a push across its pull), where a round static or a face under its middle bears it, and
// where it has a thickness: a body with a foot (one that climbs steps, DynamicObject::ClimbsStep)
// is a walker, whose own motion decides where he stands.
void CollisionLayer::SlideOffFaceEnd(DynamicObject& object) {
    if (object.GetCollisionThicknessValue() > 0.0f) return;
    CollisionResults& results = object.GetResults();
    const Math::Vector2D up = object.Up();
    const Math::Vector2D across(-up.y, up.x);
    const auto bears = [&](const Math::Vector2D& normal) { return Math::Dot(normal, up) >= kBearing; };
    for (std::int32_t i = 0; i < results.currentCIRNumber && i < results.BufferCIR(); ++i) {
        const CIR_C& record = results.cirResults[static_cast<std::size_t>(i)];
        for (std::int32_t k = 0; k < std::min(record.numberOfIntersectedPoints, kMaxContactPoints); ++k)
            if (bears(record.normal[k])) return;
    }
    float low = 0.0f, high = 0.0f, from = 0.0f, to = 0.0f, lowest = 0.0f, highest = 0.0f;
    if (!object.ExtentAtTime(across, 1.0f, low, high) || !object.ExtentAtTime(across, 0.0f, from, to) ||
        !object.ExtentAtTime(up, 0.0f, lowest, highest))
        return;
    const float middle = (low + high) * 0.5f;
    // The end of the faces bearing it nearest its middle, all of them on one side of it.
    float end = 0.0f;
    int side = 0;
    for (std::int32_t i = 0; i < results.currentLNSNumber && i < results.BufferLNS(); ++i) {
        const LNS_C& record = results.lnsResults[static_cast<std::size_t>(i)];
        const std::int32_t points = std::min(record.numberOfIntersectedPoints, kMaxContactPoints);
        std::int32_t k = 0;
        while (k < points && !bears(record.normal[k])) ++k;
        if (k == points) continue;
        std::uint16_t value = 0;
        std::uint8_t layerByte = 0, z = 0;
        std::int32_t kind = -1, slot = 0;
        UnpackCollisionId(record.id, value, layerByte, z);
        if (!DecodeCollisionValue(value, kind, slot) || kind != kStaticLineSegmentKind) return;
        const StaticCollisionLineSegment* segment = GetStaticLineSegment(slot);
        const Math::LineSegment2D* face = segment ? segment->GetLineSegmentValue() : nullptr;
        if (!face) return;
        const float a = Math::Dot(face->pointA, across), b = Math::Dot(face->pointB, across);
        // Lying on it at the start of the pass: its lowest point no more than a hair above the
        // highest of the face across its breadth (all of a face along its pull).
        const auto heightAt = [&](float t, float whole) {
            const float f = a == b ? whole : std::min(1.0f, std::max(0.0f, (t - a) / (b - a)));
            return Math::Dot(face->pointA + (face->pointB - face->pointA) * f, up);
        };
        const float top = std::max(heightAt(from, 0.0f), heightAt(to, 1.0f));
        if (!(lowest - top <= kLyingOn)) return;
        const int here = std::min(a, b) > middle ? 1 : std::max(a, b) < middle ? -1 : 0;
        if (here == 0 || (side != 0 && here != side)) return;
        end = side == 0 ? (here > 0 ? std::min(a, b) : std::max(a, b))
                        : here > 0 ? std::min(end, std::min(a, b)) : std::max(end, std::max(a, b));
        side = here;
    }
    if (side == 0) return;
    const float sliver = side > 0 ? high - end : end - low;
    if (!(sliver > 0.0f) || !(sliver < (high - low) * kFaceEndSliver)) return;
    // Out over the drop.
    const Math::Vector2D off = side > 0 ? Math::Vector2D(-across.x, -across.y) : across;
    if (!(std::fabs(Math::Dot(object.GetDisplacement(), across)) <= kLyingOn)) return;
    for (std::int32_t d = 0; d < results.currentDGEONumber && d < results.BufferDGEO(); ++d) {
        const DGEO_C& record = results.dgeoResults[static_cast<std::size_t>(d)];
        for (std::int32_t e = 0; e < record.currentLineSegmentsNumber && e < record.BufferLineSegments(); ++e) {
            const LNS_C& entry = record.lineSegments[static_cast<std::size_t>(e)];
            for (std::int32_t k = 0; k < std::min(entry.numberOfIntersectedPoints, kMaxContactPoints); ++k)
                if (Math::Dot(entry.normal[k], off) < -kBearing) return;
        }
    }
    for (std::int32_t i = 0; i < results.currentLNSNumber && i < results.BufferLNS(); ++i) {
        LNS_C& record = results.lnsResults[static_cast<std::size_t>(i)];
        const std::int32_t points = std::min(record.numberOfIntersectedPoints, kMaxContactPoints);
        bool turned = false;
        for (std::int32_t k = 0; k < points; ++k) {
            if (!bears(record.normal[k])) continue;
            record.normal[k] = off;
            record.pointPenetration[k] = sliver;
            turned = true;
        }
        if (turned)
            record.penetrationDistance = *std::max_element(record.pointPenetration, record.pointPenetration + points);
    }
}

namespace {
constexpr float kHoldShort = 0.01f;
// How many times the hold looks again for faces on the way to where it holds the body.
constexpr int kHoldRounds = 3;

// How far a point found on a face's line may fall short of it by rounding.
constexpr float kOpenSideRounding = 1e-4f;

// The body's point lies on the open side of a face's line where Dot(point, normal) >= level.
struct OpenSide {
    Math::Vector2D normal;
    float level = 0.0f;
};

// The point nearest `to` on the open side of every line in `sides` (normals of unit length),
// found among `to` itself, its projections onto each line and the corners where two lines meet.
// False when there is none (faces facing each other closer than the body allows).
bool NearestOnOpenSides(const std::vector<OpenSide>& sides, const Math::Vector2D& to, Math::Vector2D& nearest) {
    const auto holdsAll = [&sides](const Math::Vector2D& point, float rounding) {
        return std::all_of(sides.begin(), sides.end(), [&](const OpenSide& side) {
            return Math::Dot(point, side.normal) >= side.level - rounding;
        });
    };
    if (holdsAll(to, 0.0f)) {
        nearest = to;
        return true;
    }
    bool found = false;
    float best = 0.0f;
    const auto offer = [&](const Math::Vector2D& point) {
        const float distance = (point - to).Length();
        if ((!found || distance < best) && holdsAll(point, kOpenSideRounding)) {
            nearest = point;
            best = distance;
            found = true;
        }
    };
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const OpenSide& a = sides[i];
        const float short_ = a.level - Math::Dot(to, a.normal);
        if (short_ > 0.0f) offer(to + a.normal * short_);
        for (std::size_t j = i + 1; j < sides.size(); ++j) {
            const OpenSide& b = sides[j];
            const float det = a.normal.x * b.normal.y - a.normal.y * b.normal.x;
            if (std::fabs(det) < 1e-4f) continue;
            offer(Math::Vector2D((a.level * b.normal.y - b.level * a.normal.y) / det,
                                 (a.normal.x * b.level - b.normal.x * a.level) / det));
        }
    }
    return found;
}
}  // namespace

void CollisionLayer::SweepStatics(DynamicObject& object, const Math::Vector2D& from, const Math::Vector2D& to,
                                  const std::function<void(const ShapeContact_C&)>& visit) {
    // The sweep writes the object's results: the pass's are kept aside and put back.
    const CollisionResults passed = object.GetResults();
    object.SetOldPositionValue(from);
    object.SetPositionValue(to);
    object.SetOldOrientationValue(object.GetOrientation());
    object.UpdateShapes();
    if (object.GetCurrentFrame()) {
        const TavRect rect = object.GetSweptBoundingRectangle();
        std::int32_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
        grid_.GetCellOfPoint(rect.left, rect.bottom, c0, r0);
        grid_.GetCellOfPoint(rect.right, rect.top, c1, r1);
        object.SetCellRange(c0, c1, r0, r1);
        TestStatics(object, StaticTest::kSwept);
        const CollisionResults& swept = object.GetResults();
        for (std::int32_t i = 0; i < swept.currentLNSNumber && i < static_cast<std::int32_t>(swept.lnsResults.size()); ++i)
            visit(swept.lnsResults[static_cast<std::size_t>(i)]);
        for (std::int32_t i = 0; i < swept.currentCIRNumber && i < static_cast<std::int32_t>(swept.cirResults.size()); ++i)
            visit(swept.cirResults[static_cast<std::size_t>(i)]);
    }
    object.GetResults() = passed;
}

Math::Vector2D CollisionLayer::HoldAtStaticFaces(DynamicObject& object, const Math::Vector2D& from,
                                                 const Math::Vector2D& to) {
    const Math::Vector2D move = to - from;
    if (move.x == 0.0f && move.y == 0.0f) return to;
    if (!std::isfinite(move.x) || !std::isfinite(move.y)) return to;
    // What the pass carried the body this step, before the sweep's pose replaces it.
    const Math::Vector2D stepped = object.GetDisplacement();
    const float thickness = object.GetCollisionThicknessValue();
    // A static shape that reaches into the body across the move, from one of its sides, by less
    // than the body's thickness or than the pass carried it that way this step is a sliver the
    // body already lies on or behind (a face's end level with a side that sank a little, a step
    // under foot): it holds the body no more than it would stop its motion.
    Math::Vector2D way = move;
    Math::Vector2D across;
    float reach = 0.0f;
    const auto heading = [&](const Math::Vector2D& target) {
        way = target - from;
        across = Math::Vector2D(-way.y, way.x);
        across.Normalize();
        reach = std::max(thickness, std::fabs(Math::Dot(stepped, across)));
    };
    float low = 0.0f, high = 0.0f;
    bool extent = false;
    const auto sliver = [&](const ShapeContact_C& record) {
        std::uint16_t value = 0;
        std::uint8_t layerByte = 0, z = 0;
        std::int32_t kind = -1, slot = 0;
        UnpackCollisionId(record.id, value, layerByte, z);
        if (!extent || !DecodeCollisionValue(value, kind, slot)) return false;
        float shapeLow = 0.0f, shapeHigh = 0.0f;
        if (kind == kStaticLineSegmentKind) {
            const StaticCollisionLineSegment* segment = GetStaticLineSegment(slot);
            const Math::LineSegment2D* shape = segment ? segment->GetLineSegmentValue() : nullptr;
            if (!shape) return false;
            shapeLow = std::min(Math::Dot(shape->pointA, across), Math::Dot(shape->pointB, across));
            shapeHigh = std::max(Math::Dot(shape->pointA, across), Math::Dot(shape->pointB, across));
        } else if (kind == kStaticCircleKind) {
            const StaticCollisionCircle* circle = GetStaticCircle(slot);
            const Math::Circle2D* shape = circle ? circle->GetCircleValue() : nullptr;
            if (!shape) return false;
            shapeLow = Math::Dot(shape->center, across) - std::fabs(shape->radius);
            shapeHigh = Math::Dot(shape->center, across) + std::fabs(shape->radius);
        } else {
            return false;
        }
        return std::min(shapeHigh - low, high - shapeLow) < reach;
    };
    // Where the body is held, at each face met in turn, and the open side of every face it is held
    // by or touches, each with the level along its normal the body may not go below.
    Math::Vector2D held = to;
    std::vector<OpenSide> sides;
    // Faces met on an earlier way are held where they were met then.
    std::vector<CollisionObjectId> met, meetsNow;
    bool first = true;
    const Math::Vector2D up = object.Up();
    float lowest = 0.0f, highest = 0.0f;
    bool heights = false;
    const auto visit = [&](const ShapeContact_C& record) {
        if (first) {
            extent = object.ExtentAtTime(across, 0.0f, low, high);
            heights = object.ExtentAtTime(up, 0.0f, lowest, highest);
        }
        first = false;
        if (std::find(met.begin(), met.end(), record.id) != met.end()) return;
        meetsNow.push_back(record.id);
        if (sliver(record)) return;
        // How high the body's lowest point is, along its up, when it meets the face.
        const float bottom = lowest + Math::Dot(record.contactPosition - object.PositionAtTime(0.0f), up);
        for (std::int32_t k = 0; k < std::min(record.numberOfIntersectedPoints, kMaxContactPoints); ++k) {
            const Math::Vector2D& n = record.normal[k];
            // Not beyond the pose at which it met the face, along the face's normal, and a
            // hair short of it: the next pass then sees the face ahead of the body, not level
            // with it, where rounding decides whether a move from there crosses it.
            const float level = Math::Dot(record.contactPosition, n) + kHoldShort;
            if (!(Math::Dot(n, way) < 0.0f)) {
                // A face the move does not carry it into (the floor under a box pushed along it)
                // still bounds a hold at another: no deeper into it than the move left it.
                sides.push_back({n, std::min(level, Math::Dot(from + way, n))});
                continue;
            }
            // The face of a step the body climbs, as the pass has it: it holds the body no more
            // than it stops its walk.
            const float rise = Math::Dot(record.contactPoint[k], up) - bottom;
            if (heights && object.ClimbsStep(n, way, rise, rise)) continue;
            sides.push_back({n, level});
            const float beyond = level - Math::Dot(held, n);
            if (beyond > 0.0f) held = held + n * beyond;
        }
    };
    heading(to);
    SweepStatics(object, from, to, visit);
    if (held == to) return to;
    // The faces the pass found it touching, which the solver has just pushed it out of: a hold at
    // another face may not carry it back into them, deeper than the solver left it.
    const CollisionResults& passed = object.GetResults();
    const auto touched = [&](const ShapeContact_C& record) {
        for (std::int32_t k = 0; k < std::min(record.numberOfIntersectedPoints, kMaxContactPoints); ++k) {
            const Math::Vector2D& n = record.normal[k];
            const float clear = Math::Dot(record.contactPosition, n) + record.pointPenetration[k];
            sides.push_back({n, std::min(clear, Math::Dot(to, n))});
        }
    };
    for (std::int32_t i = 0; i < passed.currentLNSNumber && i < passed.BufferLNS(); ++i)
        touched(passed.lnsResults[static_cast<std::size_t>(i)]);
    for (std::int32_t i = 0; i < passed.currentCIRNumber && i < passed.BufferCIR(); ++i)
        touched(passed.cirResults[static_cast<std::size_t>(i)]);
    // Held at each face in turn, a body in the wedge between two may be pushed off one beyond the
    // other (a wall leaning over a floor pushes it down into the floor): it is held at the point
    // nearest `to` on the open side of all, and the way there is looked along for faces the move
    // to `to` never met (the floor under a box the solver lifted off it).
    Math::Vector2D target = to;
    for (int round = 0; round < kHoldRounds; ++round) {
        met.insert(met.end(), meetsNow.begin(), meetsNow.end());
        meetsNow.clear();
        Math::Vector2D nearest;
        // Faces facing each other closer than the body allows: held at each in turn, as met.
        if (!NearestOnOpenSides(sides, to, nearest)) return round == 0 ? held : target;
        if (nearest == target) break;
        target = nearest;
        if (round + 1 == kHoldRounds) break;
        heading(target);
        first = true;
        held = target;
        SweepStatics(object, from, target, visit);
    }
    return target;
}

Math::Vector2D CollisionLayer::KeepOnOpenSides(DynamicObject& object, const Math::Vector2D& to) {
    const Math::Vector2D from = object.GetPassStart();
    const Math::Vector2D move = to - from;
    if (move.x == 0.0f && move.y == 0.0f) return to;
    if (!std::isfinite(move.x) || !std::isfinite(move.y)) return to;
    const Math::Vector2D offset = object.GetCenterOffset();
    Math::Vector2D held = to;
    SweepStatics(object, from, to, [&](const ShapeContact_C& record) {
        for (std::int32_t k = 0; k < std::min(record.numberOfIntersectedPoints, kMaxContactPoints); ++k) {
            const Math::Vector2D& n = record.normal[k];
            if (!(Math::Dot(n, move) < 0.0f)) continue;
            // Only a face its centre has gone past: one it lies behind by less is met by the next
            // pass, as deep as the step carried it.
            const Math::Vector2D& at = record.contactPoint[k];
            if (!(Math::Dot(from + offset - at, n) > 0.0f && Math::Dot(held + offset - at, n) < 0.0f)) continue;
            const float beyond = Math::Dot(record.contactPosition - held, n) + kHoldShort;
            if (beyond > 0.0f) held = held + n * beyond;
        }
    });
    return held;
}

// ---------------------------------------------------------------------------------------------
// Record

namespace {

void SaveFreeList(Core::File& file, const std::deque<std::int32_t>& list) {
    file.WriteI32(static_cast<std::int32_t>(list.size()));
    for (std::int32_t slot : list) file.WriteI32(slot);
}

bool LoadFreeList(Core::File& file, std::deque<std::int32_t>& list) {
    std::int32_t n = 0;
    if (!file.ReadI32(n) || n < 0 || n > kMaxDynamicSlots) return false;
    for (std::int32_t i = 0; i < n; ++i) {
        std::int32_t slot = 0;
        if (!file.ReadI32(slot)) return false;
        list.push_back(slot);
    }
    return true;
}

template <class T>
void SaveKind(Core::File& file, const std::vector<std::unique_ptr<T>>& array, std::int32_t count, bool withSizes) {
    if (withSizes) {
        file.WriteI32(static_cast<std::int32_t>(array.size()));
        file.WriteI32(count);
    }
    for (std::int32_t slot = 1; slot < count; ++slot)
        if (const T* object = array[static_cast<std::size_t>(slot)].get()) object->Save(file);
}

// Capacity and count, then a record for every slot below the count that is not listed free. Free
// slots must lie below the count and be listed once.
template <class T>
bool LoadKind(Core::File& file, std::vector<std::unique_ptr<T>>& array, std::int32_t& count,
              const std::deque<std::int32_t>& free, std::int32_t maxSlots, std::int32_t step) {
    std::int32_t capacity = 0;
    if (!file.ReadI32(capacity) || !file.ReadI32(count)) return false;
    if (count < 1 || count > maxSlots + 1 || capacity <= count || capacity > maxSlots + 1 + step) return false;
    std::set<std::int32_t> empty;
    for (std::int32_t slot : free)
        if (slot < 1 || slot >= count || !empty.insert(slot).second) return false;
    array = MakeArray<T>(capacity);
    for (std::int32_t slot = 1; slot < count; ++slot) {
        if (empty.count(slot)) continue;
        auto object = std::make_unique<T>();
        if (!object->Load(file)) return false;
        array[static_cast<std::size_t>(slot)] = std::move(object);
    }
    return true;
}

}  // namespace

void CollisionLayer::Save(Core::File& file) const {
    SaveFreeList(file, freeDynamic_);
    SaveFreeList(file, freeCircles_);
    SaveFreeList(file, freeLineSegments_);
    SaveFreeList(file, freeTileMaps_);
    file.WriteI32(static_cast<std::int32_t>(dynamics_.size()));
    file.WriteI32(dynamicCount_);
    SaveKind(file, dynamics_, dynamicCount_, false);
    SaveKind(file, circles_, circleCount_, true);
    SaveKind(file, lineSegments_, lineSegmentCount_, true);
    SaveKind(file, tileMaps_, tileMapCount_, true);
    file.WriteU8(layerCounter);
    file.WriteU8(layerIndex_);
    spareRectangle_.Save(file);
    file.WriteF32(sparePoint_.x);
    file.WriteF32(sparePoint_.y);
    grid_.Save(file);
}

bool CollisionLayer::Load(Core::File& file) {
    std::deque<std::int32_t> freeDynamic, freeCircles, freeLineSegments, freeTileMaps;
    if (!LoadFreeList(file, freeDynamic) || !LoadFreeList(file, freeCircles) ||
        !LoadFreeList(file, freeLineSegments) || !LoadFreeList(file, freeTileMaps))
        return false;
    std::vector<std::unique_ptr<DynamicObject>> dynamics;
    std::vector<std::unique_ptr<StaticCollisionCircle>> circles;
    std::vector<std::unique_ptr<StaticCollisionLineSegment>> lineSegments;
    std::vector<std::unique_ptr<TileMap>> tileMaps;
    std::int32_t dynamicCount = 0, circleCount = 0, lineSegmentCount = 0, tileMapCount = 0;
    if (!LoadKind(file, dynamics, dynamicCount, freeDynamic, kMaxDynamicSlots, kDynamicCapacityStep) ||
        !LoadKind(file, circles, circleCount, freeCircles, kMaxStaticSlots, kStaticCapacityStep) ||
        !LoadKind(file, lineSegments, lineSegmentCount, freeLineSegments, kMaxStaticSlots, kStaticCapacityStep) ||
        !LoadKind(file, tileMaps, tileMapCount, freeTileMaps, kMaxTileMapSlots, kStaticCapacityStep))
        return false;
    std::uint8_t counter = 0, index = 0;
    TavRect rectangle;
    Math::Vector2D point;
    CollisionGrid grid;
    if (!file.ReadU8(counter) || !file.ReadU8(index) || !rectangle.Load(file) || !file.ReadF32(point.x) ||
        !file.ReadF32(point.y) || !grid.Load(file))
        return false;
    // A loaded object answers to the slot it was stored in, whatever its record says.
    for (std::int32_t slot = 1; slot < dynamicCount; ++slot)
        if (DynamicObject* object = dynamics[static_cast<std::size_t>(slot)].get()) object->SetSlotIndex(slot);
    dynamics_ = std::move(dynamics);
    circles_ = std::move(circles);
    lineSegments_ = std::move(lineSegments);
    tileMaps_ = std::move(tileMaps);
    dynamicCount_ = dynamicCount;
    circleCount_ = circleCount;
    lineSegmentCount_ = lineSegmentCount;
    tileMapCount_ = tileMapCount;
    freeDynamic_ = std::move(freeDynamic);
    freeCircles_ = std::move(freeCircles);
    freeLineSegments_ = std::move(freeLineSegments);
    freeTileMaps_ = std::move(freeTileMaps);
    layerCounter = counter;
    layerIndex_ = index;
    spareRectangle_ = rectangle;
    sparePoint_ = point;
    grid_ = std::move(grid);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Script methods

namespace {

template <class T>
int PushShapes(lua_State* L, const std::vector<std::unique_ptr<T>>& array, std::int32_t count) {
    lua_newtable(L);
    int key = 1;
    for (std::int32_t slot = 1; slot < count && static_cast<std::size_t>(slot) < array.size(); ++slot) {
        T* shape = array[static_cast<std::size_t>(slot)].get();
        if (!shape) continue;
        shape->PushToLua(L);
        lua_rawseti(L, -2, key++);
    }
    return 1;
}

}  // namespace

int CollisionLayer::GetLineSegments(lua_State* L) { return PushShapes(L, lineSegments_, lineSegmentCount_); }
int CollisionLayer::GetCircles(lua_State* L) { return PushShapes(L, circles_, circleCount_); }
int CollisionLayer::GetLineSegmentsNumber(lua_State* L) {
    lua_pushnumber(L, lineSegmentCount_);
    return 1;
}
int CollisionLayer::GetCirclesNumber(lua_State* L) {
    lua_pushnumber(L, circleCount_);
    return 1;
}

}  // namespace Collision2D

template <>
Collision2D::CollisionLayer* LuaConstruct<Collision2D::CollisionLayer>(lua_State*) {
    return nullptr;
}
template <>
const char* const LuaBinding<Collision2D::CollisionLayer>::className = "CollisionLayer";
template <>
const MethodRecord<Collision2D::CollisionLayer> LuaBinding<Collision2D::CollisionLayer>::methods[] = {
    {"GetLineSegments", &LuaMemberMethod<Collision2D::CollisionLayer, &Collision2D::CollisionLayer::GetLineSegments>},
    {"GetCircles", &LuaMemberMethod<Collision2D::CollisionLayer, &Collision2D::CollisionLayer::GetCircles>},
    {"GetLineSegmentsNumber", &LuaMemberMethod<Collision2D::CollisionLayer, &Collision2D::CollisionLayer::GetLineSegmentsNumber>},
    {"GetCirclesNumber", &LuaMemberMethod<Collision2D::CollisionLayer, &Collision2D::CollisionLayer::GetCirclesNumber>},
    {nullptr, nullptr},
};
