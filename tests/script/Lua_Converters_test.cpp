/*
 * These tests pin down how points, vectors, colours and plain values pass between C++ and Lua
 * stacks, and from one Lua stack to another. Values start as Lua expressions evaluated on a stack,
 * go through a converter, and are then checked from C++ or by an assert run inside Lua. Stack
 * height is checked alongside the values, because the converters differ in what they leave, push
 * or clear. Readers that raise Lua errors are wrapped in C functions and run under lua_pcall. The
 * copying tests use two scripts with different constructors, so a result reveals which side built
 * it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <lua.hpp>

#include "script/Lua_Converters.h"
#include "script/Lua_ScriptEngine.h"
#include "script/Lua_TestSupport.h"

namespace {

using LuaTest::RunLua;

class Converters : public LuaTest::ScriptingTest {
protected:
    // Pushes the value of a Lua expression evaluated in `state`.
    void PushExpression(lua_State* state, const std::string& expression) {
        const std::string code = "return " + expression;
        // A failed ASSERT leaves only this helper, so the calling test carries on without the
        // value on its stack.
        ASSERT_EQ(luaL_loadbuffer(state, code.data(), code.size(), "=expression"), 0) << expression;
        ASSERT_EQ(lua_pcall(state, 0, 1, 0), 0) << lua_tostring(state, -1);
    }

    // The values on top of `state` from `first`, as text joined by commas.
    static std::string Joined(lua_State* state, int first) {
        // Works upwards from a positive index and gives an empty string when `first` is above the
        // top. The values must be nil, strings or numbers, since lua_tostring returns null for
        // other types.
        std::string text;
        for (int index = first; index <= lua_gettop(state); ++index) {
            if (!text.empty()) text += ",";
            text += lua_isnil(state, index) ? "nil" : lua_tostring(state, index);
        }
        return text;
    }
};

// Lets lua_pcall catch the error raised by the reader; outside a protected call it would reach
// Lua's panic handler and end the process.
int ReadPointAtOne(lua_State* L) {
    LuaToPoint2D(L, 1);
    return 0;
}

int ReadColorAtOne(lua_State* L) {
    LuaToColor(L, 1);
    return 0;
}

TEST_F(Converters, ReadPointsVectorsAndColoursWithDefaultsAndLeaveTheStackBalanced) {
    struct Case {
        const char* value;
        float x, y;
        float r, g, b, a;
    };
    // Anything that is not a table gives the defaults: zero coordinates and black with alpha 1.
    // Numeric strings count as numbers, so X = '3' reads as 3.
    const Case cases[] = {
        {"nil", 0, 0, 0, 0, 0, 1},
        {"7", 0, 0, 0, 0, 0, 1},
        {"'text'", 0, 0, 0, 0, 0, 1},
        {"{ X = 1.5, Y = -2, R = 0.25, G = 0.5, B = 0.75, A = 0 }", 1.5f, -2, 0.25f, 0.5f, 0.75f, 0},
        {"{ X = '3', Y = 4, R = 1, G = '1', B = 1, A = 1 }", 3, 4, 1, 1, 1, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.value);
        PushExpression(L, test.value);
        const int top = lua_gettop(L);
        // Both indices name the same value. A reader that pushed a field before resolving -1 would
        // then look at that field instead of the table.
        for (int index : {top, -1}) {
            const Math::Vector2D point = LuaToPoint2D(L, index);
            const Math::Vector2D vector = LuaToVector2D(L, index);
            const Math::Color color = LuaToColor(L, index);
            EXPECT_EQ(lua_gettop(L), top);
            EXPECT_EQ(point, Math::Vector2D(test.x, test.y));
            EXPECT_EQ(vector, Math::Vector2D(test.x, test.y));
            EXPECT_EQ(color, Math::Color(test.r, test.g, test.b, test.a));
        }
        lua_settop(L, top - 1);
    }
}

TEST_F(Converters, AFieldThatIsNotANumberRaisesALuaError) {
    for (lua_CFunction reader : {ReadPointAtOne, ReadColorAtOne}) {
        // The first table fails at X for the point reader and at R for the colour reader. An empty
        // table fails too, because its missing fields are nil, whereas a plain nil argument gives
        // defaults.
        for (const char* value : {"{ X = 'left', Y = 1, R = {}, G = 0, B = 0, A = 0 }", "{}"}) {
            SCOPED_TRACE(value);
            const int top = lua_gettop(L);
            // lua_pcall expects the function below its argument, so it is pushed first.
            lua_pushcfunction(L, reader);
            PushExpression(L, value);
            EXPECT_NE(lua_pcall(L, 1, 0, 0), 0);
            EXPECT_NE(std::string(lua_tostring(L, -1)).find("is not a number"), std::string::npos);
            lua_settop(L, top);
        }
    }
}

TEST_F(Converters, PushesCallTheGlobalConstructorsOrFallBackToPlainTables) {
    struct Case {
        const char* library;   // how the constructors are defined for this case
        const char* check;     // on the pushed point P, vector V and colour C
    };
    // The cases run from no definitions, through working constructors, to ones that are absent,
    // not callable, failing or returning something other than a table. In the second case
    // __newindex is error, so filling in the absent X and Y by an ordinary assignment would fail;
    // they have to be set raw.
    const Case cases[] = {
        {"", "P.className == 'Point2D' and V.className == 'Vector2D' and C.className == 'Color'"},
        {"function CreatePoint() return { className = 'Point2D', Made = true } end "
         "function CreateVector() return setmetatable({ className = 'Vector2D', Made = true }, { __newindex = error }) end "
         "function CreateColor() return { className = 'Color', Made = true } end",
         "P.Made and V.Made and C.Made"},
        {"CreatePoint = nil CreateVector = 5 function CreateColor() error('broken') end",
         "P.className == 'Point2D' and V.className == 'Vector2D' and C.className == 'Color'"},
        {"function CreatePoint() return 1 end function CreateVector() end function CreateColor() return 'x' end",
         "P.className == 'Point2D' and V.className == 'Vector2D' and C.className == 'Color'"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.library);
        LuaScript* script = CreateScript();
        lua_State* thread = script->GetThread();
        ASSERT_EQ(RunLua(thread, test.library), "");
        // The result is the stack position of the new value, not the number pushed, hence 1, 2 and
        // 3 on a stack that starts empty.
        EXPECT_EQ(LuaPushPoint2D(thread, 1, 2), 1);
        EXPECT_EQ(LuaPushVector2D(thread, 3, 4), 2);
        EXPECT_EQ(LuaPushColor(thread, 0.5f, 0.25f, 0.125f, 1), 3);
        EXPECT_EQ(lua_gettop(thread), 3);
        // lua_setfield pops the top value, so the names are assigned in the reverse of the push
        // order.
        lua_setfield(thread, LUA_GLOBALSINDEX, "C");
        lua_setfield(thread, LUA_GLOBALSINDEX, "V");
        lua_setfield(thread, LUA_GLOBALSINDEX, "P");
        EXPECT_EQ(RunLua(thread, std::string("assert(") + test.check + ")"), "");
        // These fractions are exact in binary, so the floats compare equal to Lua's doubles.
        EXPECT_EQ(RunLua(thread, "assert(P.X == 1 and P.Y == 2 and V.X == 3 and V.Y == 4 and "
                                 "C.R == 0.5 and C.G == 0.25 and C.B == 0.125 and C.A == 1)"),
                  "");
        DestroyScript(script);
    }
}

TEST_F(Converters, PropertyHelpersReadTheAssignedValueAndPushTheMember) {
    struct Case {
        const char* assigned;
        int intValue;
        unsigned char byteValue;
    };
    // The integer drops the fraction and clamps at its limits, while the byte wraps: -7.9 becomes
    // -7 and then 256 - 7 = 249, and 300 becomes 300 - 256 = 44. For 1e12 the byte is 0, although
    // INT_MAX ends in 255, so it does not come from the clamped integer. NaN gives 0 for both.
    const Case cases[] = {
        {"7.9", 7, 7},       {"-7.9", -7, 249},       {"300", 300, 44},
        {"-1", -1, 255},     {"1e12", INT_MAX, 0},    {"-1e12", INT_MIN, 0},
        {"0/0", 0, 0},       {"'12'", 12, 12},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.assigned);
        const int top = lua_gettop(L);
        // The setters read stack index 3, so two fillers go below the value; this relies on the
        // stack being empty at the start of each case.
        lua_pushnil(L);
        lua_pushnil(L);
        PushExpression(L, test.assigned);
        std::int32_t integer = 0;
        unsigned char byte = 0;
        EXPECT_EQ(LuaCheckIntArg3(L, &integer), 0);
        EXPECT_EQ(LuaCheckCharArg3(L, &byte), 0);
        EXPECT_EQ(integer, test.intValue);
        EXPECT_EQ(byte, test.byteValue);
        EXPECT_EQ(LuaPushIntField(L, &integer), 1);
        EXPECT_EQ(lua_tointeger(L, -1), test.intValue);
        EXPECT_EQ(LuaPushUCharField(L, &byte), 1);
        EXPECT_EQ(lua_tointeger(L, -1), test.byteValue);
        lua_settop(L, top);
    }

    lua_pushnil(L);
    lua_pushnil(L);
    // One value serves both setters, since every number is true in Lua.
    lua_pushnumber(L, 2.5);
    float number = 0;
    bool flag = false;
    EXPECT_EQ(LuaCheckFloatArg3(L, &number), 0);
    EXPECT_EQ(LuaToBoolArg3(L, &flag), 0);
    EXPECT_EQ(number, 2.5f);
    EXPECT_TRUE(flag);
    EXPECT_EQ(LuaPushFloatField(L, &number), 1);
    EXPECT_EQ(lua_tonumber(L, -1), 2.5);
    EXPECT_EQ(LuaPushBoolField(L, &flag), 1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    lua_settop(L, 0);
}

int AssignNonNumber(lua_State* L) {
    float member = 0;
    // Called without arguments, this pads the stack with two nils so that the string lands at
    // index 3.
    lua_settop(L, 2);
    lua_pushstring(L, "not a number");
    return LuaCheckFloatArg3(L, &member);
}

TEST_F(Converters, APropertySetterGivenANonNumberRaisesALuaError) {
    lua_pushcfunction(L, AssignNonNumber);
    EXPECT_NE(lua_pcall(L, 0, 0, 0), 0);
    lua_settop(L, 0);
}

class ValueCopy : public Converters {
protected:
    void SetUp() override {
        Converters::SetUp();
        // A fatal failure in the base SetUp returns only from that call, so without this check the
        // scripts would be created on a setup that had failed.
        if (HasFatalFailure()) return;
        source_ = ScriptFrom("source.lua", "");
        // The destination makes its own tables, so a rebuilt value shows whose constructor ran.
        destination_ = ScriptFrom("destination.lua",
                                  "function CreatePoint() return { className = 'Point2D', Tag = 'destination' } end\n"
                                  "function CreateVector() return { className = 'Vector2D', Tag = 'destination' } end\n"
                                  "function CreateColor() return { className = 'Color', Tag = 'destination' } end");
        from = source_->GetThread();
        to = destination_->GetThread();
    }

    LuaScript* source_ = nullptr;
    LuaScript* destination_ = nullptr;
    // The Lua threads of the two scripts above, source and destination in turn.
    lua_State* from = nullptr;
    lua_State* to = nullptr;
};

TEST_F(ValueCopy, CarriesEachKindOfValueAndCountsExactlyWhatItPushes) {
    struct Case {
        const char* value;
        int pushed;
        const char* check;   // on the copy V in the destination
    };
    // Full userdata, plain tables and tables with another className arrive as nil and still count
    // as one, but functions and coroutines push nothing. A className found through __index is
    // accepted. A bad or missing coordinate becomes 0 here, where the direct readers raise an
    // error.
    const Case cases[] = {
        {"nil", 1, "V == nil"},
        {"true", 1, "V == true"},
        {"42.5", 1, "V == 42.5"},
        {"'with\\0zero'", 1, "V == 'with\\0zero'"},
        {"(function() local v = CreateVector() v.X = 3 v.Y = 4 return v end)()", 1,
         "V.Tag == 'destination' and V.className == 'Vector2D' and V.X == 3 and V.Y == 4"},
        {"(function() local p = CreatePoint() p.X = -1 p.Y = 2 return p end)()", 1,
         "V.Tag == 'destination' and V.className == 'Point2D' and V.X == -1 and V.Y == 2"},
        {"{ className = 'Color', R = 0.5, G = 0.25, B = 1, A = 0 }", 1,
         "V.Tag == 'destination' and V.R == 0.5 and V.G == 0.25 and V.B == 1 and V.A == 0"},
        {"setmetatable({}, { __index = { className = 'Vector2D', X = 9, Y = 8 } })", 1,
         "V.Tag == 'destination' and V.X == 9 and V.Y == 8"},
        {"{ className = 'Vector2D', X = 'oops' }", 1, "V.X == 0 and V.Y == 0"},
        {"io.stdout", 1, "V == nil"},
        {"newproxy(true)", 1, "V == nil"},
        {"{}", 1, "V == nil"},
        {"{ className = 'Sprite' }", 1, "V == nil"},
        {"print", 0, nullptr},
        {"coroutine.create(function() end)", 0, nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.value);
        PushExpression(from, test.value);
        ASSERT_EQ(lua_gettop(from), 1);
        // Across states the last index is taken as last - 1, so (1, 2) copies index 1.
        EXPECT_EQ(CopyLuaValues(from, to, 1, 2), test.pushed);
        EXPECT_EQ(lua_gettop(to), test.pushed);
        EXPECT_EQ(lua_gettop(from), test.pushed > 0 ? 0 : 1) << "the source is emptied only when something was copied";
        // Cases that push nothing have no check, as there would be no value for lua_setfield to
        // pop.
        if (test.check) {
            lua_setfield(to, LUA_GLOBALSINDEX, "V");
            EXPECT_EQ(RunLua(to, std::string("assert(") + test.check + ")"), "");
        }
        // Needed for the cases that copied nothing, where the source still holds its value.
        lua_settop(from, 0);
        lua_settop(to, 0);
    }

    // Light userdata is carried over as the same pointer, unlike the full userdata above, which
    // turns into nil.
    int marker = 0;
    lua_pushlightuserdata(from, &marker);
    EXPECT_EQ(CopyLuaValues(from, to, 1, -1), 1);
    EXPECT_EQ(lua_touserdata(to, -1), &marker);
    lua_settop(to, 0);
}

TEST_F(ValueCopy, ChoosesTheLastIndexByTheRulesAndEmptiesOnlyAnotherSource) {
    // Refills the source before each case, because a copy either empties it or, within one state,
    // adds to it.
    const auto pushLetters = [this] {
        lua_settop(from, 0);
        for (const char* letter : {"a", "b", "c", "d"}) lua_pushstring(from, letter);
    };
    struct Case {
        int first, last;
        bool sameState;
        const char* copied;
    };
    // With a, b, c, d on the stack, (1, 3) gives a,b across states but a,b,c within one, where the
    // last index is included. (2, 2) across states ends at 1, before it starts, so nothing is
    // copied. -1 means the top, and 9 is cut back to it.
    const Case cases[] = {
        {1, -1, false, "a,b,c,d"}, {2, -1, false, "b,c,d"}, {1, 3, false, "a,b"},
        {2, 2, false, ""},         {1, 9, false, "a,b,c,d"}, {1, 3, true, "a,b,c"},
        {2, -1, true, "b,c,d"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.first) + ".." + std::to_string(test.last));
        pushLetters();
        lua_settop(to, 0);
        lua_State* destination = test.sameState ? from : to;
        // Within one state the copies land above the four originals, so only what lies beyond this
        // height is compared.
        const int before = lua_gettop(destination);
        const int copied = CopyLuaValues(from, destination, test.first, test.last);
        EXPECT_EQ(Joined(destination, before + 1), test.copied);
        EXPECT_EQ(copied, lua_gettop(destination) - before);
        if (!test.sameState) EXPECT_EQ(lua_gettop(from), copied > 0 ? 0 : 4);
        else EXPECT_EQ(Joined(from, 1).substr(0, 7), "a,b,c,d");
    }
    lua_settop(from, 0);
    lua_settop(to, 0);
}

TEST_F(ValueCopy, CallArgumentsSkipTheObjectAndNameOrTakeTheLastValues) {
    struct Case {
        int size;
        bool skip;
        int count;
        const char* copied;
    };
    // Skipping leaves out the first two values and copies the rest even with a count of 0, so
    // sizes 1 and 2 give nothing. Otherwise the count takes values from the top: 2 of 5 starts at
    // index 4 and gives d,e. A count of 7 is limited to the 5 present, and zero or negative counts
    // copy nothing.
    const Case cases[] = {
        {5, true, 0, "c,d,e"}, {2, true, 0, ""},    {1, true, 0, ""},     {5, false, 2, "d,e"},
        {5, false, 0, ""},     {5, false, 5, "a,b,c,d,e"}, {5, false, 7, "a,b,c,d,e"}, {5, false, -2, ""},
    };
    const char* letters[] = {"a", "b", "c", "d", "e"};
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.size) + (test.skip ? " skip " : " ") + std::to_string(test.count));
        lua_settop(from, 0);
        lua_settop(to, 0);
        for (int i = 0; i < test.size; ++i) lua_pushstring(from, letters[i]);
        const int copied = CopyLuaCallArguments(from, to, test.skip, test.count);
        EXPECT_EQ(Joined(to, 1), test.copied);
        EXPECT_EQ(copied, lua_gettop(to));
        EXPECT_EQ(lua_gettop(from), test.size) << "the source is left as it is";
    }
    lua_settop(from, 0);
    lua_settop(to, 0);
}

TEST_F(ValueCopy, RebuildsValueTablesInAnotherLuaUniverse) {
    // A separate Lua state shares no strings, tables or globals with the scripts, so each value
    // has to be created afresh in it.
    lua_State* other = luaL_newstate();
    // The final check calls assert, which a new state lacks until its libraries are opened.
    luaL_openlibs(other);
    ASSERT_EQ(RunLua(other, "function CreateColor() return { className = 'Color', Other = true } end"), "");
    PushExpression(from, "{ className = 'Color', R = 1, G = 0, B = 0, A = 1 }");
    lua_pushstring(from, "name");
    lua_pushnumber(from, 3);
    EXPECT_EQ(CopyLuaValues(from, other, 1, -1), 3);
    // The number was pushed last and is popped first, followed by the string and the colour.
    lua_setglobal(other, "N");
    lua_setglobal(other, "S");
    lua_setglobal(other, "C");
    EXPECT_EQ(RunLua(other, "assert(C.Other and C.R == 1 and S == 'name' and N == 3)"), "");
    lua_close(other);
}

}  // namespace
