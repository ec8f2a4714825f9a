#pragma once
// The skeleton every game class shares. A game class derives from one engine base (sprite, text,
// camera, tile map, sound, level or form) through the template of that base here, which gives it
//   - no script of its own: the script-engine accessor answers none, so the base's script
//     callbacks never run, unknown keys read as nil and assignments to an object are dropped;
//   - its push, through its script class (a LuaNamedClass), so a script sees it under its class
//     name;
//   - empty OnStart, OnEnd and Update hooks (the base's are not called), which the class's own
//     behaviour overrides;
//   - the script constructor of its base (what a script's `ArrowClass(...)` builds).
// The class itself adds QUORRIN_GAME_CLASS in its body (create function, class name, size, script
// class and, for object kinds, Clone through its copy constructor) and, in its .cpp,
// QUORRIN_IMPLEMENT_CLASS, which defines those and enters the class into the class registry and
// the game's script classes under its plain name. The name is one string: registry key,
// class-name answer, global class table, metatable and `tostring` text.
//
// Design classes that differ only in values are rows of one class instead (QUORRIN_ROW_CLASS and,
// in its .cpp, QUORRIN_IMPLEMENT_ROWS and one QUORRIN_GAME_ROW per design class): each row has all
// of the above under its own name, and an object keeps its row.
//
// Own fields of a game class hold, from every constructor on, the values its OnStart gives them,
// so nothing reads an undefined value before the first OnStart or in a fresh clone. Copy
// constructors copy the base part only (and deep copies of state machines), unless a class says
// otherwise.
#include <cstddef>
#include <cstring>
#include <type_traits>

#include <lua.hpp>

#include "core/Core_Object.h"
#include "gui/Gui_Form.h"
#include "script/Lua_Binding.h"
#include "script/Lua_NamedClass.h"
#include "tavrin/Tavrin_Camera.h"
#include "tavrin/Tavrin_Level.h"
#include "tavrin/Tavrin_Sound.h"
#include "tavrin/Tavrin_Sprite.h"
#include "tavrin/Tavrin_StateMachine.h"
#include "tavrin/Tavrin_Text.h"
#include "tavrin/Tavrin_TileMap.h"

namespace Quorrin {

// Which engine records a game class's script table keeps (see Quorrin_MethodTables.h).
enum class TableRule {
    kObjectMethods,   // the base's table less the script-only names
    kFormSetName,     // "SetName" alone
};

// What all object kinds (sprite, text, camera, tile map, sound) share.
template <class Derived, class Base>
class GameObjectClass : public Base {
public:
    using ScriptBase = Base;
    static constexpr TableRule kTableRule = TableRule::kObjectMethods;

    GameObjectClass() = default;
    GameObjectClass(const GameObjectClass& other) : Base(other), row_(other.row_) {}

    LuaScript* GetScriptEngine() override { return nullptr; }
    int PushToLua(lua_State* L) override {
        Derived* self = static_cast<Derived*>(this);
        return self->ScriptClass().Push(L, self);
    }
    void OnStart() override {}
    void OnEnd() override {}
    void Update(float /*dt*/) override {}

protected:
    // The base's script construction, for the kinds whose base reads its own arguments.
    explicit GameObjectClass(lua_State* L) : Base(L) {}

    // The design class of an object of a class that serves several (QUORRIN_ROW_CLASS); a copy
    // keeps its source's.
    const void* row_ = nullptr;
};

// Raises the argument error for a script-constructor argument of the wrong kind. Constructor
// arguments count from 1 as the script wrote them after the class table.
[[noreturn]] void RaiseConstructorArgumentError(lua_State* L, int index, const char* className, const char* expected);

// Sprite-based: every argument is a SpriteAnimation, animation 0 first; without arguments the
// sprite has no animations. Anything else raises an error naming the argument (a sprite built
// from a wrong argument would draw or collide as some other animation list).
template <class Derived>
class GameSprite : public GameObjectClass<Derived, Tavrin::Sprite> {
public:
    GameSprite() = default;
    GameSprite(const GameSprite& other) = default;
    explicit GameSprite(lua_State* L) : GameSprite(L, Derived::kScriptClass.Name()) {}
    // `className` names the class in an argument error.
    GameSprite(lua_State* L, const char* className) {
        const int count = lua_gettop(L);
        if (count == 0) return;
        std::vector<Core::RefPtr<Tavrin::SpriteAnimation>> animations;
        animations.reserve(static_cast<std::size_t>(count));
        for (int index = 1; index <= count; ++index) {
            Tavrin::SpriteAnimation* animation = LuaBinding<Tavrin::SpriteAnimation>::To(L, index);
            if (!animation) {
                RaiseConstructorArgumentError(L, index, className, LuaBinding<Tavrin::SpriteAnimation>::className);
            }
            animations.emplace_back(animation);
        }
        this->SetAnimations(animations);
    }
};

// Text-based: empty text and font; with two or more arguments, the text and the font's name.
// The script-callbacks flag is set, as the base's script construction does.
template <class Derived>
class GameText : public GameObjectClass<Derived, Tavrin::Text> {
public:
    GameText() = default;
    GameText(const GameText& other) = default;
    explicit GameText(lua_State* L) : GameObjectClass<Derived, Tavrin::Text>(L) {}
};

// Camera-based: field of view 45, or the first argument; the script-callbacks flag is set.
template <class Derived>
class GameCamera : public GameObjectClass<Derived, Tavrin::Camera> {
public:
    GameCamera() = default;
    GameCamera(const GameCamera& other) = default;
    explicit GameCamera(lua_State* L) : GameObjectClass<Derived, Tavrin::Camera>(L) {}
};

// Tile-map-based: with three or more arguments, columns, rows and the tile bank, and the fourth
// as the name (empty without one); the script-callbacks flag is set. A third argument that is
// not a tile bank raises an error.
template <class Derived>
class GameTileMap : public GameObjectClass<Derived, Tavrin::TileMap> {
public:
    GameTileMap() = default;
    GameTileMap(const GameTileMap& other) = default;
    explicit GameTileMap(lua_State* L) : GameTileMap(L, Derived::kScriptClass.Name()) {}
    // `className` names the class in an argument error.
    GameTileMap(lua_State* L, const char* className) {
        this->SetScriptEnabledValue(true);
        if (lua_gettop(L) < 3) return;
        const std::int32_t columns = LuaNumberToInt(luaL_checknumber(L, 1));
        const std::int32_t rows = LuaNumberToInt(luaL_checknumber(L, 2));
        Core::RefPtr<Tavrin::TileBank> bank(LuaBinding<Tavrin::TileBank>::To(L, 3));
        if (!bank) {
            RaiseConstructorArgumentError(L, 3, className, LuaBinding<Tavrin::TileBank>::className);
        }
        const Core::String name = lua_gettop(L) >= 4 ? Core::String(luaL_checkstring(L, 4)) : Core::String();
        this->Initialize(columns, rows, bank.Get(), name);
    }
};

// Sound-based: with at least one argument, the file, then the positional flag (0), intensity
// (10), looping (false), intro fraction (0) and preload flag (false), each when given. The
// script-callbacks flag stays clear.
template <class Derived>
class GameSound : public GameObjectClass<Derived, Tavrin::Sound> {
public:
    GameSound() = default;
    // The engine's sound is not copied: a copy is a new silent sound of the same file and
    // settings, name and position, as the engine's own Clone makes one.
    GameSound(const GameSound& other) : GameObjectClass<Derived, Tavrin::Sound>() {
        this->LoadFile(other.GetFileNameValue(), other.GetModeValue(), other.GetIntensityValue(), other.GetLoopingValue(),
                       other.GetIntroFractionValue(), other.GetPreloadValue());
        this->SetVolumeValue(other.GetVolumeValue());
        this->SetPitchValue(other.GetPitchValue());
        this->SetNameValue(other.GetNameValue());
        this->SetPositionValue(other.GetPositionValue());
    }
    explicit GameSound(lua_State* L) : GameObjectClass<Derived, Tavrin::Sound>(L) { this->SetScriptEnabledValue(false); }
};

// Level-based: the level's own defaults; a script's arguments are ignored. Levels are not cloned.
template <class Derived>
class GameLevel : public Tavrin::Level {
public:
    using ScriptBase = Tavrin::Level;
    static constexpr TableRule kTableRule = TableRule::kObjectMethods;

    GameLevel() = default;
    explicit GameLevel(lua_State* /*L*/) {}

    LuaScript* GetScriptEngine() override { return nullptr; }
    int PushToLua(lua_State* L) override {
        Derived* self = static_cast<Derived*>(this);
        return self->ScriptClass().Push(L, self);
    }
    void OnStart() override {}
    void OnEnd() override {}
    void Update(float /*dt*/) override {}
};

// The form: the form's own construction; a script's arguments are ignored. Its table keeps only
// "SetName".
template <class Derived>
class GameForm : public GUI::Form {
public:
    using ScriptBase = GUI::Form;
    static constexpr TableRule kTableRule = TableRule::kFormSetName;

    GameForm() = default;
    explicit GameForm(lua_State* /*L*/) {}

    LuaScript* GetScriptEngine() override { return nullptr; }
    int PushToLua(lua_State* L) override {
        Derived* self = static_cast<Derived*>(this);
        return self->ScriptClass().Push(L, self);
    }
};

// One design class of a game class that serves several: its name (registry key, script class
// name, saved games' name), the values that set it apart, and its script class.
template <class Values>
struct GameRow {
    const char* name;
    Values values;
    LuaNamedClass scriptClass;
};

// Enters a game class's script class under its name, for the game's script registration.
struct GameScriptClassEntry {
    explicit GameScriptClassEntry(const LuaNamedClass& scriptClass);
};

// Deep copies of a source's state machine for a clone, owned by the clone; null stays null.
template <class T>
Core::RefPtr<Tavrin::StateMachine<T>> CloneMachine(const Core::RefPtr<Tavrin::StateMachine<T>>& source, T* owner) {
    if (!source) return nullptr;
    Core::RefPtr<Tavrin::StateMachine<T>> copy(static_cast<Tavrin::StateMachine<T>*>(source->CloneState()));
    copy->SetOwner(owner);
    return copy;
}

}  // namespace Quorrin

// In the class body: the create function, the class-name and size queries, Clone, and the
// class's script class.
#define QUORRIN_GAME_CLASS(Class)                                       \
    QUORRIN_GAME_CLASS_NO_CLONE(Class)                                  \
    ::Core::Object* Clone() const override;

// The same for the level and form kinds, which keep their base's Clone.
#define QUORRIN_GAME_CLASS_NO_CLONE(Class)                              \
public:                                                                 \
    static ::Core::Object* Create();                                    \
    static const ::LuaNamedClass kScriptClass;                          \
    const ::LuaNamedClass& ScriptClass() const { return kScriptClass; } \
    const char* GetClassName() const override;                          \
    std::size_t GetSize() const override { return sizeof(Class); }

// In the body of a class that serves several design classes, each a row of `Values` made with
// QUORRIN_GAME_ROW: the class name, script class and values of the object's row. Its constructors
// take the row first and give it to SetRow.
#define QUORRIN_ROW_CLASS(Class, Values)                                                     \
public:                                                                                      \
    using RowValues = Values;                                                                \
    using Row = ::Quorrin::GameRow<Values>;                                                  \
    const Row& GetRow() const { return *static_cast<const Row*>(this->row_); }               \
    const Values& GetValues() const { return GetRow().values; }                              \
    const ::LuaNamedClass& ScriptClass() const { return GetRow().scriptClass; }              \
    const char* GetClassName() const override { return GetRow().name; }                      \
    std::size_t GetSize() const override { return sizeof(Class); }                           \
    ::Core::Object* Clone() const override;                                                  \
                                                                                             \
protected:                                                                                   \
    void SetRow(const Row& row) { this->row_ = &row; }                                       \
                                                                                             \
public:
