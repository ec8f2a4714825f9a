/*
 * Checks the growing result lists of CollisionResults and the records in them: starting state,
 * growth, reset, copying and the saved byte format. A record is filled in the slot at the current
 * count and then committed by a Next call, which enlarges the list when the count reaches its
 * size. The save tests turn results into bytes with SavedBytes and read them back through a
 * Core::MemoryFile. FilledResults provides the common content for them, and the refusal tests
 * patch or cut its bytes at computed offsets.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "collision/Collision_Results.h"
#include "collision/CollisionTestSupport.h"
#include "core/Core_File.h"

namespace {

using namespace Collision2D;
using CollisionTest::BytesOf;
using CollisionTest::SavedBytes;
using Math::Vector2D;

// The starting state expected of circle and segment records, used for initial slots, slots added
// by growth and uncommitted slots after a load. Unset per-point ids hold NoUserId and not 0,
// because 0 can be a real id.
void ExpectFreshShapeContact(const ShapeContact_C& record) {
    EXPECT_EQ(record.numberOfIntersectedPoints, 0);
    EXPECT_EQ(record.userId, 0u);
    EXPECT_EQ(record.owner, nullptr);
    for (int i = 0; i < kMaxContactPoints; ++i) {
        EXPECT_EQ(record.myCircleUserId[i], NoUserId);
        EXPECT_EQ(record.myLineSegmentUserId[i], NoUserId);
    }
}

TEST(CollisionResults, StartWithTheirInitialBuffersAndNoUserIds) {
    const CollisionResults results;
    EXPECT_EQ(results.BufferBRECT(), 5);
    EXPECT_EQ(results.BufferDGEO(), 5);
    EXPECT_EQ(results.BufferCIR(), 5);
    EXPECT_EQ(results.BufferLNS(), 5);
    EXPECT_EQ(results.BufferTMAP(), 20);
    // One sum covers the five counters.
    EXPECT_EQ(results.currentBRECTNumber + results.currentDGEONumber + results.currentCIRNumber +
                  results.currentLNSNumber + results.currentTMAPNumber,
              0);
    EXPECT_EQ(results.deltaBuffer, 5);
    EXPECT_EQ(results.spare, 20);
    // The number itself is pinned because scripts see it: a pushed record shows it in its unset
    // per-point ids.
    EXPECT_EQ(NoUserId, 192038273);
    for (const CIR_C& record : results.cirResults) ExpectFreshShapeContact(record);
    for (const LNS_C& record : results.lnsResults) ExpectFreshShapeContact(record);
    for (const DGEO_C& record : results.dgeoResults) {
        EXPECT_EQ(record.BufferLineSegments(), 5);
        EXPECT_EQ(record.BufferCircles(), 5);
        for (const LNS_C& entry : record.lineSegments) ExpectFreshShapeContact(entry);
        for (const CIR_C& entry : record.circles) ExpectFreshShapeContact(entry);
    }
    for (const TMAP_C& record : results.tmapResults) {
        EXPECT_EQ(record.BufferNewIds(), 20u);
        EXPECT_EQ(record.BufferStaticIds(), 20u);
        EXPECT_EQ(record.deltaBuffer, 5u);
    }
}

TEST(CollisionResults, TheFifthCommitGrowsAListToTenAndResetKeepsTheSize) {
    CollisionResults results;
    // Four commits leave the last of the five slots free. The fifth makes the count equal to the
    // size and the list grows by deltaBuffer to 10, so a slot at the current count is there to be
    // filled next.
    for (int i = 0; i < 4; ++i) results.NextCircleResult();
    EXPECT_EQ(results.BufferCIR(), 5);
    results.NextCircleResult();
    EXPECT_EQ(results.currentCIRNumber, 5);
    EXPECT_EQ(results.BufferCIR(), 10);
    // Slot 9 is the last one added by the growth and must be as clean as an initial one.
    ExpectFreshShapeContact(results.cirResults[9]);

    results.Reset();
    EXPECT_EQ(results.currentCIRNumber, 0);
    EXPECT_EQ(results.BufferCIR(), 10);

    // Every list and every entry list grows the same way.
    for (int i = 0; i < 5; ++i) {
        results.NextBoundingRectangleResult();
        results.NextGeometryResult();
        results.NextLineSegmentResult();
        // The record is indexed anew in each round, because the fifth NextGeometryResult enlarges
        // dgeoResults, and a reference held across that could dangle. Its entries have to survive
        // the growth for the checks below to hold.
        results.dgeoResults[0].NextLineSegment();
        results.dgeoResults[0].NextCircle();
    }
    EXPECT_EQ(results.BufferBRECT(), 10);
    EXPECT_EQ(results.BufferDGEO(), 10);
    EXPECT_EQ(results.BufferLNS(), 10);
    EXPECT_EQ(results.dgeoResults[0].BufferLineSegments(), 10);
    EXPECT_EQ(results.dgeoResults[0].BufferCircles(), 10);
    // Tile map results start with 20 slots, so the twentieth commit is the one that grows the
    // list, to 25.
    for (int i = 0; i < 20; ++i) results.NextTileMapResult();
    EXPECT_EQ(results.BufferTMAP(), 25);
}

TEST(CollisionResults, ResetLeavesStaleRecordsBehindCountsOfZero) {
    CollisionResults results;
    int other = 0;
    // The references to records in this test stay good because one commit per list is far from
    // filling its five slots.
    CIR_C& record = results.cirResults[0];
    record.id = 536;
    record.owner = &other;
    record.contactPoint[0] = Vector2D(3, 4);
    record.numberOfIntersectedPoints = 2;
    for (int i = 0; i < kMaxContactPoints; ++i) record.myCircleUserId[i] = record.myLineSegmentUserId[i] = 7;
    results.NextCircleResult();

    DGEO_C& geometry = results.dgeoResults[0];
    for (int i = 0; i < kMaxContactPoints; ++i) {
        // Circle 1 and segment 4 are not committed, since NextCircle below brings the count only
        // to 1. Reset is thus seen to reach entries beyond the counts.
        geometry.circles[1].myCircleUserId[i] = 8;
        geometry.lineSegments[4].myLineSegmentUserId[i] = 9;
    }
    geometry.NextCircle();
    results.NextGeometryResult();

    results.Reset();
    EXPECT_EQ(results.currentCIRNumber, 0);
    EXPECT_EQ(results.currentDGEONumber, 0);
    EXPECT_EQ(geometry.currentCirclesNumber, 0);
    // The id, owner and contact point are left as they were, so after a reset only the counts tell
    // which records are valid. A stale owner may point to an object that is gone.
    EXPECT_EQ(record.id, 536u);
    EXPECT_EQ(record.owner, &other);
    EXPECT_EQ(record.contactPoint[0], Vector2D(3, 4));
    // Top-level records lose all eight per-point ids and their point count ...
    EXPECT_EQ(record.numberOfIntersectedPoints, 0);
    for (int i = 0; i < kMaxContactPoints; ++i) {
        EXPECT_EQ(record.myCircleUserId[i], NoUserId);
        EXPECT_EQ(record.myLineSegmentUserId[i], NoUserId);
    }
    // ... geometry entries only the first of each four.
    EXPECT_EQ(geometry.circles[1].myCircleUserId[0], NoUserId);
    EXPECT_EQ(geometry.circles[1].myCircleUserId[1], 8);
    EXPECT_EQ(geometry.lineSegments[4].myLineSegmentUserId[0], NoUserId);
    EXPECT_EQ(geometry.lineSegments[4].myLineSegmentUserId[3], 9);
}

TEST(TMAP_C, AddWritesTheEntryJustCommittedAndGrowsAtTheTwentieth) {
    TMAP_C record;
    // Nineteen entries leave one slot of the twenty free, so the list has not grown yet.
    for (int i = 0; i < 19; ++i) record.AddStaticEntry(1, i, 0, 3, 0);
    EXPECT_EQ(record.BufferStaticIds(), 20u);
    // This entry goes to slot 19 and makes the count 20, which grows the list to 25. The arguments
    // are id, cellX, cellY, collision side and hot spot index.
    record.AddStaticEntry(200, 5, 6, 6, 2);
    EXPECT_EQ(record.currentStaticIdsNumber, 20u);
    EXPECT_EQ(record.BufferStaticIds(), 25u);
    EXPECT_EQ(record.staticEntries[19].id, 200);
    EXPECT_EQ(record.staticEntries[19].cellY, 6);
    EXPECT_EQ(record.staticEntries[19].hotSpotIndex, 2);

    record.AddNewEntry(4, 1, 2, 1, 0, Vector2D(5, 6), Vector2D(0, 1), 90.0f);
    EXPECT_EQ(record.currentNewIdsNumber, 1u);
    EXPECT_EQ(record.newEntries[0].position, Vector2D(5, 6));
    EXPECT_EQ(record.newEntries[0].zAngle, 90.0f);
}

TEST(CollisionResults, AssignmentCopiesEveryRecordDeeply) {
    CollisionResults source;
    // Six commits grow the list to 10, so that slot 7 exists while lying beyond the count.
    for (int i = 0; i < 6; ++i) source.NextGeometryResult();
    source.dgeoResults[7].circles[2].userId = 44;   // beyond the count: copied as well
    source.tmapResults[3].AddNewEntry(9, 1, 1, 1, 1, Vector2D(), Vector2D(), 0.0f);
    source.spare = 3;

    // The copy is declared first so that the assignment operator runs and not the copy
    // constructor; the target has five geometry slots and must take over the source's ten.
    CollisionResults copy;
    copy = source;
    EXPECT_EQ(copy.BufferDGEO(), 10);
    EXPECT_EQ(copy.currentDGEONumber, 6);
    EXPECT_EQ(copy.dgeoResults[7].circles[2].userId, 44u);
    EXPECT_EQ(copy.tmapResults[3].newEntries[0].id, 9);
    EXPECT_EQ(copy.spare, 3);
    // A change in the source afterwards must not reach the copy, which shows that the nested lists
    // are not shared.
    source.dgeoResults[7].circles[2].userId = 45;
    EXPECT_EQ(copy.dgeoResults[7].circles[2].userId, 44u);
}

TEST(ResultRecords, HaveTheirRecordSizes) {
    // The sizes follow from the fields. A rectangle record has id 4, rectangle 16, position 8 and
    // orientation 4, which is 32. A shape contact has a 20 byte header, four points of 24 bytes, a
    // point count and a user id: 20 + 96 + 4 + 4 = 124.
    EXPECT_EQ(SavedBytes(BRECT_C()).size(), 32u);
    EXPECT_EQ(SavedBytes(CIR_C()).size(), 124u);
    EXPECT_EQ(SavedBytes(LNS_C()).size(), 124u);
    // A geometry record with no entries keeps its buffer sizes and writes no entries.
    EXPECT_EQ(SavedBytes(DGEO_C()).size(), 40u);
    DGEO_C geometry;
    geometry.NextCircle();
    EXPECT_EQ(SavedBytes(geometry).size(), 40u + 124u);
    TMAP_C tileMap;
    EXPECT_EQ(SavedBytes(tileMap).size(), 40u);
    tileMap.AddNewEntry(1, 1, 1, 1, 1, Vector2D(), Vector2D(), 0.0f);
    tileMap.AddStaticEntry(1, 1, 1, 1, 1);
    // A static entry is a one byte id and four 4 byte integers, 17 bytes. A new entry adds
    // position, normal and angle, 8 + 8 + 4, which makes 37.
    EXPECT_EQ(SavedBytes(tileMap).size(), 40u + 37u + 17u);
    // Each of the five lists writes its buffer size and count, 8 bytes, even when empty; the delta
    // and spare values end the record.
    EXPECT_EQ(SavedBytes(CollisionResults()).size(), 5u * 8u + 8u);
}

TEST(ResultRecords, ShapeContactRecordInterleavesEachPointWithItsNormalAndIds) {
    CIR_C record;
    record.id = 0x01020304;
    record.contactPoint[1] = Vector2D(1, 2);
    record.normal[1] = Vector2D(0, -1);
    record.myCircleUserId[1] = 5;
    record.myLineSegmentUserId[1] = 6;
    record.numberOfIntersectedPoints = 2;
    record.userId = 0x80000000u;
    const std::vector<std::uint8_t> bytes = SavedBytes(record);
    std::int32_t field = 0;
    float number = 0;
    // memcpy reads a field from any byte offset without needing alignment, and compares it in the
    // byte order of the machine running the test.
    std::memcpy(&field, bytes.data(), 4);
    EXPECT_EQ(field, 0x01020304);
    // Header 20 bytes, then 24 bytes per point: x, y, normal x, normal y, circle id, segment id.
    std::memcpy(&number, bytes.data() + 20 + 24 + 4, 4);
    EXPECT_EQ(number, 2.0f);
    std::memcpy(&number, bytes.data() + 20 + 24 + 12, 4);
    EXPECT_EQ(number, -1.0f);
    std::memcpy(&field, bytes.data() + 20 + 24 + 16, 4);
    EXPECT_EQ(field, 5);
    std::memcpy(&field, bytes.data() + 20 + 24 + 20, 4);
    EXPECT_EQ(field, 6);
    // The count follows the four points, at 20 + 4 * 24 = 116, and the user id comes after it at
    // 120.
    std::memcpy(&field, bytes.data() + 116, 4);
    EXPECT_EQ(field, 2);
    std::uint32_t userId = 0;
    std::memcpy(&userId, bytes.data() + 120, 4);
    EXPECT_EQ(userId, 0x80000000u);
}

// Results with grown lists and a few committed records of every kind.
CollisionResults FilledResults(int* owner) {
    CollisionResults results;
    for (int i = 0; i < 6; ++i) {
        // The slot is looked up by the count in each round, as the fifth commit enlarges the list
        // and could invalidate an older reference.
        CIR_C& circle = results.cirResults[results.currentCIRNumber];
        circle.id = 536 + i;
        circle.owner = owner;
        circle.contactPoint[0] = Vector2D(i, -i);
        circle.numberOfIntersectedPoints = 1;
        circle.myCircleUserId[0] = i;
        results.NextCircleResult();
    }
    BRECT_C& rectangle = results.brectResults[0];
    rectangle.id = 9536;
    rectangle.owner = owner;
    rectangle.rectangleIntersection = TavRect(1, 2, 3, 4);
    rectangle.contactOrientation = 45;
    results.NextBoundingRectangleResult();

    DGEO_C& geometry = results.dgeoResults[0];
    geometry.id = 9537;
    geometry.owner = owner;
    // Seven segments grow the entry list to 10 and get distances from 0 to 3.0 in steps of 0.5, so
    // that order and place can be checked after a load.
    for (int i = 0; i < 7; ++i) {
        geometry.lineSegments[geometry.currentLineSegmentsNumber].penetrationDistance = 0.5f * i;
        geometry.NextLineSegment();
    }
    results.NextGeometryResult();

    LNS_C& segment = results.lnsResults[0];
    // The largest unsigned value would show a user id that went through a signed or narrower type.
    segment.userId = 0xFFFFFFFFu;
    results.NextLineSegmentResult();

    TMAP_C& tileMap = results.tmapResults[0];
    tileMap.id = 8536;
    // Twenty-one entries take the static list past its first growth, to 25 slots.
    for (int i = 0; i < 21; ++i) tileMap.AddStaticEntry(static_cast<std::uint8_t>(i), i, i, 6, 0);
    tileMap.AddNewEntry(3, 4, 5, 1, 2, Vector2D(1, 1), Vector2D(-1, 0), 180.0f);
    results.NextTileMapResult();
    results.spare = 11;
    return results;
}

TEST(CollisionResults, SaveAndLoadKeepGrownSizesAndCommittedRecords) {
    int owner = 0;
    const CollisionResults source = FilledResults(&owner);
    const std::vector<std::uint8_t> bytes = SavedBytes(source);

    Core::MemoryFile file(bytes.data(), bytes.size());
    CollisionResults loaded;
    ASSERT_TRUE(loaded.Load(file));
    // The load has to consume exactly what was saved, so that data stored behind the results would
    // be read from the right place.
    EXPECT_EQ(file.Remaining(), 0u);
    // Saving again compares the written content at once. The owners and the uncommitted records
    // are not in those bytes, which is why they are checked one by one below.
    EXPECT_EQ(SavedBytes(loaded), bytes);

    EXPECT_EQ(loaded.BufferCIR(), 10);
    EXPECT_EQ(loaded.currentCIRNumber, 6);
    EXPECT_EQ(loaded.cirResults[5].id, 541u);
    EXPECT_EQ(loaded.cirResults[5].contactPoint[0], Vector2D(5, -5));
    // The source had an owner set, but the pointer is not saved, so a loaded record has none.
    EXPECT_EQ(loaded.cirResults[5].owner, nullptr);
    ExpectFreshShapeContact(loaded.cirResults[6]);   // uncommitted: a default record
    EXPECT_EQ(loaded.brectResults[0].rectangleIntersection, TavRect(1, 2, 3, 4));
    EXPECT_EQ(loaded.brectResults[0].owner, nullptr);
    EXPECT_EQ(loaded.dgeoResults[0].owner, nullptr);
    EXPECT_EQ(loaded.dgeoResults[0].BufferLineSegments(), 10);
    EXPECT_EQ(loaded.dgeoResults[0].currentLineSegmentsNumber, 7);
    EXPECT_EQ(loaded.dgeoResults[0].lineSegments[6].penetrationDistance, 3.0f);
    EXPECT_EQ(loaded.lnsResults[0].userId, 0xFFFFFFFFu);
    EXPECT_EQ(loaded.tmapResults[0].BufferStaticIds(), 25u);
    EXPECT_EQ(loaded.tmapResults[0].currentStaticIdsNumber, 21u);
    EXPECT_EQ(loaded.tmapResults[0].staticEntries[20].cellX, 20);
    EXPECT_EQ(loaded.tmapResults[0].newEntries[0].zAngle, 180.0f);
    EXPECT_EQ(loaded.spare, 11);
}

// Offsets of the results record written by FilledResults: the bounding-rectangle list first.
std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> bytes, std::size_t offset, std::int32_t value) {
    // The bytes come in by value, so the caller's record stays intact. The offset must leave room
    // for four bytes.
    std::memcpy(bytes.data() + offset, &value, 4);
    return bytes;
}

TEST(CollisionResults, LoadRefusesBrokenRecordsAndKeepsWhatItHad) {
    int owner = 0;
    const std::vector<std::uint8_t> good = SavedBytes(FilledResults(&owner));
    const std::size_t dgeoAt = 8 + 32;          // after the bounding-rectangle list
    // The delta and spare values are the last two integers.
    const std::size_t deltaAt = good.size() - 8;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Offset 0 is the buffer size of the rectangle list and offset 4 its count. A count equal to
    // the buffer is refused because a commit always leaves a free slot. With a buffer of 100000
    // and a count of 99999 the two agree, but the file ends long before that many 32 byte records.
    std::vector<Case> cases = {
        {"count equal to the buffer", Patched(good, 4, 5)},
        {"negative count", Patched(good, 4, -1)},
        {"zero buffer", Patched(good, 0, 0)},
        {"buffer beyond any sane size", Patched(good, 0, 0x7FFFFFFF)},
        {"geometry buffers beyond the budget", Patched(good, dgeoAt, 1 << 20)},
        {"zero delta", Patched(good, deltaAt, 0)},
        {"delta beyond the limit", Patched(good, deltaAt, kMaxResultDeltaBuffer + 1)},
        {"count beyond the file", Patched(Patched(good, 0, 100000), 4, 99999)},
    };
    // More than four contact points: the count of the first circle record.
    const std::size_t circleListAt = dgeoAt + 8 + (20 + 8 + 7 * 124 + 8 + 4);
    // The geometry record takes 20 + 8 + 7 * 124 + 8 + 4 = 908 bytes, so the circle list starts at
    // 956. After its 8 byte header, the first circle has its point count 116 bytes in, at 1080.
    cases.push_back({"five contact points", Patched(good, circleListAt + 8 + 116, 5)});
    // Steps of seven cut the record both between and inside 4 byte fields, starting with an empty
    // file and stopping short of the full length.
    for (std::size_t length = 0; length < good.size(); length += 7)
        cases.push_back({"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + length)});

    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << test.name << " (" << test.bytes.size() << " bytes)");
        CollisionResults results;
        // One committed circle marks the old content. The file holds six circles in a buffer of
        // ten, so a load that failed halfway but had already changed the circle list would show up
        // here.
        results.NextCircleResult();
        Core::MemoryFile file(test.bytes.data(), test.bytes.size());
        EXPECT_FALSE(results.Load(file));
        EXPECT_EQ(results.currentCIRNumber, 1);
        EXPECT_EQ(results.BufferCIR(), 5);
    }
    // The unpatched record still loads.
    Core::MemoryFile file(good.data(), good.size());
    CollisionResults results;
    EXPECT_TRUE(results.Load(file));
}

TEST(CollisionResults, LoadRefusesADeltaThatWouldGrowAListBeyondReason) {
    for (int record = 0; record < 3; ++record) {
        SCOPED_TRACE(record);
        CollisionResults results;
        // The oversized delta is put in turn into the results, a geometry record and a tile map
        // record, as each has one of its own. A single commit fills no list, so it is saved
        // without ever being used for growth here.
        if (record == 0) results.deltaBuffer = kMaxResultDeltaBuffer + 1;
        if (record == 1) results.dgeoResults[0].deltaBuffer = kMaxResultDeltaBuffer + 1;
        if (record == 2) results.tmapResults[0].deltaBuffer = kMaxResultDeltaBuffer + 1;
        // Uncommitted records are not written, so without these commits the geometry and tile map
        // deltas would be missing from the bytes.
        results.NextGeometryResult();
        results.NextTileMapResult();
        const std::vector<std::uint8_t> bytes = SavedBytes(results);
        Core::MemoryFile file(bytes.data(), bytes.size());
        CollisionResults loaded;
        EXPECT_FALSE(loaded.Load(file));
        EXPECT_EQ(loaded.BufferBRECT(), kInitialResultBuffer);
    }
}

}  // namespace
