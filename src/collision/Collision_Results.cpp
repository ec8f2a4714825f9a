/*
 * Keeps the records of collision results in growing lists, saves and loads them, and turns them
 * into script tables. A record is committed by the matching Next method, which also makes room for
 * the following one; Reset sets the counts back to zero without shrinking the lists. Loading
 * mirrors the saved field order, reads into a temporary and replaces the object only when the
 * whole record was accepted, with one budget bounding what the lists may allocate. The Push
 * functions for result records leave one table on the Lua stack, made by a constructor that the
 * scripts define, and return its index.
 */
#include "collision/Collision_Results.h"

#include <algorithm>

#include <lua.hpp>

#include "core/Core_File.h"
#include "script/Lua_Converters.h"
#include "script/Lua_ScriptEngine.h"

namespace Collision2D {

namespace {

// Commits the record at `count`: the list grows by the delta as soon as its last record is used,
// so the record at the new count always exists.
template <class Record, class Count, class Delta>
void Commit(std::vector<Record>& list, Count& count, Delta delta) {
    // Example: a list of 5 with delta 5 and count 4 goes to count 5, needs 6 records and grows to
    // 10. Growing may move the records, so a reference or pointer into the list taken before the
    // commit must not be used after it.
    ++count;
    const std::size_t needed = static_cast<std::size_t>(count) + 1;
    if (list.size() >= needed) return;
    // A delta below 1 still grows the list by one, so the new count never points past the end.
    const std::size_t step = delta < 1 ? 1 : static_cast<std::size_t>(delta);
    list.resize(std::max(list.size() + step, needed));
}

// Puts back the per-point ids and the point count only; positions, normals and penetrations keep
// the values of the earlier use, so readers must go by the count.
void ResetShapeContact(ShapeContact_C& record) {
    std::fill(std::begin(record.myLineSegmentUserId), std::end(record.myLineSegmentUserId), NoUserId);
    std::fill(std::begin(record.myCircleUserId), std::end(record.myCircleUserId), NoUserId);
    record.numberOfIntersectedPoints = 0;
}

// Loads allocate default records for whole buffers, but only the committed ones come from the
// file, so a few bytes could ask for any number of them. One results record may make at most
// this many records and entries in all (a fresh one makes about 900; lists grow by 5 only when a
// single pass fills them).
constexpr std::uint64_t kMaxLoadedResultRecords = 1u << 16;

// One budget is handed by reference through a whole load, nested lists included, so many small
// lists cannot together exceed what a single large one may take. A refused request leaves the
// balance as it was.
class LoadBudget {
public:
    bool Take(std::uint64_t records) {
        if (records > left_) return false;
        left_ -= records;
        return true;
    }

private:
    std::uint64_t left_ = kMaxLoadedResultRecords;
};

// What one default record costs the budget, with the entries it is made with.
constexpr std::uint64_t kGeometryResultCost = 1 + 2 * kInitialGeometryEntryBuffer;
// The default constructor of the record already makes both entry lists, so their entries are
// charged along with it; the lists read from the file are then charged again by their own stored
// size.
constexpr std::uint64_t kTileMapResultCost = 1 + 2 * kInitialTileMapEntryBuffer;

// Marks the file as failed for a value that could be read but is not acceptable, so the failure
// shows in the file as well as in the result. Returning false lets callers use it directly in a
// return statement or condition.
bool Refuse(Core::File& file) {
    file.SetFailed();
    return false;
}

// A stored (size, count) pair: the list must exist, and the count lie below its size and fit
// into the rest of the file.
bool CheckList(Core::File& file, std::int64_t size, std::int64_t count, std::uint32_t minRecordBytes,
               std::uint64_t recordCost, LoadBudget& budget) {
    // A full list is refused as well: size 5 takes counts 0 to 4, because the record at the count
    // must exist for the next one to be filled.
    if (size < 1 || count < 0 || count >= size) return Refuse(file);
    // The product is formed in 64 bits, so a large count cannot wrap to a small one and pass.
    if (static_cast<std::uint64_t>(count) * minRecordBytes > file.Remaining()) return Refuse(file);
    // Charged by size, not by count, because the caller allocates the whole size; the check
    // therefore has to come before that allocation.
    if (!budget.Take(static_cast<std::uint64_t>(size) * recordCost)) return Refuse(file);
    return true;
}

void SaveHeader(Core::File& file, const COLLISION_C& record) {
    file.WriteU32(record.id);
    record.contactPosition.Save(file);
    file.WriteF32(record.contactOrientation);
    file.WriteF32(record.penetrationDistance);
}

bool ReadHeader(Core::File& file, COLLISION_C& record) {
    return file.ReadU32(record.id) && record.contactPosition.Load(file) && file.ReadF32(record.contactOrientation) &&
           file.ReadF32(record.penetrationDistance);
}

bool ReadShapeContact(Core::File& file, ShapeContact_C& record) {
    if (!ReadHeader(file, record)) return false;
    for (int i = 0; i < kMaxContactPoints; ++i) {
        if (!record.contactPoint[i].Load(file) || !record.normal[i].Load(file) ||
            !file.ReadI32(record.myCircleUserId[i]) || !file.ReadI32(record.myLineSegmentUserId[i]))
            return false;
    }
    if (!file.ReadI32(record.numberOfIntersectedPoints) || !file.ReadU32(record.userId)) return false;
    if (record.numberOfIntersectedPoints < 0 || record.numberOfIntersectedPoints > kMaxContactPoints)
        return Refuse(file);
    // Only the overall distance is in the file, so each point gets that value back, whatever its
    // own was when saved.
    record.SetPenetration(record.penetrationDistance);
    record.owner = nullptr;
    return true;
}

bool ReadBoundingRectangle(Core::File& file, BRECT_C& record) {
    record.owner = nullptr;
    return file.ReadU32(record.id) && record.rectangleIntersection.Load(file) && record.contactPosition.Load(file) &&
           file.ReadF32(record.contactOrientation);
}

// Reads (size, count) and the committed records into a fresh list of `size` default records.
template <class Record, class ReadRecord>
bool ReadList(Core::File& file, std::vector<Record>& list, std::int32_t& count, std::uint32_t minRecordBytes,
              std::uint64_t recordCost, LoadBudget& budget, ReadRecord readRecord) {
    std::int32_t size = 0;
    std::int32_t committed = 0;
    if (!file.ReadI32(size) || !file.ReadI32(committed)) return false;
    if (!CheckList(file, size, committed, minRecordBytes, recordCost, budget)) return false;
    // Records past the committed ones stay as constructed; they are room for later commits, which
    // is why the stored size is restored and not just the count.
    std::vector<Record> read(static_cast<std::size_t>(size));
    for (std::int32_t i = 0; i < committed; ++i)
        if (!readRecord(file, read[static_cast<std::size_t>(i)], budget)) return false;
    // Reached only when every committed record was read, so a failure leaves list and count as
    // they were.
    list.swap(read);
    count = committed;
    return true;
}

bool ReadShapeContactEntry(Core::File& file, ShapeContact_C& record, LoadBudget&) {
    return ReadShapeContact(file, record);
}

// Fills the record in place, so a failure can leave it half read; callers pass a temporary or an
// entry of a fresh list. The && chain fixes the reading order: header, line segments, circles,
// delta, as DGEO_C::Save writes them.
bool ReadGeometry(Core::File& file, DGEO_C& record, LoadBudget& budget) {
    record.owner = nullptr;
    return ReadHeader(file, record) &&
           ReadList(file, record.lineSegments, record.currentLineSegmentsNumber, kShapeContactResultBytes, 1, budget,
                    ReadShapeContactEntry) &&
           ReadList(file, record.circles, record.currentCirclesNumber, kShapeContactResultBytes, 1, budget,
                    ReadShapeContactEntry) &&
           file.ReadI32(record.deltaBuffer) &&
           ((record.deltaBuffer >= 1 && record.deltaBuffer <= kMaxResultDeltaBuffer) || Refuse(file));
}

// The part shared by both entry kinds; a new entry's position, normal and angle follow it, so a
// changed order here alters both lists in the file.
void SaveStaticEntry(Core::File& file, const TMAP_DATA_BASE& entry) {
    file.WriteU8(entry.id);
    file.WriteI32(entry.cellX);
    file.WriteI32(entry.cellY);
    file.WriteI32(entry.collisionSide);
    file.WriteI32(entry.hotSpotIndex);
}

bool ReadStaticEntry(Core::File& file, TMAP_DATA_BASE& entry) {
    return file.ReadU8(entry.id) && file.ReadI32(entry.cellX) && file.ReadI32(entry.cellY) &&
           file.ReadI32(entry.collisionSide) && file.ReadI32(entry.hotSpotIndex);
}

// ReadList does not fit this layout, because both counts and both sizes come before the entries of
// either list. The lists are read into locals and swapped in at the end.
bool ReadTileMap(Core::File& file, TMAP_C& record, LoadBudget& budget) {
    record.owner = nullptr;
    std::uint32_t delta = 0, newCount = 0, staticCount = 0, newSize = 0, staticSize = 0;
    if (!ReadHeader(file, record) || !file.ReadU32(delta) || !file.ReadU32(newCount) || !file.ReadU32(staticCount) ||
        !file.ReadU32(newSize) || !file.ReadU32(staticSize))
        return false;
    if (delta < 1 || delta > static_cast<std::uint32_t>(kMaxResultDeltaBuffer)) return Refuse(file);
    // The sizes are unsigned here and widen to signed 64-bit parameters, so values above the int32
    // range stay positive and are judged by the budget.
    if (!CheckList(file, newSize, newCount, kTileMapNewEntryBytes, 1, budget)) return false;
    std::vector<TMAP_DATA> newEntries(newSize);
    for (std::uint32_t i = 0; i < newCount; ++i) {
        TMAP_DATA& entry = newEntries[i];
        if (!ReadStaticEntry(file, entry) || !entry.position.Load(file) || !entry.normal.Load(file) ||
            !file.ReadF32(entry.zAngle))
            return false;
    }
    // Checked only now, after the new entries are consumed, so the count is measured against the
    // bytes really left for the static ones.
    if (!CheckList(file, staticSize, staticCount, kTileMapStaticEntryBytes, 1, budget)) return false;
    std::vector<TMAP_DATA_BASE> staticEntries(staticSize);
    for (std::uint32_t i = 0; i < staticCount; ++i)
        if (!ReadStaticEntry(file, staticEntries[i])) return false;
    record.deltaBuffer = delta;
    record.currentNewIdsNumber = newCount;
    record.currentStaticIdsNumber = staticCount;
    record.newEntries.swap(newEntries);
    record.staticEntries.swap(staticEntries);
    return true;
}

// Writes the full size ahead of the count so that ReadList can rebuild the same room, but the
// contents of the committed records only.
template <class Record>
void SaveCommitted(Core::File& file, const std::vector<Record>& list, std::int32_t count) {
    file.WriteI32(static_cast<std::int32_t>(list.size()));
    file.WriteI32(count);
    for (std::int32_t i = 0; i < count && static_cast<std::size_t>(i) < list.size(); ++i)
        list[static_cast<std::size_t>(i)].Save(file);
}

}  // namespace

void COLLISION_C::Save(Core::File& file) const { SaveHeader(file, *this); }

// Reads into a local first: a file that ends early leaves this record untouched, though the file
// has moved on. The other Load methods here work the same way.
bool COLLISION_C::Load(Core::File& file) {
    COLLISION_C read;
    if (!ReadHeader(file, read)) return false;
    *this = read;
    return true;
}

// A fresh record must not seem to name a shape, so all per-point ids start as NoUserId, the value
// ResetShapeContact also restores.
ShapeContact_C::ShapeContact_C() {
    std::fill(std::begin(myCircleUserId), std::end(myCircleUserId), NoUserId);
    std::fill(std::begin(myLineSegmentUserId), std::end(myLineSegmentUserId), NoUserId);
}

void ShapeContact_C::SetPenetration(float penetration) {
    penetrationDistance = penetration;
    std::fill(std::begin(pointPenetration), std::end(pointPenetration), penetration);
}

// All kMaxContactPoints slots are written, used or not, which gives the record a fixed layout and
// lets the reader run without knowing the point count, which comes after them.
void ShapeContact_C::Save(Core::File& file) const {
    SaveHeader(file, *this);
    for (int i = 0; i < kMaxContactPoints; ++i) {
        contactPoint[i].Save(file);
        normal[i].Save(file);
        file.WriteI32(myCircleUserId[i]);
        file.WriteI32(myLineSegmentUserId[i]);
    }
    file.WriteI32(numberOfIntersectedPoints);
    file.WriteU32(userId);
}

bool ShapeContact_C::Load(Core::File& file) {
    ShapeContact_C read;
    if (!ReadShapeContact(file, read)) return false;
    *this = read;
    return true;
}

void BRECT_C::Save(Core::File& file) const {
    file.WriteU32(id);
    rectangleIntersection.Save(file);
    contactPosition.Save(file);
    file.WriteF32(contactOrientation);
}

bool BRECT_C::Load(Core::File& file) {
    BRECT_C read;
    if (!ReadBoundingRectangle(file, read)) return false;
    *this = read;
    return true;
}

DGEO_C::DGEO_C() : lineSegments(kInitialGeometryEntryBuffer), circles(kInitialGeometryEntryBuffer) {}

void DGEO_C::NextLineSegment() { Commit(lineSegments, currentLineSegmentsNumber, deltaBuffer); }
void DGEO_C::NextCircle() { Commit(circles, currentCirclesNumber, deltaBuffer); }

void DGEO_C::Save(Core::File& file) const {
    SaveHeader(file, *this);
    SaveCommitted(file, lineSegments, currentLineSegmentsNumber);
    SaveCommitted(file, circles, currentCirclesNumber);
    file.WriteI32(deltaBuffer);
}

bool DGEO_C::Load(Core::File& file) {
    LoadBudget budget;
    DGEO_C read;
    if (!ReadGeometry(file, read, budget)) return false;
    *this = std::move(read);
    return true;
}

TMAP_C::TMAP_C() : newEntries(kInitialTileMapEntryBuffer), staticEntries(kInitialTileMapEntryBuffer) {}

void TMAP_C::NextNewEntry() { Commit(newEntries, currentNewIdsNumber, deltaBuffer); }
void TMAP_C::NextStaticEntry() { Commit(staticEntries, currentStaticIdsNumber, deltaBuffer); }

// Commits first and fills afterwards: with the count at 2 it becomes 3 and the entry goes to index
// 2. The reference is taken after the commit because growing may move the entries.
void TMAP_C::AddNewEntry(std::uint8_t tileId, std::int32_t cellX, std::int32_t cellY, std::int32_t collisionSide,
                         std::int32_t hotSpotIndex, const Math::Vector2D& position, const Math::Vector2D& normal,
                         float zAngle) {
    NextNewEntry();
    TMAP_DATA& entry = newEntries[currentNewIdsNumber - 1];
    entry.id = tileId;
    entry.cellX = cellX;
    entry.cellY = cellY;
    entry.collisionSide = collisionSide;
    entry.hotSpotIndex = hotSpotIndex;
    entry.position = position;
    entry.normal = normal;
    entry.zAngle = zAngle;
}

void TMAP_C::AddStaticEntry(std::uint8_t tileId, std::int32_t cellX, std::int32_t cellY, std::int32_t collisionSide,
                            std::int32_t hotSpotIndex) {
    NextStaticEntry();
    TMAP_DATA_BASE& entry = staticEntries[currentStaticIdsNumber - 1];
    entry.id = tileId;
    entry.cellX = cellX;
    entry.cellY = cellY;
    entry.collisionSide = collisionSide;
    entry.hotSpotIndex = hotSpotIndex;
}

void TMAP_C::Save(Core::File& file) const {
    SaveHeader(file, *this);
    file.WriteU32(deltaBuffer);
    file.WriteU32(currentNewIdsNumber);
    file.WriteU32(currentStaticIdsNumber);
    file.WriteU32(BufferNewIds());
    file.WriteU32(BufferStaticIds());
    for (std::uint32_t i = 0; i < currentNewIdsNumber && i < newEntries.size(); ++i) {
        const TMAP_DATA& entry = newEntries[i];
        SaveStaticEntry(file, entry);
        entry.position.Save(file);
        entry.normal.Save(file);
        file.WriteF32(entry.zAngle);
    }
    for (std::uint32_t i = 0; i < currentStaticIdsNumber && i < staticEntries.size(); ++i)
        SaveStaticEntry(file, staticEntries[i]);
}

bool TMAP_C::Load(Core::File& file) {
    LoadBudget budget;
    TMAP_C read;
    if (!ReadTileMap(file, read, budget)) return false;
    *this = std::move(read);
    return true;
}

CollisionResults::CollisionResults()
    : brectResults(kInitialResultBuffer),
      dgeoResults(kInitialResultBuffer),
      cirResults(kInitialResultBuffer),
      lnsResults(kInitialResultBuffer),
      tmapResults(kInitialTileMapResultBuffer) {}

// Runs over the records the lists hold, not just the committed ones, so its cost follows the grown
// sizes. The lists keep their length, which spares later commits from growing them again, but old
// contents remain beyond the counts.
void CollisionResults::Reset() {
    currentBRECTNumber = 0;
    // Only the first per-point user id of each geometry entry is cleared.
    for (DGEO_C& record : dgeoResults) {
        for (CIR_C& entry : record.circles) {
            entry.myLineSegmentUserId[0] = NoUserId;
            entry.myCircleUserId[0] = NoUserId;
        }
        for (LNS_C& entry : record.lineSegments) {
            entry.myLineSegmentUserId[0] = NoUserId;
            entry.myCircleUserId[0] = NoUserId;
        }
        // Nested counts are cleared as well, since the record is reused later and Commit would go
        // on counting from the old number.
        record.currentCirclesNumber = 0;
        record.currentLineSegmentsNumber = 0;
    }
    currentDGEONumber = 0;
    for (CIR_C& record : cirResults) ResetShapeContact(record);
    currentCIRNumber = 0;
    for (LNS_C& record : lnsResults) ResetShapeContact(record);
    currentLNSNumber = 0;
    for (TMAP_C& record : tmapResults) {
        record.currentNewIdsNumber = 0;
        record.currentStaticIdsNumber = 0;
    }
    currentTMAPNumber = 0;
}

void CollisionResults::NextBoundingRectangleResult() { Commit(brectResults, currentBRECTNumber, deltaBuffer); }
void CollisionResults::NextGeometryResult() { Commit(dgeoResults, currentDGEONumber, deltaBuffer); }
void CollisionResults::NextCircleResult() { Commit(cirResults, currentCIRNumber, deltaBuffer); }
void CollisionResults::NextLineSegmentResult() { Commit(lnsResults, currentLNSNumber, deltaBuffer); }
void CollisionResults::NextTileMapResult() { Commit(tmapResults, currentTMAPNumber, deltaBuffer); }

void CollisionResults::Save(Core::File& file) const {
    SaveCommitted(file, brectResults, currentBRECTNumber);
    SaveCommitted(file, dgeoResults, currentDGEONumber);
    SaveCommitted(file, cirResults, currentCIRNumber);
    SaveCommitted(file, lnsResults, currentLNSNumber);
    SaveCommitted(file, tmapResults, currentTMAPNumber);
    file.WriteI32(deltaBuffer);
    file.WriteI32(spare);
}

bool CollisionResults::Load(Core::File& file) {
    LoadBudget budget;
    CollisionResults read;
    const auto readBoundingRectangle = [](Core::File& f, BRECT_C& record, LoadBudget&) {
        return ReadBoundingRectangle(f, record);
    };
    if (!ReadList(file, read.brectResults, read.currentBRECTNumber, kBoundingRectangleResultBytes, 1, budget,
                  readBoundingRectangle) ||
        !ReadList(file, read.dgeoResults, read.currentDGEONumber, kEmptyGeometryResultBytes, kGeometryResultCost,
                  budget, ReadGeometry) ||
        !ReadList(file, read.cirResults, read.currentCIRNumber, kShapeContactResultBytes, 1, budget,
                  ReadShapeContactEntry) ||
        !ReadList(file, read.lnsResults, read.currentLNSNumber, kShapeContactResultBytes, 1, budget,
                  ReadShapeContactEntry) ||
        !ReadList(file, read.tmapResults, read.currentTMAPNumber, kEmptyTileMapResultBytes, kTileMapResultCost,
                  budget, ReadTileMap) ||
        !file.ReadI32(read.deltaBuffer) || !file.ReadI32(read.spare))
        return false;
    // A delta outside 1 to kMaxResultDeltaBuffer is refused even though all lists were accepted,
    // because it decides how much later commits allocate.
    if (read.deltaBuffer < 1 || read.deltaBuffer > kMaxResultDeltaBuffer) return Refuse(file);
    *this = std::move(read);
    return true;
}

// Script-facing

namespace {

// Room for one record's fields, nested tables and the calls that build them.
constexpr int kPushStackRoom = 16;

void EnsureStack(lua_State* L, int room) {
    if (!lua_checkstack(L, room)) luaL_error(L, "no room on the script stack for a collision result");
}

// Calls the library script's constructor for one table and leaves the table on top. Anything but
// a table is a script error that names the constructor.
int NewResultTable(lua_State* L, const char* constructor) {
    EnsureStack(L, kPushStackRoom);
    lua_getfield(L, LUA_GLOBALSINDEX, constructor);
    // Asked before the call so that a missing constructor is named as such rather than reported as
    // a failed call of nil.
    if (lua_isnil(L, -1)) return luaL_error(L, "the script function \"%s\" is missing", constructor);
    if (lua_pcall(L, 0, 1, 0) != 0) {
        // An error value need not be a string, in which case lua_tostring gives null and the fixed
        // text is used.
        const char* message = lua_tostring(L, -1);
        return luaL_error(L, "the script function \"%s\" failed: %s", constructor, message ? message : "(no message)");
    }
    if (!lua_istable(L, -1))
        return luaL_error(L, "the script function \"%s\" returned %s, not a table", constructor,
                          luaL_typename(L, -1));
    // An absolute index, which stays right while further values are pushed above the table.
    return lua_gettop(L);
}

// A failing table builder leaves its table empty; its error is reported, not dropped.
void ReportFailedBuilder(lua_State* L, const char* builder) {
    ReportScriptError(builder, lua_tostring(L, -1));
    // Drops the error value, so the builder's table is on top again, as the callers of PushArray4
    // and PushList expect.
    lua_pop(L, 1);
}

// `table` must be an absolute index: the pushed value would shift a negative one. lua_setfield
// pops the value, leaving the stack as it was.
void SetNumber(lua_State* L, int table, const char* key, lua_Number value) {
    lua_pushnumber(L, value);
    lua_setfield(L, table, key);
}

void SetPoint(lua_State* L, int table, const char* key, const Math::Vector2D& point) {
    LuaPushPoint2D(L, point);
    lua_setfield(L, table, key);
}

void SetVector(lua_State* L, int table, const char* key, const Math::Vector2D& vector) {
    LuaPushVector2D(L, vector);
    lua_setfield(L, table, key);
}

void SetHeader(lua_State* L, int table, const COLLISION_C& record) {
    SetNumber(L, table, "id", record.id);
    SetPoint(L, table, "contactPosition", record.contactPosition);
    SetNumber(L, table, "contactOrientation", record.contactOrientation);
    SetNumber(L, table, "penetrationDistance", record.penetrationDistance);
}

// A new table filled by the script function "CreateArrayTable" with the four values that
// `pushElement` pushes; a missing or failing function leaves it empty.
template <class PushElement>
int PushArray4(lua_State* L, PushElement pushElement) {
    EnsureStack(L, kPushStackRoom);
    lua_newtable(L);
    const int array = lua_gettop(L);
    lua_getfield(L, LUA_GLOBALSINDEX, "CreateArrayTable");
    lua_pushvalue(L, array);
    // pushElement must push exactly one value each time, because lua_pcall is told to take the
    // table and kMaxContactPoints values.
    for (int i = 0; i < kMaxContactPoints; ++i) pushElement(i);
    if (lua_pcall(L, 1 + kMaxContactPoints, 0, 0) != 0) ReportFailedBuilder(L, "CreateArrayTable");
    return array;
}

// A new table filled by "CreateArrayTableVar" with one table per entry, committed or not. A list
// too long to pass in one call is laid out as a plain array from index 1 instead.
template <class Entry, class PushEntry>
int PushList(lua_State* L, const std::vector<Entry>& entries, PushEntry pushEntry) {
    EnsureStack(L, kPushStackRoom);
    lua_newtable(L);
    const int array = lua_gettop(L);
    const std::size_t count = entries.size();
    // Example: with LUAI_MAXCSTACK at 8000, up to 3999 entries go as arguments of one call, and
    // 4000 or more take the loop. The loop also serves when lua_checkstack finds no room, which is
    // no error here.
    if (count < static_cast<std::size_t>(LUAI_MAXCSTACK) / 2 && lua_checkstack(L, static_cast<int>(count) + 4)) {
        lua_getfield(L, LUA_GLOBALSINDEX, "CreateArrayTableVar");
        lua_pushvalue(L, array);
        for (const Entry& entry : entries) pushEntry(L, &entry);
        if (lua_pcall(L, static_cast<int>(count) + 1, 0, 0) != 0) ReportFailedBuilder(L, "CreateArrayTableVar");
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            pushEntry(L, &entries[i]);
            // lua_rawseti pops the entry's table, so the loop needs room for one at a time however
            // long the list is.
            lua_rawseti(L, array, static_cast<int>(i) + 1);
        }
    }
    return array;
}

// Builds the table for circle and line-segment records, which differ only in the constructor
// called. A null record returns -1 with nothing pushed, so a caller must not treat the top of the
// stack as a result then.
int PushShapeContact(lua_State* L, const ShapeContact_C* record, const char* constructor) {
    if (!record) return -1;
    const int table = NewResultTable(L, constructor);
    SetHeader(L, table, *record);
    PushPointArray4(L, record->contactPoint);
    lua_setfield(L, table, "contactPoint");
    PushVectorArray4(L, record->normal);
    lua_setfield(L, table, "normal");
    SetNumber(L, table, "numberOfIntersectedPoints", record->numberOfIntersectedPoints);
    SetNumber(L, table, "userId", record->userId);
    PushIntegerArray4(L, record->myLineSegmentUserId);
    lua_setfield(L, table, "myLineSegmentUserId");
    PushIntegerArray4(L, record->myCircleUserId);
    lua_setfield(L, table, "myCircleUserId");
    return table;
}

}  // namespace

// The array reference makes the length part of the type, so a shorter array does not compile and
// the reads stay in bounds.
int PushPointArray4(lua_State* L, const Math::Vector2D (&points)[kMaxContactPoints]) {
    return PushArray4(L, [&](int i) { LuaPushPoint2D(L, points[i]); });
}

int PushVectorArray4(lua_State* L, const Math::Vector2D (&vectors)[kMaxContactPoints]) {
    return PushArray4(L, [&](int i) { LuaPushVector2D(L, vectors[i]); });
}

int PushIntegerArray4(lua_State* L, const std::int32_t (&values)[kMaxContactPoints]) {
    return PushArray4(L, [&](int i) { lua_pushnumber(L, values[i]); });
}

// Makes a plain table here, without a script constructor, so it cannot fail for a missing script
// function.
int PushTavRect(lua_State* L, const TavRect& rectangle) {
    EnsureStack(L, kPushStackRoom);
    lua_newtable(L);
    const int table = lua_gettop(L);
    SetNumber(L, table, "top", rectangle.top);
    SetNumber(L, table, "left", rectangle.left);
    SetNumber(L, table, "right", rectangle.right);
    SetNumber(L, table, "bottom", rectangle.bottom);
    return table;
}

int PushBRECT_C(lua_State* L, const BRECT_C* record) {
    if (!record) return -1;
    const int table = NewResultTable(L, "CreateBRECT_C");
    SetNumber(L, table, "id", record->id);
    PushTavRect(L, record->rectangleIntersection);
    lua_setfield(L, table, "rectangleIntersection");
    SetPoint(L, table, "contactPosition", record->contactPosition);
    SetNumber(L, table, "contactOrientation", record->contactOrientation);
    return table;
}

int PushCIR_C(lua_State* L, const CIR_C* record) { return PushShapeContact(L, record, "CreateCIR_C"); }

int PushLNS_C(lua_State* L, const LNS_C* record) { return PushShapeContact(L, record, "CreateLNS_C"); }

int PushDGEO_C(lua_State* L, const DGEO_C* record) {
    if (!record) return -1;
    const int table = NewResultTable(L, "CreateDGEO_C");
    SetHeader(L, table, *record);
    // Whole lists go to the script, where entries past the counts may still hold old data; the
    // counts set below tell how many were committed.
    PushList(L, record->lineSegments, &PushLNS_C);
    lua_setfield(L, table, "lineSegments");
    PushList(L, record->circles, &PushCIR_C);
    lua_setfield(L, table, "circles");
    SetNumber(L, table, "currentLineSegmentsNumber", record->currentLineSegmentsNumber);
    SetNumber(L, table, "currentCirclesNumber", record->currentCirclesNumber);
    SetNumber(L, table, "deltaBuffer", record->deltaBuffer);
    SetNumber(L, table, "buffer_LineSegments", record->BufferLineSegments());
    SetNumber(L, table, "buffer_Circles", record->BufferCircles());
    return table;
}

int PushTMAP_C(lua_State* L, const TMAP_C* record) {
    if (!record) return -1;
    const int table = NewResultTable(L, "CreateTMAP_C");
    SetHeader(L, table, *record);
    SetNumber(L, table, "deltaBuffer", record->deltaBuffer);
    SetNumber(L, table, "currentNewIdsNumber", record->currentNewIdsNumber);
    SetNumber(L, table, "currentStaticIdsNumber", record->currentStaticIdsNumber);
    SetNumber(L, table, "buffer_NewIds", record->BufferNewIds());
    SetNumber(L, table, "buffer_StaticIds", record->BufferStaticIds());
    PushList(L, record->newEntries, &PushTMAP_DATA);
    lua_setfield(L, table, "newEntries");
    PushList(L, record->staticEntries, &PushTMAP_DATA_BASE);
    lua_setfield(L, table, "staticEntries");
    return table;
}

namespace {

// Shared by both entry kinds, so a field added here reaches new and static entries alike.
void SetCellFields(lua_State* L, int table, const TMAP_DATA_BASE& record) {
    SetNumber(L, table, "id", record.id);
    SetNumber(L, table, "cellX", record.cellX);
    SetNumber(L, table, "cellY", record.cellY);
    SetNumber(L, table, "collisionSide", record.collisionSide);
    SetNumber(L, table, "hotSpotIndex", record.hotSpotIndex);
}

}  // namespace

int PushTMAP_DATA_BASE(lua_State* L, const TMAP_DATA_BASE* record) {
    if (!record) return -1;
    const int table = NewResultTable(L, "CreateTMAP_DATA_BASE");
    SetCellFields(L, table, *record);
    return table;
}

// Calls its own constructor rather than building on PushTMAP_DATA_BASE, since the two script
// tables are made by different functions; only the setting of the cell fields is shared.
int PushTMAP_DATA(lua_State* L, const TMAP_DATA* record) {
    if (!record) return -1;
    const int table = NewResultTable(L, "CreateTMAP_DATA");
    SetCellFields(L, table, *record);
    SetPoint(L, table, "position", record->position);
    SetVector(L, table, "normal", record->normal);
    SetNumber(L, table, "zAngle", record->zAngle);
    return table;
}

}  // namespace Collision2D
