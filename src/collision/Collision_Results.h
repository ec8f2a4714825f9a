#pragma once
// The per-pass contacts of a dynamic object. Every dynamic object owns one CollisionResults: five
// pre-allocated lists of result records, one per kind of contact, each with the number of records
// committed in the current pass. The pass resets the counts; a narrow-phase test fills the record
// at index count of its list and commits it, which advances the count and grows the list by the
// delta as soon as its last record is used, so the record at index count always exists. Lists
// never shrink, so an ordinary frame allocates nothing. Nothing is called back: readers take
// records 0 to count - 1 after the pass.
//
// Positions and points are world coordinates, angles degrees. A record's `id` is the packed id of
// the other collision object and `owner` that object's owner, valid only during the frame in which
// the record was written: never dereferenced here, never saved, null after loading.
#include <cstdint>
#include <vector>

#include "collision/Collision_Utilities.h"
#include "math/Math_Vector2D.h"

struct lua_State;

namespace Core {
class File;
}

namespace Collision2D {

// A per-point user id that refers to no shape; scripts compare against it.
constexpr std::int32_t NoUserId = 192038273;
constexpr int kMaxContactPoints = 4;

constexpr std::int32_t kResultDeltaBuffer = 5;
// A loaded delta drives the next growth of its list, so a record may ask for no larger one.
constexpr std::int32_t kMaxResultDeltaBuffer = 1024;
constexpr std::int32_t kInitialResultBuffer = 5;
constexpr std::int32_t kInitialTileMapResultBuffer = 20;
constexpr std::int32_t kInitialGeometryEntryBuffer = 5;
constexpr std::uint32_t kInitialTileMapEntryBuffer = 20;
constexpr std::int32_t kInitialResultsSpare = 20;

// Record sizes in the results record.
constexpr std::uint32_t kBoundingRectangleResultBytes = 32;
constexpr std::uint32_t kResultHeaderBytes = 20;
constexpr std::uint32_t kShapeContactResultBytes = 124;
constexpr std::uint32_t kEmptyGeometryResultBytes = kResultHeaderBytes + 20;
constexpr std::uint32_t kEmptyTileMapResultBytes = kResultHeaderBytes + 20;
constexpr std::uint32_t kTileMapNewEntryBytes = 37;
constexpr std::uint32_t kTileMapStaticEntryBytes = 17;

// The root of the result classes: the header every record but the bounding-rectangle one shares.
class COLLISION_C {
public:
    COLLISION_C() = default;
    COLLISION_C(const COLLISION_C&) = default;
    COLLISION_C(COLLISION_C&&) = default;
    COLLISION_C& operator=(const COLLISION_C&) = default;
    COLLISION_C& operator=(COLLISION_C&&) = default;
    virtual ~COLLISION_C() = default;

    virtual void Save(Core::File& file) const;
    // False, with the record unchanged, when the record is short or breaks its limits.
    virtual bool Load(Core::File& file);

    CollisionObjectId id = 0;
    // The position and orientation of this record's own dynamic object at the moment of contact.
    Math::Vector2D contactPosition;
    float contactOrientation = 0.0f;
    // How far the object lies inside the other shape along the normal; 0 where a test does not measure it.
    float penetrationDistance = 0.0f;
};

// A contact with a circle (CIR_C) or a line segment (LNS_C): up to four points, each with its
// normal (from the partner's surface towards this record's owner) and the user id of this
// object's circle or segment that made it.
class ShapeContact_C : public COLLISION_C {
public:
    ShapeContact_C();

    void Save(Core::File& file) const override;
    bool Load(Core::File& file) override;

    // One depth for every point: the record's penetration and each point's own.
    void SetPenetration(float penetration);

    void* owner = nullptr;
    Math::Vector2D contactPoint[kMaxContactPoints];
    Math::Vector2D normal[kMaxContactPoints];
    std::int32_t numberOfIntersectedPoints = 0;   // 0 to 4
    std::uint32_t userId = 0;                     // of the other shape that was touched
    std::int32_t myCircleUserId[kMaxContactPoints];
    std::int32_t myLineSegmentUserId[kMaxContactPoints];
    // Each point's own depth along its normal. Points of one time that a record gathers may lie on
    // different faces of the object (a wall against its side, the wall's foot under its sole), and
    // each is pushed out by its own depth; `penetrationDistance` is the largest of them. Not saved: a
    // loaded record gives every point its `penetrationDistance`.
    float pointPenetration[kMaxContactPoints] = {};
};

class CIR_C : public ShapeContact_C {};
class LNS_C : public ShapeContact_C {};

// Two dynamic objects whose bounding rectangles overlap.
class BRECT_C {
public:
    void Save(Core::File& file) const;
    bool Load(Core::File& file);

    void* owner = nullptr;
    CollisionObjectId id = 0;
    TavRect rectangleIntersection;
    Math::Vector2D contactPosition;
    float contactOrientation = 0.0f;
};

// The shapes of two dynamic objects touch: one entry per contact made by this object's line
// segments and circles, filled and committed like the lists of CollisionResults.
class DGEO_C : public COLLISION_C {
public:
    DGEO_C();

    void Save(Core::File& file) const override;
    bool Load(Core::File& file) override;

    // Commit the entry at the current count.
    void NextLineSegment();
    void NextCircle();
    std::int32_t BufferLineSegments() const { return static_cast<std::int32_t>(lineSegments.size()); }
    std::int32_t BufferCircles() const { return static_cast<std::int32_t>(circles.size()); }

    void* owner = nullptr;
    std::vector<LNS_C> lineSegments;
    std::vector<CIR_C> circles;
    std::int32_t currentLineSegmentsNumber = 0;
    std::int32_t currentCirclesNumber = 0;
    std::int32_t deltaBuffer = kResultDeltaBuffer;
};

// One tile-map cell the object touches, without geometry.
struct TMAP_DATA_BASE {
    std::uint8_t id = 0;   // the tile found in the cell
    std::int32_t cellX = 0;
    std::int32_t cellY = 0;
    // 1 the object's right side met the cell, 2 its left, 3 its top, 6 its bottom; 4, 5, 7, 8 a
    // hot spot passed exactly through a cell corner; 0 a hot spot stayed in its cell.
    std::int32_t collisionSide = 0;
    std::int32_t hotSpotIndex = 0;
};

// A touched cell with the contact's geometry.
struct TMAP_DATA : TMAP_DATA_BASE {
    Math::Vector2D position;
    Math::Vector2D normal;
    float zAngle = 0.0f;
};

class TMAP_C : public COLLISION_C {
public:
    TMAP_C();

    void Save(Core::File& file) const override;
    bool Load(Core::File& file) override;

    void NextNewEntry();
    void NextStaticEntry();
    // Commit, then write the values into the entry just committed.
    void AddNewEntry(std::uint8_t tileId, std::int32_t cellX, std::int32_t cellY, std::int32_t collisionSide,
                     std::int32_t hotSpotIndex, const Math::Vector2D& position, const Math::Vector2D& normal,
                     float zAngle);
    void AddStaticEntry(std::uint8_t tileId, std::int32_t cellX, std::int32_t cellY, std::int32_t collisionSide,
                        std::int32_t hotSpotIndex);
    std::uint32_t BufferNewIds() const { return static_cast<std::uint32_t>(newEntries.size()); }
    std::uint32_t BufferStaticIds() const { return static_cast<std::uint32_t>(staticEntries.size()); }

    void* owner = nullptr;
    std::uint32_t deltaBuffer = kResultDeltaBuffer;
    std::uint32_t currentNewIdsNumber = 0;
    std::uint32_t currentStaticIdsNumber = 0;
    std::vector<TMAP_DATA> newEntries;
    std::vector<TMAP_DATA_BASE> staticEntries;
};

class CollisionResults {
public:
    CollisionResults();
    CollisionResults(const CollisionResults&) = default;
    CollisionResults(CollisionResults&&) = default;
    // A deep copy of every record, committed or not, with the sizes, counts, delta and spare.
    CollisionResults& operator=(const CollisionResults&) = default;
    CollisionResults& operator=(CollisionResults&&) = default;

    // Start of the object's pass: the counts become 0 and the per-point user ids NoUserId (only
    // the first of the four inside geometry entries). Ids, owners, positions, points, normals and
    // penetrations keep their old values.
    void Reset();

    // Commit the record at the current count of a list.
    void NextBoundingRectangleResult();
    void NextGeometryResult();
    void NextCircleResult();
    void NextLineSegmentResult();
    void NextTileMapResult();

    std::int32_t BufferBRECT() const { return static_cast<std::int32_t>(brectResults.size()); }
    std::int32_t BufferDGEO() const { return static_cast<std::int32_t>(dgeoResults.size()); }
    std::int32_t BufferCIR() const { return static_cast<std::int32_t>(cirResults.size()); }
    std::int32_t BufferLNS() const { return static_cast<std::int32_t>(lnsResults.size()); }
    std::int32_t BufferTMAP() const { return static_cast<std::int32_t>(tmapResults.size()); }

    // Buffer sizes and the committed records only.
    void Save(Core::File& file) const;
    // Each list gets its stored size of default records with the stored records in front. False,
    // with the results unchanged, for a short record, a count not below its buffer size, a delta
    // below 1, a count larger than the rest of the file, or buffers beyond a sane total.
    bool Load(Core::File& file);

    std::vector<BRECT_C> brectResults;
    std::vector<DGEO_C> dgeoResults;
    std::vector<CIR_C> cirResults;
    std::vector<LNS_C> lnsResults;
    std::vector<TMAP_C> tmapResults;
    std::int32_t currentBRECTNumber = 0;
    std::int32_t currentDGEONumber = 0;
    std::int32_t currentCIRNumber = 0;
    std::int32_t currentLNSNumber = 0;
    std::int32_t currentTMAPNumber = 0;
    std::int32_t deltaBuffer = kResultDeltaBuffer;
    std::int32_t spare = kInitialResultsSpare;   // carried through copies and records only
};

// The push functions that hand one record to a script as a table made by the library script's
// constructor ("CreateBRECT_C", "CreateCIR_C", ...). Each returns the table's stack index, or -1
// (pushing nothing) for a null record. A constructor that is missing, fails or returns no table
// raises a script error naming it. Lists inside geometry and tile-map records hold every entry,
// committed or not; the current numbers say how many are valid.
int PushTavRect(lua_State* L, const TavRect& rectangle);
int PushBRECT_C(lua_State* L, const BRECT_C* record);
int PushCIR_C(lua_State* L, const CIR_C* record);
int PushLNS_C(lua_State* L, const LNS_C* record);
int PushDGEO_C(lua_State* L, const DGEO_C* record);
int PushTMAP_C(lua_State* L, const TMAP_C* record);
int PushTMAP_DATA_BASE(lua_State* L, const TMAP_DATA_BASE* record);
int PushTMAP_DATA(lua_State* L, const TMAP_DATA* record);
// Arrays of four handed to the script function "CreateArrayTable" with a new table to fill; when
// that function is missing or fails the table stays empty.
int PushPointArray4(lua_State* L, const Math::Vector2D (&points)[kMaxContactPoints]);
int PushVectorArray4(lua_State* L, const Math::Vector2D (&vectors)[kMaxContactPoints]);
int PushIntegerArray4(lua_State* L, const std::int32_t (&values)[kMaxContactPoints]);

}  // namespace Collision2D
