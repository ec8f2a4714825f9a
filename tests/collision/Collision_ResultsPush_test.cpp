/*
 * Checks the Lua tables that the Push functions make from collision result records. A test fills a
 * C++ record, PushAsResult stores its table in the script global "result", and Check and
 * CheckKeyOrder run Lua assertions against it. The last tests change the script-side constructors
 * and array functions in the fixture's Lua state, which has to happen before the push they
 * examine.
 */
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "collision/Collision_Results.h"
#include "collision/CollisionTestSupport.h"

namespace {

using namespace Collision2D;
using LuaTest::RunLua;
using Math::Vector2D;

// Key order is checked through a keyOrder list that the pushed tables must carry, since Lua's own
// table traversal has no defined order.
class ResultPush : public CollisionTest::CollisionScriptTest {
protected:
    // Runs `push`, checks that exactly the returned table was left on the stack and stores it in
    // the global "result" for the script checks.
    template <class Push>
    void PushAsResult(Push push) {
        // The top is read before the push so that both the stack growth and the returned index can
        // be checked: from a top of 0 the push must answer 1 and leave the top at 1.
        const int top = lua_gettop(L);
        const int index = push();
        ASSERT_EQ(lua_gettop(L), top + 1);
        ASSERT_EQ(index, top + 1);
        ASSERT_TRUE(lua_istable(L, index));
        // lua_setfield pops the table and so brings the stack back to top, which lets a test push
        // several records in turn, the later one replacing "result".
        lua_setfield(L, LUA_GLOBALSINDEX, "result");
    }

    // RunLua answers the error text, or an empty string on success, so a failing Lua assert shows
    // its own message beside the code.
    void Check(const std::string& code) { EXPECT_EQ(RunLua(L, code), "") << code; }

    // Asserts in the script that `table`'s fields were stored in the order `keys`.
    void CheckKeyOrder(const std::string& table, const std::string& keys) {
        // The keys are split at white space and compared by position; the last assert compares
        // lengths, so a trailing extra key fails too. For "id cellX" the loop ends with i = 2 and
        // keyOrder must hold two names. `table` is pasted in as a Lua expression, which is why
        // "result.circles[3]" works.
        Check("local i = 0\n"
              "for key in ('" + keys + "'):gmatch('%S+') do\n"
              "  i = i + 1 assert(" + table + ".keyOrder[i] == key, 'key ' .. i .. ': ' .. tostring(" + table +
              ".keyOrder[i]) .. ' instead of ' .. key)\n"
              "end\n"
              "assert(#" + table + ".keyOrder == i, 'extra keys')\n");
    }
};

// Circle and line segment records share this list. The two literals are joined, so the space after
// userId is needed to separate it from the next key.
constexpr const char* kShapeContactKeys =
    "id contactPosition contactOrientation penetrationDistance contactPoint normal numberOfIntersectedPoints userId "
    "myLineSegmentUserId myCircleUserId";

TEST_F(ResultPush, NullRecordsPushNothing) {
    // The answer for a null record is -1, which Lua would read as the top of the stack, so a
    // caller has to test for it before using it as an index.
    const int top = lua_gettop(L);
    EXPECT_EQ(PushBRECT_C(L, nullptr), -1);
    EXPECT_EQ(PushCIR_C(L, nullptr), -1);
    EXPECT_EQ(PushLNS_C(L, nullptr), -1);
    EXPECT_EQ(PushDGEO_C(L, nullptr), -1);
    EXPECT_EQ(PushTMAP_C(L, nullptr), -1);
    EXPECT_EQ(PushTMAP_DATA(L, nullptr), -1);
    EXPECT_EQ(PushTMAP_DATA_BASE(L, nullptr), -1);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(ResultPush, CircleResultsCarryTheirKeysInOrderAndUnsignedUserIds) {
    CIR_C record;
    // The id holds the layer in its top byte, the 3 in the next byte and the index in the low 16
    // bits: 200 * 2^24 + 3 * 2^16 + 539. That exceeds 2^31, so a push as a signed int would turn
    // it negative.
    record.id = PackCollisionId(kStaticCircleBase + 4, 200, 3);   // layer 200: the top bit is set
    record.contactPosition = Vector2D(1, 2);
    record.contactOrientation = 90;
    record.penetrationDistance = 0.5f;
    record.contactPoint[1] = Vector2D(3, 4);
    record.normal[1] = Vector2D(0, -1);
    record.numberOfIntersectedPoints = 2;
    // 0x80000005 has to reach Lua as the positive number 2^31 + 5, whereas the per-point ids below
    // are signed and -2 stays -2.
    record.userId = 0x80000005u;
    // Only the first circle id is set, so the script must still find NoUserId, 192038273, in the
    // second.
    record.myCircleUserId[0] = 6;
    record.myLineSegmentUserId[3] = -2;
    PushAsResult([&] { return PushCIR_C(L, &record); });
    CheckKeyOrder("result", kShapeContactKeys);
    Check("assert(result.className == 'CIR_C')\n"
          "assert(result.id == 200 * 2^24 + 3 * 2^16 + 539, 'id ' .. result.id)\n"
          "assert(result.contactPosition.className == 'Point2D' and result.contactPosition.Y == 2)\n"
          "assert(result.contactOrientation == 90 and result.penetrationDistance == 0.5)\n"
          "assert(#result.contactPoint == 4 and result.contactPoint[2].X == 3 and result.contactPoint[2].Y == 4)\n"
          "assert(result.contactPoint[2].className == 'Point2D')\n"
          "assert(#result.normal == 4 and result.normal[2].Y == -1 and result.normal[2].className == 'Vector2D')\n"
          "assert(result.numberOfIntersectedPoints == 2)\n"
          "assert(result.userId == 2^31 + 5, 'userId ' .. result.userId)\n"
          "assert(result.myCircleUserId[1] == 6 and result.myCircleUserId[2] == 192038273)\n"
          "assert(result.myLineSegmentUserId[4] == -2)\n");

    const LNS_C segment;
    PushAsResult([&] { return PushLNS_C(L, &segment); });
    CheckKeyOrder("result", kShapeContactKeys);
    Check("assert(result.className == 'LNS_C' and result.userId == 0)");
}

TEST_F(ResultPush, GeometryResultsListEveryEntryCommittedOrNot) {
    DGEO_C record;
    record.id = 9536;
    record.circles[0].userId = 12;
    record.NextCircle();
    PushAsResult([&] { return PushDGEO_C(L, &record); });
    CheckKeyOrder("result",
                  "id contactPosition contactOrientation penetrationDistance lineSegments circles "
                  "currentLineSegmentsNumber currentCirclesNumber deltaBuffer buffer_LineSegments buffer_Circles");
    // The lists are as long as the buffers, not the counts: five circles arrive although
    // currentCirclesNumber is 1, so a script has to go by the count.
    Check("assert(result.className == 'DGEO_C' and result.id == 9536)\n"
          "assert(#result.lineSegments == 5 and #result.circles == 5)\n"
          "for i = 1, 5 do assert(result.lineSegments[i].className == 'LNS_C') end\n"
          "assert(result.circles[1].className == 'CIR_C' and result.circles[1].userId == 12)\n"
          "assert(result.currentLineSegmentsNumber == 0 and result.currentCirclesNumber == 1)\n"
          "assert(result.deltaBuffer == 5 and result.buffer_LineSegments == 5 and result.buffer_Circles == 5)\n");
    // Lua entry 3 is C++ circle 2, which was not committed; it still has to be a complete record.
    CheckKeyOrder("result.circles[3]", kShapeContactKeys);
}

TEST_F(ResultPush, TileMapResultsListTheirCellsWithUnsignedCounts) {
    TMAP_C record;
    record.id = 8536;
    // The entry id is one byte, so 250 would arrive as -6 if it were pushed as signed.
    record.AddNewEntry(250, 3, 4, 6, 1, Vector2D(7, 8), Vector2D(0, 1), 180);
    record.AddStaticEntry(9, -1, 2, 3, 0);
    record.AddStaticEntry(10, 5, 6, 0, 2);
    PushAsResult([&] { return PushTMAP_C(L, &record); });
    CheckKeyOrder("result",
                  "id contactPosition contactOrientation penetrationDistance deltaBuffer currentNewIdsNumber "
                  "currentStaticIdsNumber buffer_NewIds buffer_StaticIds newEntries staticEntries");
    CheckKeyOrder("result.newEntries[1]", "id cellX cellY collisionSide hotSpotIndex position normal zAngle");
    CheckKeyOrder("result.staticEntries[2]", "id cellX cellY collisionSide hotSpotIndex");
    Check("assert(result.className == 'TMAP_C')\n"
          "assert(result.currentNewIdsNumber == 1 and result.currentStaticIdsNumber == 2)\n"
          "assert(result.buffer_NewIds == 20 and result.buffer_StaticIds == 20 and result.deltaBuffer == 5)\n"
          "assert(#result.newEntries == 20 and #result.staticEntries == 20)\n"
          "local cell = result.newEntries[1]\n"
          "assert(cell.className == 'TMAP_DATA' and cell.id == 250 and cell.cellY == 4 and cell.zAngle == 180)\n"
          "assert(cell.position.className == 'Point2D' and cell.position.X == 7)\n"
          "assert(cell.normal.className == 'Vector2D' and cell.normal.Y == 1)\n"
          "local plain = result.staticEntries[1]\n"
          "assert(plain.className == 'TMAP_DATA_BASE' and plain.id == 9 and plain.cellX == -1)\n");
}

TEST_F(ResultPush, BoundingRectangleResultsHoldAPlainRectangleTable) {
    BRECT_C record;
    record.id = 9540;
    // The four sides differ, so a swap of two of them shows up in the script check.
    record.rectangleIntersection = TavRect(4, 1, 3, 2);
    record.contactPosition = Vector2D(5, 6);
    record.contactOrientation = 30;
    PushAsResult([&] { return PushBRECT_C(L, &record); });
    CheckKeyOrder("result", "id rectangleIntersection contactPosition contactOrientation");
    Check("local r = result.rectangleIntersection\n"
          "assert(getmetatable(r) == nil and r.className == nil)\n"
          "assert(r.top == 4 and r.left == 1 and r.right == 3 and r.bottom == 2)\n"
          "assert(result.contactPosition.X == 5 and result.contactOrientation == 30)\n");
}

// Pushes a circle result from inside a script call, as the framework's query methods do.
const CIR_C* g_record = nullptr;
// A lua_CFunction cannot capture anything, so the record comes in through g_record, which must
// point to a live record during the call.
int QueryCircle(lua_State* L) {
    // The push answers the table's index; copying that slot to the top makes it the one value
    // returned to Lua.
    lua_pushvalue(L, PushCIR_C(L, g_record));
    return 1;
}

TEST_F(ResultPush, AMissingOrFailingConstructorRaisesOneErrorNamingIt) {
    const CIR_C record;
    g_record = &record;
    lua_register(L, "QueryCircle", &QueryCircle);
    struct Case {
        const char* constructor;
        const char* expected;
    };
    const Case cases[] = {
        {"nil", "\"CreateCIR_C\" is missing"},
        {"function() error('no memory for records') end", "\"CreateCIR_C\" failed: "},
        {"function() return 5 end", "\"CreateCIR_C\" returned number, not a table"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.constructor);
        ASSERT_EQ(RunLua(L, std::string("CreateCIR_C = ") + test.constructor), "");
        const std::string error = RunLua(L, "local c = QueryCircle()");
        // Only a part of the text is looked for, because the error can also carry the message the
        // constructor raised.
        EXPECT_NE(error.find(test.expected), std::string::npos) << error;
    }
    EXPECT_NE(RunLua(L, "CreateCIR_C = function() error('no memory for records') end QueryCircle()")
                  .find("no memory for records"),
              std::string::npos);
    // The state is still usable afterwards.
    ASSERT_EQ(RunLua(L, "CreateCIR_C = function() return {} end"), "");
    // An empty table from the constructor is enough, as the push itself sets userId, here to the
    // record's default of 0.
    EXPECT_EQ(RunLua(L, "assert(QueryCircle().userId == 0)"), "");
    // The record is a local of this test, so the pointer must not outlive it.
    g_record = nullptr;
}

TEST_F(ResultPush, AMissingArrayFunctionLeavesTheArraysEmpty) {
    // One function is missing and the other raises. Neither may stop the push, in contrast to the
    // record constructor, whose failure is an error.
    ASSERT_EQ(RunLua(L, "CreateArrayTable = nil CreateArrayTableVar = function() error('broken') end"), "");
    const CIR_C circle;
    PushAsResult([&] { return PushCIR_C(L, &circle); });
    Check("assert(next(result.contactPoint) == nil and next(result.normal) == nil)\n"
          "assert(next(result.myCircleUserId) == nil and next(result.myLineSegmentUserId) == nil)\n"
          "assert(result.numberOfIntersectedPoints == 0)\n");
    const DGEO_C geometry;
    PushAsResult([&] { return PushDGEO_C(L, &geometry); });
    Check("assert(next(result.lineSegments) == nil and result.buffer_Circles == 5)");
}

TEST_F(ResultPush, ListsTooLongForOneCallAreStillHandedOver) {
    DGEO_C record;
    // The list grows by five when the count reaches its size, so 5000 commits end with 5005 slots,
    // and the five uncommitted ones are pushed too.
    for (int i = 0; i < 5000; ++i) record.NextLineSegment();
    // Slot 4999 exists only after that growth; it is the last committed entry, Lua index 5000.
    record.lineSegments[4999].userId = 77;
    PushAsResult([&] { return PushDGEO_C(L, &record); });
    Check("assert(#result.lineSegments == result.buffer_LineSegments, #result.lineSegments)\n"
          "assert(result.lineSegments[5000].userId == 77)\n");
}

}  // namespace
