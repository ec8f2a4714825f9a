/*
 * Answers questions about one object's collision results: how many contacts there are, which
 * record sits at an index, who owns the other side, and whether a given shape, name or tile is
 * involved. The queries read through results_, and without it they report zero, null, false or an
 * empty list. Each result list comes with its own count of current records, and the helpers at the
 * top keep every walk inside both that count and the vector's size. Owners are found through the
 * collision engine at the time of the call, so an answer by name can change when an object goes.
 */
#include "tavrin/Tavrin_CollisionInfo.h"

#include "collision/Collision_Engine.h"
#include "collision/Collision_Results.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_GameObject.h"

namespace Tavrin {

namespace {

// The count says how many records are current, and the vector may be longer or shorter, so an
// index must pass both limits. With 8 records in the list and a count of 3, index 2 gives &list[2]
// and index 3 gives null.
template <class Record>
const Record* RecordAt(const std::vector<Record>& list, std::int32_t count, std::int32_t index) {
    if (index < 0 || index >= count || static_cast<std::size_t>(index) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

// The game object that owns the collision object of a packed id, looked up now: a record's own
// owner pointer is only as fresh as the pass that wrote it.
GameObject* OwnerOf(Collision2D::CollisionObjectId id) {
    Game* game = Game::GetInstance();
    // Null comes back when there is no game, no collision engine, or no object under that id any
    // more, so callers must test the result.
    if (!game || !game->GetCollisionEngineValue()) return nullptr;
    Collision2D::MainCollisionObject* object = game->GetCollisionEngineValue()->GetObjectById(id);
    // The cast is unchecked: it relies on the owner stored with a collision object being a
    // GameObject.
    return object ? static_cast<GameObject*>(object->GetOwner()) : nullptr;
}

// True at the first current contact whose user id matches. User ids need not be unique for this,
// since one match is enough.
template <class Contact>
bool AnyUserId(const std::vector<Contact>& list, std::int32_t count, std::int32_t userId) {
    for (std::int32_t i = 0; i < count && static_cast<std::size_t>(i) < list.size(); ++i) {
        if (static_cast<std::int32_t>(list[static_cast<std::size_t>(i)].userId) == userId) return true;
    }
    return false;
}

// Clamps the stored count to 0..kMaxContactPoints, because callers use it to index the per-point
// arrays of a contact. A count of -1 becomes 0, so such a contact is passed over.
std::int32_t PointsOf(const Collision2D::ShapeContact_C& contact) {
    return contact.numberOfIntersectedPoints < 0                              ? 0
           : contact.numberOfIntersectedPoints > Collision2D::kMaxContactPoints ? Collision2D::kMaxContactPoints
                                                                                : contact.numberOfIntersectedPoints;
}

// Whether a contact with a shape of that user id pushes the object up at one of its points (normals
// point from the other shape towards the object).
template <class Contact>
bool AnyUserIdBearing(const std::vector<Contact>& list, std::int32_t count, std::int32_t userId) {
    for (std::int32_t i = 0; i < count && static_cast<std::size_t>(i) < list.size(); ++i) {
        const Contact& contact = list[static_cast<std::size_t>(i)];
        if (static_cast<std::int32_t>(contact.userId) != userId) continue;
        // One bearing point is enough. A floor normal (0, 1) or a slope's (0.6, 0.8) counts, while
        // a wall's (1, 0) and a ceiling's (0, -1) do not.
        for (std::int32_t p = 0; p < PointsOf(contact); ++p)
            if (contact.normal[p].y > 0.0f) return true;
    }
    return false;
}

// Whether one of the contacts names the object's own shape `myId` (optionally only against the
// other shape `otherId`).
template <class Contact>
bool NamesMyShape(const std::vector<Contact>& list, std::int32_t count, std::int32_t myId, bool circle,
                  bool filterOther, std::int32_t otherId) {
    // The object's own shape ids are stored per contact point, so a contact with no points can't
    // match. The circle flag chooses which of the two id arrays is read, and otherId is ignored
    // unless filterOther is set.
    for (std::int32_t i = 0; i < count && static_cast<std::size_t>(i) < list.size(); ++i) {
        const Contact& contact = list[static_cast<std::size_t>(i)];
        if (filterOther && static_cast<std::int32_t>(contact.userId) != otherId) continue;
        for (std::int32_t p = 0; p < PointsOf(contact); ++p) {
            const std::int32_t mine = circle ? contact.myCircleUserId[p] : contact.myLineSegmentUserId[p];
            if (mine == myId) return true;
        }
    }
    return false;
}

// Collects the indices of the entries that pass, counted from the beginning of the list and not
// from start. With 3 current entries, start 1 and a test that entries 0 and 2 pass, out becomes
// {2}. A start at or beyond the count gives an empty list and false. The caller can go on from a
// later start, but never past index 255.
template <class Entry, class Pass>
bool CollectEntries(const std::vector<Entry>& entries, std::uint32_t count, std::uint32_t start, Pass pass,
                    std::vector<std::uint8_t>& out) {
    out.clear();
    for (std::uint32_t i = start; i < count && i < entries.size(); ++i) {
        // Indices travel as bytes; an entry beyond 255 could only be reported as a wrong one.
        if (i > 255) break;
        if (pass(entries[i])) out.push_back(static_cast<std::uint8_t>(i));
    }
    return !out.empty();
}

// Each filter has a value that means "any": 255 for the id and any negative number for a cell
// coordinate. So id 7, cellX -1, cellY 3 accepts tile id 7 at cellY 3 whatever its cellX, and an
// id of 255 can't be asked for by itself.
bool PassesCommon(const Collision2D::TMAP_DATA_BASE& entry, std::uint8_t id, std::int32_t cellX, std::int32_t cellY) {
    return (id == 255 || entry.id == id) && (cellX < 0 || entry.cellX == cellX) && (cellY < 0 || entry.cellY == cellY);
}

}  // namespace

// One current record in any of the five lists is enough.
bool CollisionInfo::ObjectInCollision() const {
    if (!results_) return false;
    return results_->currentBRECTNumber > 0 || results_->currentDGEONumber > 0 || results_->currentCIRNumber > 0 ||
           results_->currentLNSNumber > 0 || results_->currentTMAPNumber > 0;
}

// Bounding-rectangle and geometry contacts are separate lists with separate counts, so an index is
// only meaningful with the same useGeometry value that gave the count.
std::int32_t CollisionInfo::GetSpriteContactCount(bool useGeometry) const {
    if (!results_) return 0;
    return useGeometry ? results_->currentDGEONumber : results_->currentBRECTNumber;
}

std::int32_t CollisionInfo::GetCircleContactCount() const { return results_ ? results_->currentCIRNumber : 0; }
std::int32_t CollisionInfo::GetLineSegmentContactCount() const { return results_ ? results_->currentLNSNumber : 0; }
std::int32_t CollisionInfo::GetTileMapContactCount() const { return results_ ? results_->currentTMAPNumber : 0; }

// Like the four getters after it, this returns a pointer into the results' own vector, or null for
// an index out of range. The pointer must not be kept across anything that refills that vector.
const Collision2D::BRECT_C* CollisionInfo::GetBoundingRectangleContact(std::int32_t index) const {
    return results_ ? RecordAt(results_->brectResults, results_->currentBRECTNumber, index) : nullptr;
}
const Collision2D::DGEO_C* CollisionInfo::GetGeometryContact(std::int32_t index) const {
    return results_ ? RecordAt(results_->dgeoResults, results_->currentDGEONumber, index) : nullptr;
}
const Collision2D::CIR_C* CollisionInfo::GetCircleContact(std::int32_t index) const {
    return results_ ? RecordAt(results_->cirResults, results_->currentCIRNumber, index) : nullptr;
}
const Collision2D::LNS_C* CollisionInfo::GetLineSegmentContact(std::int32_t index) const {
    return results_ ? RecordAt(results_->lnsResults, results_->currentLNSNumber, index) : nullptr;
}
const Collision2D::TMAP_C* CollisionInfo::GetTileMapContact(std::int32_t index) const {
    return results_ ? RecordAt(results_->tmapResults, results_->currentTMAPNumber, index) : nullptr;
}

// Null has two meanings here: there is no contact at that index, or the contact is there but its
// object can no longer be found.
GameObject* CollisionInfo::GetCollidedSpriteOwner(std::int32_t index, bool useGeometry) const {
    if (useGeometry) {
        const Collision2D::DGEO_C* contact = GetGeometryContact(index);
        return contact ? OwnerOf(contact->id) : nullptr;
    }
    const Collision2D::BRECT_C* contact = GetBoundingRectangleContact(index);
    return contact ? OwnerOf(contact->id) : nullptr;
}

bool CollisionInfo::IsCollidedWithSprite(const Core::String& name, bool useGeometry) const {
    const std::int32_t count = GetSpriteContactCount(useGeometry);
    for (std::int32_t i = 0; i < count; ++i) {
        const GameObject* other = GetCollidedSpriteOwner(i, useGeometry);
        // A contact whose owner is gone is skipped and the search goes on, so a later contact can
        // still match the name.
        if (other && other->GetNameValue() == name) return true;
    }
    return false;
}

// Looks in the geometry contacts alone, because the line segments touched on another sprite are
// listed inside those records. The id is that of the other sprite's segment, not of this object's
// own.
bool CollisionInfo::IsCollidedWithSpriteLineSegment(std::int32_t userId) const {
    for (std::int32_t i = 0; i < GetSpriteContactCount(true); ++i) {
        const Collision2D::DGEO_C* contact = GetGeometryContact(i);
        if (contact && AnyUserId(contact->lineSegments, contact->currentLineSegmentsNumber, userId)) return true;
    }
    return false;
}

// The same walk as for sprite line segments, over the circles listed in each geometry contact.
bool CollisionInfo::IsCollidedWithSpriteCircle(std::int32_t userId) const {
    for (std::int32_t i = 0; i < GetSpriteContactCount(true); ++i) {
        const Collision2D::DGEO_C* contact = GetGeometryContact(i);
        if (contact && AnyUserId(contact->circles, contact->currentCirclesNumber, userId)) return true;
    }
    return false;
}

// Reads the line-segment contacts held directly in the results. Segments that belong to sprites
// sit in the geometry contacts and are not seen here.
bool CollisionInfo::IsCollidedWithLineSegment(std::int32_t userId) const {
    return results_ && AnyUserId(results_->lnsResults, results_->currentLNSNumber, userId);
}

// Stricter than IsCollidedWithLineSegment: the segment must also push the object up at one point,
// so touching it from the side or from below gives false.
bool CollisionInfo::IsStandingOnLineSegment(std::int32_t userId) const {
    return results_ && AnyUserIdBearing(results_->lnsResults, results_->currentLNSNumber, userId);
}

// Applies the same upward test to the segments inside each geometry contact, so the sprite that
// carries the segment may be any of those touched.
bool CollisionInfo::IsStandingOnSpriteLineSegment(std::int32_t userId) const {
    for (std::int32_t i = 0; i < GetSpriteContactCount(true); ++i) {
        const Collision2D::DGEO_C* contact = GetGeometryContact(i);
        if (contact && AnyUserIdBearing(contact->lineSegments, contact->currentLineSegmentsNumber, userId)) return true;
    }
    return false;
}

bool CollisionInfo::IsCollidedWithCircle(std::int32_t userId) const {
    return results_ && AnyUserId(results_->cirResults, results_->currentCIRNumber, userId);
}

// The name is that of the game object owning the tile map, looked up afresh for each contact.
bool CollisionInfo::IsCollidedWithTileMap(const Core::String& name) const {
    for (std::int32_t i = 0; i < GetTileMapContactCount(); ++i) {
        const Collision2D::TMAP_C* contact = GetTileMapContact(i);
        const GameObject* owner = contact ? OwnerOf(contact->id) : nullptr;
        if (owner && owner->GetNameValue() == name) return true;
    }
    return false;
}

// Asks from this object's side: did its own shape myId touch something? Line-segment contacts are
// searched first, then circle contacts, then the segments and circles of each geometry contact.
// With filterOther set, otherId is compared in all of these lists, so a sprite's shape and a
// level's shape with the same user id both count.
bool CollisionInfo::IsMyShapeCollided(std::int32_t myId, bool circle, bool filterOther, std::int32_t otherId) const {
    if (!results_) return false;
    if (NamesMyShape(results_->lnsResults, results_->currentLNSNumber, myId, circle, filterOther, otherId)) return true;
    if (NamesMyShape(results_->cirResults, results_->currentCIRNumber, myId, circle, filterOther, otherId)) return true;
    for (std::int32_t i = 0; i < GetSpriteContactCount(true); ++i) {
        const Collision2D::DGEO_C* contact = GetGeometryContact(i);
        if (!contact) continue;
        if (NamesMyShape(contact->lineSegments, contact->currentLineSegmentsNumber, myId, circle, filterOther, otherId) ||
            NamesMyShape(contact->circles, contact->currentCirclesNumber, myId, circle, filterOther, otherId)) {
            return true;
        }
    }
    return false;
}

bool CollisionInfo::GetTileMapNewEntriesUsingBoundingRectangle(std::uint8_t id, std::int32_t cellX,
                                                               std::int32_t cellY, std::int32_t side,
                                                               std::int32_t contact, std::uint32_t start,
                                                               std::vector<std::uint8_t>& out) const {
    // Cleared here as well as in CollectEntries, because a missing record returns before that call
    // and would leave the caller's old indices in place.
    out.clear();
    const Collision2D::TMAP_C* record = GetTileMapContact(contact);
    if (!record) return false;
    return CollectEntries(record->newEntries, record->currentNewIdsNumber, start,
                          [&](const Collision2D::TMAP_DATA& entry) {
                              // Side 0 means any side, and other values must equal the entry's
                              // collisionSide. With id 255, both cells -1 and side 0, every entry
                              // from start on passes, up to the index limit.
                              return PassesCommon(entry, id, cellX, cellY) && (side == 0 || entry.collisionSide == side);
                          },
                          out);
}

// Works like the query for new entries but walks staticEntries with their own count, so the
// indices returned refer to that list and can't be used in the other.
bool CollisionInfo::GetTileMapStaticEntriesUsingBoundingRectangle(std::uint8_t id, std::int32_t cellX,
                                                                  std::int32_t cellY, std::int32_t side,
                                                                  std::int32_t contact, std::uint32_t start,
                                                                  std::vector<std::uint8_t>& out) const {
    out.clear();
    const Collision2D::TMAP_C* record = GetTileMapContact(contact);
    if (!record) return false;
    return CollectEntries(record->staticEntries, record->currentStaticIdsNumber, start,
                          [&](const Collision2D::TMAP_DATA_BASE& entry) {
                              return PassesCommon(entry, id, cellX, cellY) && (side == 0 || entry.collisionSide == side);
                          },
                          out);
}

// Adds a hot-spot filter to the common ones. Index 0 is a real hot spot, so "any" is a negative
// number here, whereas for side it is 0.
bool CollisionInfo::GetTileMapNewEntriesUsingHotSpot(std::uint8_t id, std::int32_t hotSpot, std::int32_t cellX,
                                                     std::int32_t cellY, std::int32_t side, std::int32_t contact,
                                                     std::uint32_t start, std::vector<std::uint8_t>& out) const {
    out.clear();
    const Collision2D::TMAP_C* record = GetTileMapContact(contact);
    if (!record) return false;
    return CollectEntries(record->newEntries, record->currentNewIdsNumber, start,
                          [&](const Collision2D::TMAP_DATA& entry) {
                              return PassesCommon(entry, id, cellX, cellY) &&
                                     (hotSpot < 0 || entry.hotSpotIndex == hotSpot) &&
                                     (side == 0 || entry.collisionSide == side);
                          },
                          out);
}

// Takes no side, unlike the query for new entries, so entries with any collisionSide pass as long
// as id, cell and hot spot agree.
bool CollisionInfo::GetTileMapStaticEntriesUsingHotSpot(std::uint8_t id, std::int32_t hotSpot, std::int32_t cellX,
                                                        std::int32_t cellY, std::int32_t contact, std::uint32_t start,
                                                        std::vector<std::uint8_t>& out) const {
    out.clear();
    const Collision2D::TMAP_C* record = GetTileMapContact(contact);
    if (!record) return false;
    return CollectEntries(record->staticEntries, record->currentStaticIdsNumber, start,
                          [&](const Collision2D::TMAP_DATA_BASE& entry) {
                              return PassesCommon(entry, id, cellX, cellY) &&
                                     (hotSpot < 0 || entry.hotSpotIndex == hotSpot);
                          },
                          out);
}

}  // namespace Tavrin
