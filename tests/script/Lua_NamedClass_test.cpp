// Named script classes: one C++ class bound under two names, each with its own table, values and
// exact receiver check; values hold tracked objects as the binding's do, and carry into another
// Lua universe as the same object, or as a copy when the value owns it.
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "script/Lua_NamedClass.h"
#include "script/Lua_TestSupport.h"

namespace {

using LuaTest::RunLua;

// A tracked engine object that knows which named class it is.
class Token : public Core::Object, public Core::WeakTarget {
public:
    // Both constructors add to live and the destructor subtracts, so the count also covers the
    // tokens that the copying function in PartsOf makes through the copy constructor.
    explicit Token(const LuaNamedClass* named, float weight = 0.0f) : named(named), weight(weight) { ++live; }
    Token(const Token& other) : Core::Object(other), Core::WeakTarget(other), named(other.named), weight(other.weight) {
        ++live;
    }
    ~Token() override { --live; }

    const LuaNamedClass* named;
    float weight;
    static int live;
};
int Token::live = 0;

// The weight of the receiver: the one method of the base table both named classes are built on.
int WeightOf(Token& self, lua_State* L) {
    lua_pushnumber(L, self.weight);
    return 1;
}
const LuaMethodEntry kWeight{"Weight", [](const LuaMethodEntry&, void* self, lua_State* L) {
                                 return WeightOf(*static_cast<Token*>(self), L);
                             },
                             nullptr, nullptr};
const LuaMethodTable& BaseTable() {
    static const LuaMethodTable table{kWeight};
    return table;
}

extern const LuaNamedClass kRed;
extern const LuaNamedClass kBlue;

// Gives both classes the same parts except construct, so the name and the constructor are what
// tell them apart. Objects travel as void pointers to a Token, and the functions cast back to
// Token first: it has two bases, and converting a Token pointer to a base may move the address,
// which a direct cast from void would miss.
LuaNamedClassParts PartsOf(void* (*construct)(lua_State*)) {
    return LuaNamedClassParts{LuaTableBase{&BaseTable, [](void* self) { return self; }, nullptr, nullptr},
                              construct,
                              [](void* object) -> Core::Object* { return static_cast<Token*>(object); },
                              [](void* object) -> Core::WeakTarget* { return static_cast<Token*>(object); },
                              [](const void* object) -> void* { return new Token(*static_cast<const Token*>(object)); },
                              true,
                              true};
}

// With an empty stack the weight is 0; otherwise a value that is no number raises a Lua error.
// Red(2) gives 2.0.
float Weight(lua_State* L, int index) { return lua_gettop(L) >= 1 ? static_cast<float>(luaL_checknumber(L, index)) : 0.0f; }

const LuaNamedClass kRed("Red", PartsOf([](lua_State* L) -> void* { return new Token(&kRed, Weight(L, 1)); }));
const LuaNamedClass kBlue("Blue", PartsOf([](lua_State* L) -> void* { return new Token(&kBlue, Weight(L, 1)); }));

class NamedClass : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from zero so that tokens left by an earlier failed test do not upset this test's
        // count.
        Token::live = 0;
        L = NewState();
    }
    void TearDown() override {
        // The state closes before the count is checked, because closing it runs the finalizers
        // that delete the tokens owned by Lua values.
        if (L) lua_close(L);
        EXPECT_EQ(Token::live, 0);
    }
    // Static and separate from L, so that a test can open a second universe with both classes
    // registered; the test then closes that one itself.
    static lua_State* NewState() {
        lua_State* state = luaL_newstate();
        luaL_openlibs(state);
        kRed.Register(state);
        kBlue.Register(state);
        return state;
    }
    lua_State* L = nullptr;
};

TEST_F(NamedClass, EachNameHasItsOwnTableValuesAndName) {
    EXPECT_EQ(RunLua(L, R"(
        local r, b = Red(2), Blue(3)
        assert(Red.className == "Red" and Blue.className == "Blue")
        assert(tostring(r) == "Red" and tostring(b) == "Blue")
        assert(getmetatable(r) == Red and getmetatable(b) == Blue)
        assert(r:Weight() == 2 and b:Weight() == 3)
        assert(rawequal(Red.new, getmetatable(Red).__call))
    )"),
              "");
    EXPECT_NE(RunLua(L, "Red.new()").find("Red.new called with nothing"), std::string::npos);
}

TEST_F(NamedClass, AValueOfTheOtherNameOrOfNothingIsRefused) {
    // The wrong receivers are a value of the other name with the same C++ type, a number, nothing,
    // and the class table itself. The last case shows that RegisterFunction checks its receiver
    // too.
    for (const char* code : {"Red.Weight(Blue(1))", "Red.Weight(5)", "Red.Weight()", "Red.Weight(Red)",
                             "Red.RegisterFunction(Blue(1), 'f')"}) {
        SCOPED_TRACE(code);
        EXPECT_NE(RunLua(L, code).find("Red expected"), std::string::npos);
    }
}

TEST_F(NamedClass, AValueWhoseObjectIsGoneNamesItsClass) {
    Token* token = new Token(&kBlue, 1.0f);
    token->AddRef();
    kBlue.Push(L, token);
    EXPECT_EQ(kBlue.To(L, -1), token);
    EXPECT_EQ(kRed.To(L, -1), nullptr);
    lua_setglobal(L, "b");
    token->ReleaseRef();   // the engine lets it go: a tracked value holds no reference
    EXPECT_NE(RunLua(L, "b:Weight()").find("the Blue no longer exists"), std::string::npos);
    EXPECT_NE(RunLua(L, "b.field = 1").find("the Blue no longer exists"), std::string::npos);
}

TEST_F(NamedClass, AnotherUniverseGetsTheSameObjectOrACopyOfAnOwnedOne) {
    Token* engineOwned = new Token(&kRed, 4.0f);
    engineOwned->AddRef();
    kRed.Push(L, engineOwned);
    lua_setglobal(L, "shared");
    // A value constructed by a script owns its object, unlike the pushed one, so this is the one
    // that must be copied.
    ASSERT_EQ(RunLua(L, "owned = Blue(6)"), "");

    lua_State* other = NewState();
    lua_getglobal(L, "shared");
    lua_getglobal(L, "owned");
    // Copies everything from index 1 to the top, here shared and then owned, so they arrive in the
    // other state at 1 and 2.
    EXPECT_EQ(CopyLuaValues(L, other, 1, -1), 2);
    EXPECT_EQ(kRed.To(other, 1), engineOwned);
    Token* copy = static_cast<Token*>(kBlue.To(other, 2));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->weight, 6.0f);
    // The three are the engine's token, the Blue made in L and its copy. Closing the other state
    // deletes the copy alone, which leaves 2; the release below and TearDown bring the count to 0.
    EXPECT_EQ(Token::live, 3);
    lua_close(other);
    EXPECT_EQ(Token::live, 2);
    engineOwned->ReleaseRef();
}

}  // namespace
