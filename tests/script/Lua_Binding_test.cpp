/*
 * Checks how C++ objects are exposed to Lua 5.1: how they are made, called, read, written, copied
 * between scripts and given back. The sample classes cover three kinds of lifetime: counted
 * objects whose values hold references, tracked objects whose values notice that they are gone,
 * and plain values copied into the script. Their binding tables are specialised at global scope,
 * and the fixture registers them in a fresh state before each test. Tests then run Lua chunks
 * through RunLua, which gives an empty string on success and the error text otherwise, and compare
 * the outcome with reference counts and the static live counters. Those counters are checked once
 * more after the state is closed, so a leaked or doubly released object fails the test that caused
 * it.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <lua.hpp>

#include "script/Lua_Binding.h"
#include "script/Lua_ScriptCalls.h"
#include "script/Lua_TestSupport.h"

namespace {

using LuaTest::RunLua;

// An engine object with an optional script of its own, as game objects have.
// Counted: its values hold references.
class Widget : public Core::Object {
public:
    Widget() { ++live; }
    // The receiver or class has been taken off the stack already, so the size is argument 1, and
    // it may be left out. The counter goes up last: when luaL_checknumber raises, the destructor
    // never runs, and the count must not have changed.
    explicit Widget(lua_State* L) : Core::Object(L) {
        if (lua_gettop(L) >= 1) size = static_cast<float>(luaL_checknumber(L, 1));
        ++live;
    }
    ~Widget() override { --live; }
    // This is how the binding reaches an object's own script for field access and forwarded calls.
    // Null means the object has none.
    LuaScript* GetScriptEngine() override { return script; }

    int Size(lua_State* L) {
        lua_pushnumber(L, size);
        return 1;
    }
    // Answers its own arguments: shows that the object was removed before the call.
    int Echo(lua_State* L) { return lua_gettop(L); }

    float size = 0.0f;
    // Not owned: the destructor leaves it alone. ScriptedWidget sets it.
    LuaScript* script = nullptr;
    // Constructions minus destructions, shared with the derived classes. Below zero would mean an
    // object was destroyed twice.
    static int live;
};
int Widget::live = 0;

// Tracked, as the objects of a container are: its values check it still exists.
class Slot : public Core::WeakTarget {
public:
    Slot() { ++live; }
    explicit Slot(lua_State*) { ++live; }
    // Written out so that a copy is counted too; the generated one would leave the counter one
    // short when the copy is destroyed.
    Slot(const Slot& other) : Core::WeakTarget(other), level(other.level) { ++live; }
    ~Slot() { --live; }

    int Level(lua_State* L) {
        lua_pushnumber(L, level);
        return 1;
    }

    // Not zero, so a script that reads 1.5 has really reached the member.
    float level = 1.5f;
    static int live;
};
int Slot::live = 0;

// Has a binding of its own but adds no behaviour. It serves to show that class tables and receiver
// checks do not follow C++ inheritance.
class DerivedWidget : public Widget {
public:
    using Widget::Widget;
};

// No binding of its own: its objects reach scripts as DerivedWidget values, the nearest of the two
// classes it derives from that have one.
class GrandWidget : public DerivedWidget {
public:
    using DerivedWidget::DerivedWidget;
};

// Has no methods, no properties and no script, so nothing but the class table can answer a lookup
// on it.
class Plain : public Core::Object {
public:
    explicit Plain(lua_State* L) : Core::Object(L) {}
};

// Neither it nor anything it derives from has a binding but Core::Object's own, which serves
// objects of exactly that class.
class Unbound : public Core::Object {};

// A plain value class with properties: owned by its script values.
struct Gauge {
    Gauge() { ++live; }
    // As in Widget, the counter goes up after the check that may raise, so Gauge('not a number')
    // leaves it unchanged.
    explicit Gauge(lua_State* L) {
        if (lua_gettop(L) >= 1) level = static_cast<float>(luaL_checknumber(L, 1));
        ++live;
    }
    // Pushing a gauge by value goes through here, so the script's copy shows up in the counter.
    Gauge(const Gauge& other) : level(other.level), ticks(other.ticks), on(other.on), shade(other.shade) { ++live; }
    ~Gauge() { --live; }

    float level = 0.0f;
    std::int32_t ticks = 0;
    bool on = false;
    unsigned char shade = 0;
    static int live;
};
int Gauge::live = 0;

// The void pointer must be the Slot itself, as the cast undoes no offset. The property record
// therefore gives offset 0.
int SlotGetLevel(lua_State* L, void* object) {
    lua_pushnumber(L, static_cast<Slot*>(object)->level);
    return 1;
}

int SlotSetLevel(lua_State* L, void* object) {
    // Lua calls __newindex with the object, the key and the value, so the new value is argument 3.
    // A value that is not a number raises before the member is touched.
    static_cast<Slot*>(object)->level = static_cast<float>(luaL_checknumber(L, 3));
    return 0;
}

// Methods may also be free functions that take the object by reference. The result is what a
// script's # operator gives.
int GaugeLength(Gauge& self, lua_State* L) {
    lua_pushinteger(L, self.ticks);
    return 1;
}

int GaugeBump(Gauge& self, lua_State*) {
    ++self.ticks;
    return 0;
}

}  // namespace

// These specialisations stand outside the unnamed namespace because the template is declared at
// global scope, and ahead of the fixture because they must be declared before any use that would
// instantiate the general form.
template <>
const char* const LuaBinding<Widget>::className = "Widget";
// The tables carry no length; the record with null entries ends them and has to stay last.
template <>
const MethodRecord<Widget> LuaBinding<Widget>::methods[] = {
    {"Size", LuaMemberMethod<Widget, &Widget::Size>},
    {"Echo", LuaMemberMethod<Widget, &Widget::Echo>},
    {nullptr, nullptr},
};
template <>
const char* const LuaBinding<DerivedWidget>::className = "DerivedWidget";
// Lists Echo alone. Widget's Size is not carried over, since a class table holds what its own
// binding names. The member pointer is Widget's, but the receiver is checked as a DerivedWidget.
template <>
const MethodRecord<DerivedWidget> LuaBinding<DerivedWidget>::methods[] = {
    {"Echo", LuaMemberMethod<DerivedWidget, &Widget::Echo>},
    {nullptr, nullptr},
};
template <>
const char* const LuaBinding<Plain>::className = "Plain";
template <>
const MethodRecord<Plain> LuaBinding<Plain>::methods[] = {{nullptr, nullptr}};
template <>
const char* const LuaBinding<Slot>::className = "Slot";
template <>
const MethodRecord<Slot> LuaBinding<Slot>::methods[] = {{"Level", LuaMemberMethod<Slot, &Slot::Level>}, {nullptr, nullptr}};
template <>
const PropertyRecord LuaBinding<Slot>::properties[] = {
    // Not a standard-layout class: the accessors take the object itself (offset 0).
    {"level", SlotSetLevel, SlotGetLevel, 0},
    {nullptr, nullptr, nullptr, 0},
};
template <>
const char* const LuaBinding<Gauge>::className = "Gauge";
template <>
const MethodRecord<Gauge> LuaBinding<Gauge>::methods[] = {{"Bump", GaugeBump}, {nullptr, nullptr}};
template <>
const MethodRecord<Gauge> LuaBinding<Gauge>::metamethods[] = {{"__len", GaugeLength}, {nullptr, nullptr}};
// A record is name, setter, getter, offset. offsetof is fine here because Gauge has no base class
// and no virtual functions, so the shared field accessors can reach the member from the object's
// address.
template <>
const PropertyRecord LuaBinding<Gauge>::properties[] = {
    {"level", LuaCheckFloatArg3, LuaPushFloatField, offsetof(Gauge, level)},
    {"ticks", LuaCheckIntArg3, LuaPushIntField, offsetof(Gauge, ticks)},
    {"on", LuaToBoolArg3, LuaPushBoolField, offsetof(Gauge, on)},
    {"shade", LuaCheckCharArg3, LuaPushUCharField, offsetof(Gauge, shade)},
    {nullptr, nullptr, nullptr, 0},
};

namespace {

class Binding : public LuaTest::ScriptingTest {
protected:
    void SetUp() override {
        LuaTest::ScriptingTest::SetUp();
        // A failed assertion in the base SetUp returns from that function alone. Without this
        // check the code below would go on with a state that may not exist.
        if (HasFatalFailure()) return;
        // Zeroed before any value is made, so a leak in one test does not fail the tests after it.
        Gauge::live = 0;
        Widget::live = 0;
        Slot::live = 0;
        RegisterAll(L);
    }

    void TearDown() override {
        // The order matters: the base TearDown closes the state, which releases what script values
        // held. Then the engine's own references go, and only after both should the counters read
        // zero.
        LuaTest::ScriptingTest::TearDown();
        held_.clear();
        EXPECT_EQ(Gauge::live, 0) << "closing the state collects every owned gauge";
        EXPECT_EQ(Widget::live, 0) << "closing the state gives back every reference";
        EXPECT_EQ(Slot::live, 0) << "closing the state deletes every slot its values own";
    }

    // Takes the state as a parameter because one test also registers the classes in a second,
    // independent Lua state.
    static void RegisterAll(lua_State* state) {
        LuaBinding<Widget>::Register(state);
        LuaBinding<DerivedWidget>::Register(state);
        LuaBinding<Plain>::Register(state);
        LuaBinding<Gauge>::Register(state);
        LuaBinding<Slot>::Register(state);
    }

    // Sets a global of `state` (its private globals for a script thread) to an object.
    template <class T>
    static void SetGlobal(lua_State* state, const char* name, T* object) {
        LuaBinding<T>::Push(state, object);
        // Pops the value that Push left. In Lua 5.1 LUA_GLOBALSINDEX means the globals of the
        // thread passed in, which is what makes a script's private globals possible.
        lua_setfield(state, LUA_GLOBALSINDEX, name);
    }

    // A widget whose own script runs `code`, published as the shared global `name`.
    Widget* ScriptedWidget(const char* name, const std::string& code) {
        auto* widget = TAV_NEW Widget();
        // The engine's reference is taken before any value is pushed, so the widget cannot die
        // when a script value of it is collected.
        held_.emplace_back(widget);
        widget->script = CreateScript();
        // Set before the code runs, so that the script can already use self at its top level.
        SetGlobal(widget->script->GetThread(), "self", widget);
        EXPECT_EQ(widget->script->Run(File(std::string(name) + ".lua", code).c_str()), 0);
        SetGlobal(L, name, widget);
        return widget;
    }

    // The engine's own references to the widgets it made.
    std::vector<Core::RefPtr<Widget>> held_;
};

TEST_F(Binding, RegisterBuildsTheClassTableAndAProtectedMetatable) {
    // getmetatable returns the class table because the real metatable is protected, and the same
    // protection makes setmetatable fail. A bare class has three names: new, className and
    // RegisterFunction.
    EXPECT_EQ(RunLua(L,
                     "local w = Widget.new()\n"
                     "assert(getmetatable(w) == Widget)\n"
                     "assert(not pcall(setmetatable, w, {}))\n"
                     "assert(tostring(w) == 'Widget' and tostring(Widget.new()) == 'Widget')\n"
                     "assert(Widget.className == 'Widget' and w.className == 'Widget')\n"
                     "assert(w.RegisterFunction == Widget.RegisterFunction)\n"
                     "assert(type(Plain.new) == 'function' and Plain.className == 'Plain' and type(Plain.RegisterFunction) == 'function')\n"
                     "local names = 0 for _ in pairs(Plain) do names = names + 1 end assert(names == 3)\n"),
              "");
    // Registering leaves the stack as it was, and registering again reuses the metatable.
    const int top = lua_gettop(L);
    luaL_getmetatable(L, "Widget");
    // The address identifies the metatable. Values made before the second Register keep pointing
    // to it, so a new one would cut them off from later receiver checks.
    const void* before = lua_topointer(L, -1);
    lua_pop(L, 1);
    LuaBinding<Widget>::Register(L);
    luaL_getmetatable(L, "Widget");
    EXPECT_EQ(lua_topointer(L, -1), before);
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(Binding, NewRemovesTheFirstArgumentWhateverStandsThere) {
    // The first argument is dropped without a look at what it is. Widget(3) and Widget:new(3) pass
    // the class there, and Widget(5):new(7) passes an object, so the number survives. In
    // Widget.new(3) the 3 itself stands first and is lost, leaving size at 0.
    EXPECT_EQ(RunLua(L,
                     "assert(Widget(3):Size() == 3)\n"
                     "assert(Widget:new(3):Size() == 3)\n"
                     "assert(Widget.new(3):Size() == 0)   -- the dot form loses its first argument\n"
                     "local fresh = Widget(5):new(7)\n"
                     "assert(getmetatable(fresh) == Widget and fresh:Size() == 7)\n"
                     "assert(getmetatable(DerivedWidget(1)) == DerivedWidget)\n"),
              "");
    // Every widget made there was held by its values alone.
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(Widget::live, 0);
}

TEST_F(Binding, ReceiversOtherThanAnObjectOfTheClassRaiseAnError) {
    // Covers a missing receiver, plain Lua values, a foreign userdata, another bound class and a
    // class derived from Widget. The last is refused as well, because the check wants the exact
    // class.
    const char* calls[] = {
        "Widget.Echo()",
        "Widget.Echo(nil)",
        "Widget.Echo(5)",
        "Widget.Echo({})",
        "Widget.Echo(io.stdout)",
        "Widget.Echo(Gauge())",
        "Widget.Echo(DerivedWidget())",
        "local w = Widget() w.Size()",
        "local w = Widget() w.Echo(5)",
        "Widget.RegisterFunction(5, 'Name')",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        const std::string error = RunLua(L, call);
        EXPECT_NE(error.find("Widget expected"), std::string::npos) << error;
    }
    // The dot form itself is allowed; what counts is that a real Widget is argument 1.
    EXPECT_EQ(RunLua(L, "local w = Widget(2) assert(Widget.Size(w) == 2)"), "");
}

TEST_F(Binding, AUserdataGivenTheClassMetatableIsNotTakenForAnObject) {
    // Any size but the value's own, and a value of the same size of another class.
    for (const std::size_t size : {std::size_t{0}, sizeof(void*), sizeof(LuaValueBlock) - 1, sizeof(LuaValueBlock) + 8}) {
        SCOPED_TRACE(size);
        // The block is filled with a non-zero pattern, so code that read a pointer from it would
        // get garbage instead of a harmless null.
        auto* bytes = static_cast<unsigned char*>(lua_newuserdata(L, size));
        for (std::size_t i = 0; i < size; ++i) bytes[i] = 0xAB;
        luaL_getmetatable(L, "Widget");
        lua_setmetatable(L, -2);
        lua_setglobal(L, "Forged");
        const std::string error = RunLua(L, "Forged:Echo()");
        EXPECT_NE(error.find("Widget expected"), std::string::npos) << error;
        EXPECT_NE(RunLua(L, "Widget.Size(Forged)").find("Widget expected"), std::string::npos);
    }
    // debug.setmetatable gets round the protection, so the metatable alone proves nothing about
    // the block. With debug.getmetatable the value gets the real metatable; with plain
    // getmetatable it gets the class table.
    const char* forgeries[] = {
        "local p = newproxy(false) debug.setmetatable(p, debug.getmetatable(Widget())) return p:Size()",
        "local p = newproxy(false) debug.setmetatable(p, getmetatable(Widget())) return Widget.Size(p)",
        "local g = Gauge() debug.setmetatable(g, debug.getmetatable(Widget())) return g:Size()",
        "local g = Gauge() debug.getmetatable(Widget()).__gc(g) return g.level",
    };
    for (const char* forgery : forgeries) {
        SCOPED_TRACE(forgery);
        const std::string error = RunLua(L, forgery);
        if (std::string(forgery).find("__gc") != std::string::npos) {
            // The collector releases the gauge as a gauge, once; the value then holds nothing.
            EXPECT_NE(error.find("the Gauge no longer exists"), std::string::npos) << error;
        } else {
            EXPECT_NE(error.find("Widget expected"), std::string::npos) << error;
        }
    }
    lua_gc(L, LUA_GCCOLLECT, 0);
    // Zero means each gauge was destroyed once. A second release by the regular collection, after
    // the direct __gc call, would leave the counter at -1.
    EXPECT_EQ(Gauge::live, 0);
}

TEST_F(Binding, AValueOfATrackedObjectThatIsGoneRaisesAnErrorNamingTheClass) {
    // The test owns this slot; a value pushed by the engine only watches it. That is why the
    // delete below is left to the test.
    auto* slot = new Slot();
    LuaBinding<Slot>::Push(L, slot);
    lua_setglobal(L, "S");
    EXPECT_EQ(RunLua(L, "assert(S:Level() == 1.5 and S.level == 1.5) S.level = 2"), "");
    EXPECT_EQ(slot->level, 2.0f);
    delete slot;   // the way its container removes it

    // Every route a script has to the object: method, property read, property write, dot call and
    // RegisterFunction. Each must check that the object exists before touching it.
    const char* uses[] = {"S:Level()", "return S.level", "S.level = 3", "Slot.Level(S)", "S:RegisterFunction('F')"};
    for (const char* use : uses) {
        SCOPED_TRACE(use);
        const std::string error = RunLua(L, use);
        EXPECT_NE(error.find("the Slot no longer exists"), std::string::npos) << error;
    }
    lua_getglobal(L, "S");
    // From C++ a value whose object is gone gives null instead of raising, so callers of To have
    // to test the result.
    EXPECT_EQ(LuaBinding<Slot>::To(L, -1), nullptr);
    lua_pop(L, 1);

    // An owner may cut the values before the object is torn down; later values see it again.
    Slot kept;
    LuaBinding<Slot>::Push(L, &kept);
    lua_setglobal(L, "K");
    // K stays dead after this although the slot still exists, while a value pushed afterwards
    // works. Cutting ends the existing values, not the object's ability to be pushed.
    kept.CutWeakReferences();
    EXPECT_NE(RunLua(L, "K:Level()").find("the Slot no longer exists"), std::string::npos);
    LuaBinding<Slot>::Push(L, &kept);
    lua_setglobal(L, "K2");
    EXPECT_EQ(RunLua(L, "assert(K2:Level() == 1.5)"), "");

    // A slot made by a script's `new` belongs to its value; values the engine pushes of it do not.
    EXPECT_EQ(RunLua(L, "Made = Slot()"), "");
    lua_getglobal(L, "Made");
    // This pointer is good only as long as the value in Made lives, since that value owns the
    // slot.
    Slot* made = LuaBinding<Slot>::To(L, -1);
    lua_pop(L, 1);
    LuaBinding<Slot>::Push(L, made);
    lua_setglobal(L, "Other");
    // Collecting Made deletes the slot even though Other still refers to it. Other does not keep
    // it alive and must report it as gone.
    EXPECT_EQ(RunLua(L, "Made = nil collectgarbage() collectgarbage()"), "");
    EXPECT_EQ(Slot::live, 1) << "only the kept slot is left";
    EXPECT_NE(RunLua(L, "Other:Level()").find("the Slot no longer exists"), std::string::npos);
    EXPECT_EQ(RunLua(L, "K, K2, Other = nil collectgarbage()"), "");
}

TEST_F(Binding, ACountedObjectTheEngineDropsLivesUntilTheScriptLetsGo) {
    Core::RefPtr<Widget> widget(TAV_NEW Widget());
    widget->size = 4.0f;
    LuaBinding<Widget>::Push(L, widget.Get());
    lua_setglobal(L, "W");
    // One reference from the RefPtr and one from the script value.
    EXPECT_EQ(widget->GetRefCount(), 2);
    widget.Release();   // the engine lets go
    EXPECT_EQ(Widget::live, 1);
    // The collection in the middle runs while W is still reachable, so it must leave the widget
    // alone. Once W is nil the next one gives back the last reference.
    EXPECT_EQ(RunLua(L, "assert(W:Size() == 4) collectgarbage() assert(W:Size() == 4)"), "");
    EXPECT_EQ(Widget::live, 1);
    EXPECT_EQ(RunLua(L, "W = nil collectgarbage()"), "");
    EXPECT_EQ(Widget::live, 0);

    // Core::Object::PushToLua makes the same kind of value once the class is registered.
    Core::RefPtr<Plain> plain(TAV_NEW Plain(L));
    plain->PushToLua(L);
    EXPECT_EQ(LuaBinding<Plain>::To(L, -1), plain.Get());
    EXPECT_EQ(plain->GetRefCount(), 2);
    lua_pop(L, 1);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(plain->GetRefCount(), 1);
}

TEST_F(Binding, AnObjectIsPushedAsItsOwnClassOrTheNearestClassItDerivesFromThatHasABinding) {
    struct Case {
        const char* what;
        Core::RefPtr<Widget> object;
        const char* expectedClass;
    };
    // All three are held as Widget pointers, so the class pushed has to come from the object's
    // real type, not from the type of the pointer.
    const Case cases[] = {
        {"a bound class", Core::RefPtr<Widget>(TAV_NEW Widget()), "Widget"},
        {"a bound class derived from a bound class", Core::RefPtr<Widget>(TAV_NEW DerivedWidget()), "DerivedWidget"},
        {"an unbound class below two bound ones", Core::RefPtr<Widget>(TAV_NEW GrandWidget()), "DerivedWidget"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.object->PushToLua(L);   // through the base's PushToLua, as the engine calls it
        lua_setglobal(L, "V");
        // Compares the class tables that the protected metatables show: the one of V and the one
        // of a fresh object of the expected class.
        EXPECT_EQ(RunLua(L, std::string("assert(getmetatable(V) == getmetatable(") + c.expectedClass + "()))"), "");
        EXPECT_EQ(c.object->GetRefCount(), 2);
        EXPECT_EQ(RunLua(L, "V = nil collectgarbage()"), "");
        EXPECT_EQ(c.object->GetRefCount(), 1);
    }
    Core::RefPtr<GrandWidget> grand(TAV_NEW GrandWidget());
    grand->PushToLua(L);
    EXPECT_EQ(LuaBinding<DerivedWidget>::To(L, -1), grand.Get());
    EXPECT_EQ(LuaBinding<Widget>::To(L, -1), nullptr) << "the receiver check stays exact";
    lua_pop(L, 1);
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(grand->GetRefCount(), 1);

    // In a state where the class is not registered the value is still made, without a metatable
    // and holding nothing, as the binding's Push makes it.
    lua_State* bare = luaL_newstate();
    ASSERT_NE(bare, nullptr);
    grand->PushToLua(bare);
    EXPECT_EQ(lua_type(bare, -1), LUA_TUSERDATA);
    // Without a metatable no __gc would ever run, so a reference taken here could never be given
    // back. The count must still be 1 after the state is closed.
    EXPECT_EQ(lua_getmetatable(bare, -1), 0);
    lua_close(bare);
    EXPECT_EQ(grand->GetRefCount(), 1);

    // An object of a class that no binding reaches is nil.
    Core::RefPtr<Unbound> loose(TAV_NEW Unbound());
    loose->PushToLua(L);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(Binding, MethodLookupGoesStraightToTheClassTableWhereNothingElseCanAnswer) {
    // For Plain, __index is the class table itself and Lua resolves lookups without calling C.
    // Slot has properties and Widget may have an object script, so theirs must be something else
    // that can ask those too. A function added to the table later is found at once.
    EXPECT_EQ(RunLua(L,
                     "assert(debug.getmetatable(Plain()).__index == Plain)\n"
                     "assert(debug.getmetatable(Slot()).__index ~= Slot)     -- properties\n"
                     "assert(debug.getmetatable(Widget()).__index ~= Widget) -- an object script\n"
                     "local p = Plain() assert(p.className == 'Plain' and p.Missing == nil)\n"
                     "function Plain.Added(self) return self end assert(p:Added() == p)\n"),
              "");
}

TEST_F(Binding, MethodsSeeTheirOwnArgumentsFromIndexOne) {
    // Echo returns whatever is on its stack. Had the receiver been left there, the first call
    // would give one result instead of none, and the second would shift by one.
    EXPECT_EQ(RunLua(L,
                     "local w = Widget()\n"
                     "assert(select('#', w:Echo()) == 0)\n"
                     "local a, b, c = w:Echo(1, 'two', w)\n"
                     "assert(a == 1 and b == 'two' and c == w)\n"),
              "");
}

TEST_F(Binding, EachPushIsAFreshValue) {
    Core::RefPtr<Widget> widget(TAV_NEW Widget());
    LuaBinding<Widget>::Push(L, widget.Get());
    LuaBinding<Widget>::Push(L, widget.Get());
    // Two pushes of one object make two userdata, and lua_equal finds no __eq to join them.
    // Scripts cannot use == to tell whether two values mean the same object.
    EXPECT_FALSE(lua_rawequal(L, -1, -2));
    EXPECT_FALSE(lua_equal(L, -1, -2));
    EXPECT_EQ(LuaBinding<Widget>::To(L, -1), widget.Get());
    // A null object is pushed as nil and still counts as one result, so a binding can return the
    // call directly.
    EXPECT_EQ(LuaBinding<Widget>::Push(L, nullptr), 1);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
}

TEST_F(Binding, PropertiesReadAndWriteTheirMembers) {
    ASSERT_EQ(RunLua(L, "G = Gauge()"), "");
    lua_getglobal(L, "G");
    // Stays valid after the pop because the global G keeps the value, and the value owns the
    // gauge.
    Gauge* gauge = LuaBinding<Gauge>::To(L, -1);
    lua_pop(L, 1);
    ASSERT_NE(gauge, nullptr);
    // 7.9 is cut to 7 for the integer field, and 300 keeps its low byte, 300 - 256 = 44. Bump then
    // raises ticks to 8, which # reads back. Writing an unknown name raises nothing and stores
    // nothing.
    EXPECT_EQ(RunLua(L,
                     "G.level = 2.5 G.ticks = 7.9 G.on = 1 G.shade = 300\n"
                     "assert(G.level == 2.5 and G.ticks == 7 and G.on == true and G.shade == 44)\n"
                     "G:Bump() assert(#G == 8)\n"
                     "assert(G.unknown == nil) G.unknown = 1 assert(G.unknown == nil)\n"),
              "");
    EXPECT_EQ(gauge->level, 2.5f);
    EXPECT_EQ(gauge->ticks, 8);
    EXPECT_TRUE(gauge->on);
    EXPECT_EQ(gauge->shade, 44);
    EXPECT_NE(RunLua(L, "G.level = 'high'"), "");
}

TEST_F(Binding, ValueObjectsBelongToTheirScriptValuesAndEngineObjectsDoNot) {
    EXPECT_EQ(RunLua(L, "for i = 1, 100 do local g = Gauge(i) g:Bump() end"), "");
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_EQ(Gauge::live, 0);

    // A constructor that raises leaves nothing behind.
    EXPECT_NE(RunLua(L, "Gauge('not a number')"), "");
    EXPECT_EQ(Gauge::live, 0);

    // A plain value the engine pushes is a copy the script owns: changing it changes nothing
    // else, and collecting it leaves the engine's own alone.
    Gauge engines;
    // Passed by value, not by pointer: the script gets its own copy, so the counter goes to 2 and
    // a later write to Copy cannot reach the engine's gauge.
    LuaBinding<Gauge>::Push(L, engines);
    lua_setglobal(L, "Copy");
    EXPECT_EQ(Gauge::live, 2);
    EXPECT_EQ(RunLua(L, "Copy.level = 9 Copy = nil collectgarbage()"), "");
    EXPECT_EQ(engines.level, 0.0f);
    EXPECT_EQ(Gauge::live, 1);
}

TEST_F(Binding, FieldsOfAnObjectWithAScriptAreThatScriptsGlobals) {
    // The names defined here become readable as fields of W. The last two functions touch the same
    // globals through self, from inside the owning script.
    Widget* w = ScriptedWidget("W",
                   "Count = 5\n"
                   "function Hello() return 'hi' end\n"
                   "Spot = CreatePoint() Spot.X = 4\n"
                   "function ReadOwn() return self.Count, self.Hello == Hello end\n"
                   "function WriteOwn() self.Count = 7 end\n");
    lua_State* own = w->script->GetThread();
    LuaScript* other = ScriptFrom("other.lua", "");
    lua_State* reader = other->GetThread();

    // Reads and writes go to the globals of W's own script. Methods are looked up first, so W.Size
    // = 1 sets a global there but W.Size still gives the method. Functions and tables do not cross
    // between scripts: reading Hello gives nil, and Fn and Tbl arrive as nil.
    EXPECT_EQ(RunLua(reader,
                     "assert(W.Count == 5)\n"
                     "assert(W.Hello == nil)   -- a function of another script reads nil\n"
                     "assert(W.Spot.className == 'Point2D' and W.Spot.X == 4)\n"
                     "assert(W.Missing == nil)\n"
                     "W.Count = 6\n"
                     "W.Size = 1   -- writes the global, the method stays\n"
                     "W.Fn = print W.Tbl = {}\n"
                     "assert(type(W.Size) == 'function' and W:Size() == 0)\n"),
              "");
    EXPECT_EQ(RunLua(own, "assert(Count == 6 and Size == 1 and Fn == nil and Tbl == nil)"), "");
    // Inside its own script the value need not cross over, so self.Hello is the very function and
    // not nil.
    EXPECT_EQ(RunLua(own, "local count, same = ReadOwn() assert(count == 6 and same) WriteOwn() assert(Count == 7)"), "");
    EXPECT_EQ(RunLua(reader, "assert(W.Count == 7)"), "");

    // Without a script, unknown fields read nil and writes are dropped.
    EXPECT_EQ(RunLua(L, "local w = Widget() assert(w.Count == nil) w.Count = 3 assert(w.Count == nil)"), "");
}

TEST_F(Binding, RegisterFunctionForwardsTheNameToEachObjectsOwnScript) {
    Widget* a = ScriptedWidget("A",
                   "function Triple() return 1, 2, 3 end\n"
                   "function Nothing() end\n"
                   "function Fails() error('inside') end\n"
                   "function Args(...) return select('#', ...), ... end\n"
                   "function Size() return 'scripted' end\n"
                   "function CallOwn() return A:Args(print, 1) end\n");
    ScriptedWidget("B", "");
    LuaScript* caller = ScriptFrom("caller.lua", "");
    lua_State* C = caller->GetThread();

    // Registration adds the name to the Widget class table, so all widgets gain it, yet each call
    // looks in the receiver's own script. Registering Size therefore also replaces the C++ method
    // for B, which has no such global and returns nothing. In CallOwn, Args returns 2, print, 1;
    // on the way back print is dropped, which leaves 2, 1.
    EXPECT_EQ(RunLua(C,
                     "for _, name in ipairs({ 'Triple', 'Nothing', 'Fails', 'Args', 'Size', 'CallOwn' }) do\n"
                     "  A:RegisterFunction(name)\n"
                     "end\n"
                     "assert(select('#', A:Triple()) == 3)\n"
                     "assert(select('#', B:Triple()) == 0)   -- B's script has no such global\n"
                     "assert(select('#', Widget():Triple()) == 0)   -- no script at all\n"
                     "assert(DerivedWidget(1).Triple == nil)   -- derived classes have tables of their own\n"
                     "assert(select('#', A:Nothing()) == 0)\n"
                     "assert(select('#', A:Fails()) == 0)   -- the error stays inside, reported\n"
                     "assert(A:Size() == 'scripted' and select('#', B:Size()) == 0)\n"
                     "local n, a, b = A:Args(print, 1, 2)\n"
                     "assert(n == 2 and a == 1 and b == 2)   -- the function did not arrive\n"
                     "local n2, x, y, z = A:CallOwn()\n"
                     "assert(n2 == 2 and x == 1 and y == nil and z == nil)   -- results shift the same way\n"),
              "");
    // The failing function's error went to the engine's script-error report, from both sides
    // (each time written out, as a repeat is written only with its count).
    ReportRepeatedScriptErrors();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunLua(C, "A:Fails()"), "");
    ReportRepeatedScriptErrors();
    EXPECT_EQ(RunLua(a->script->GetThread(), "A:Fails()"), "");
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(reported.find("Fails: "), 0u) << reported;
    // Searches on from behind the first match: two occurrences show that the failure was reported
    // for both callers.
    EXPECT_NE(reported.find("inside", reported.find("inside") + 1), std::string::npos) << reported;

    // From the object's own script the arguments arrive as they are.
    lua_State* own = a->script->GetThread();
    // Nothing crosses between scripts here, so print arrives as a function and comes back as one,
    // unlike in the call from the other script.
    EXPECT_EQ(RunLua(own, "local n, f = A:Args(print, 1) assert(n == 2 and f == print)"), "");

    const std::string dotError = RunLua(C, "Widget.Triple(5)");
    EXPECT_NE(dotError.find("Widget expected"), std::string::npos) << dotError;
    // A missing name is accepted quietly and a table raises. A number is accepted and registered
    // under its text, so 7 becomes '7'.
    EXPECT_EQ(RunLua(C, "A:RegisterFunction()"), "");
    EXPECT_NE(RunLua(C, "A:RegisterFunction({})"), "");
    EXPECT_EQ(RunLua(C, "A:RegisterFunction(7) assert(type(Widget['7']) == 'function')"), "");
    // The closure keeps its name alive after the entry is gone.
    EXPECT_EQ(RunLua(C,
                     "local f = Widget.Triple Widget.Triple = nil\n"
                     "collectgarbage() collectgarbage()\n"
                     "assert(select('#', f(A)) == 3)\n"),
              "");
}

TEST_F(Binding, TheValueCopierCarriesRegisteredObjectsOnly) {
    // Mine is a bound object, while the file handle and the proxy are userdata of no registered
    // class.
    LuaScript* first = ScriptFrom("first.lua", "Mine = Widget(4) File = io.stdout Proxy = newproxy(true)");
    LuaScript* second = ScriptFrom("second.lua", "");
    lua_State* from = first->GetThread();
    lua_State* to = second->GetThread();
    for (const char* name : {"Mine", "File", "Proxy"}) lua_getfield(from, LUA_GLOBALSINDEX, name);
    // The range 1 to -1 is everything on the source stack. The two foreign values arrive as nil
    // instead of being left out, so the count stays 3 and later values keep their positions.
    EXPECT_EQ(CopyLuaValues(from, to, 1, -1), 3);
    EXPECT_EQ(lua_gettop(to), 3);
    EXPECT_TRUE(lua_isnil(to, 2));
    EXPECT_TRUE(lua_isnil(to, 3));
    lua_settop(to, 1);
    lua_setfield(to, LUA_GLOBALSINDEX, "Copied");
    EXPECT_EQ(RunLua(to, "assert(Copied:Size() == 4)"), "");

    // Into another Lua universe, engine objects are pushed again and owned values copied.
    lua_State* other = luaL_newstate();
    luaL_openlibs(other);
    // Needed before the copy: this state shares no registry with the first, so the values made in
    // it would otherwise have no metatable.
    RegisterAll(other);
    ASSERT_EQ(RunLua(from, "Owned = Gauge(6)"), "");
    lua_getfield(from, LUA_GLOBALSINDEX, "Mine");
    lua_getfield(from, LUA_GLOBALSINDEX, "Owned");
    EXPECT_EQ(CopyLuaValues(from, other, 1, -1), 2);
    // The gauge was copied last and so lies on top; it has to be taken off first.
    lua_setglobal(other, "G");
    lua_setglobal(other, "W");
    EXPECT_EQ(RunLua(other, "assert(W:Size() == 4 and G.level == 6) G.level = 1"), "");
    EXPECT_EQ(RunLua(from, "assert(Owned.level == 6)"), "");
    // The original and the copy. Closing the second state destroys its copy alone, and the first
    // script's gauge keeps level 6.
    EXPECT_EQ(Gauge::live, 2);
    lua_close(other);
    EXPECT_EQ(Gauge::live, 1);
}

}  // namespace
