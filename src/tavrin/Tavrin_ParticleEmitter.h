#pragma once
// Where a newborn particle starts and which way it flies. A particle system asks its emitter once
// per birth (GetPositionAndDirection) and lets it run once per tick (Update). The base emitter
// answers only through its script, whose global "GetPositionAndDirection" returns a point and a
// vector; the six shapes (Tavrin_ParticleEmitterShapes.h) answer from their geometry.
//
// Every emitter may carry a script of its own, run from Resources/Scripts like a game object's:
// "Constructor" when it runs, "Update" every tick, "Save" and "Load" with saved games, "OnClone"
// in a copy (with the source as its argument). Objects handed to AddManagedObject are held by
// counted reference and released with the emitter; a copy holds copies of them.
//
// Emitters are counted: the particle system that uses one holds it. Script values only track
// them (an emitter's own script names it as "self", which must not keep it alive), except the
// value of an emitter a script made (with `new` or Clone), which holds it until collected.
#include <cstdint>
#include <vector>

#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "core/Core_WeakTarget.h"
#include "math/Math_Vector2D.h"
#include "script/Lua_Binding.h"
#include "script/Lua_ScriptHost.h"

struct lua_State;
class LuaScript;

// The create function, class name, size and Clone of an emitter class. Clone copies the shape,
// then gives the copy its own script state (which may call the copy's "OnClone"), so it is done
// once the copy is complete rather than in the copy constructor.
#define TAVRIN_DECLARE_EMITTER(Class)                                    \
public:                                                                  \
    static ::Core::Object* Create();                                     \
    const char* GetClassName() const override;                           \
    std::size_t GetSize() const override { return sizeof(Class); }       \
    ::Core::Object* Clone() const override;

namespace Tavrin {

class ParticleEmitter : public Core::Object, public Core::WeakTarget {
    friend struct ParticleEmitterScript;   // its script methods
public:
    // Saved lists longer than this are refused.
    static constexpr std::int32_t kMaxManagedObjects = 65536;

    ParticleEmitter() = default;
    explicit ParticleEmitter(lua_State* L);
    // The shape only: the script state comes with CopyScriptState.
    ParticleEmitter(const ParticleEmitter& other);
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;
    ~ParticleEmitter() override;

    TAVRIN_DECLARE_EMITTER(ParticleEmitter)

    LuaScript* GetScriptEngine() override { return script_.Get(); }
    void Save(Core::File& file) override;
    void Load(Core::File& file) override;

    // Fills the origin and the direction of one new particle. The base emitter does so only
    // through an enabled script; otherwise, and when the script fails, both stay as they were.
    virtual void GetPositionAndDirection(float dt, Math::Vector2D& origin, Math::Vector2D& direction);
    // The script's "Update" with dt, while the script is enabled.
    virtual void Update(float dt);

    // Makes the script if there is none, sets its "self", runs the named file from
    // Resources/Scripts (or the compiled chunk of a script already run from it) and calls
    // "Constructor". False, running nothing, for a name that does not stay inside that folder.
    bool RunScriptValue();
    void SetScriptNameValue(const Core::String& name) { scriptName_ = name; }
    const Core::String& GetScriptNameValue() const { return scriptName_; }
    bool IsScriptEnabled() const { return scriptEnabled_ != 0; }
    bool IsScriptLoaded() const { return scriptLoaded_ != 0; }
    bool IsCloneScriptPending() const { return cloneScriptPending_ != 0; }
    // Refused (false) for null and for the emitter itself, which could then never be freed.
    bool AddManagedObjectValue(Core::Object* object, const Core::String& name);
    int GetManagedObjectCount() const { return static_cast<int>(managed_.size()); }
    Core::Object* GetManagedObject(int index) const;

protected:
    // What the shape classes add to the record, after the script's part.
    virtual void SaveShape(Core::File&) const {}
    // Reads the shape into the object only when all of it reads.
    virtual void LoadShape(Core::File&) {}
    // Gives a fresh copy the script state of `source`: its flags and name and, when the source's
    // script runs, a new script that runs the source's compiled chunk with "self" set to the copy,
    // copies of the managed objects under their names, and "OnClone"(source).
    void CopyScriptState(const ParticleEmitter& source);
    template <class T>
    static Core::Object* CloneEmitter(const T& source) {
        T* copy = TAV_NEW T(source);
        copy->CopyScriptState(source);
        return copy;
    }

private:
    bool ScriptCanRun() const;
    // RunScriptValue; with `onlyExisting`, a name that is not an existing file runs nothing.
    bool RunScript(bool onlyExisting);
    // Calls the script's global `name` in protected mode with the `argumentCount` values already
    // pushed on the script's thread; they are consumed and nothing is left behind.
    void CallScript(const char* name, int argumentCount = 0);

    struct ManagedObject {
        Core::RefPtr<Core::Object> object;
        Core::String name;
    };

    std::vector<ManagedObject> managed_;
    std::uint8_t cloneScriptPending_ = 0;
    std::uint8_t scriptLoaded_ = 0;
    ScriptHost script_;
    Core::String scriptName_;
    std::uint8_t scriptEnabled_ = 0;
    bool saving_ = false;           // a managed object that leads back here must not save it again
};

}  // namespace Tavrin

template <>
const char* const LuaBinding<Tavrin::ParticleEmitter>::className;
template <>
const MethodRecord<Tavrin::ParticleEmitter> LuaBinding<Tavrin::ParticleEmitter>::methods[];
extern template class LuaBinding<Tavrin::ParticleEmitter>;

namespace Tavrin {

// The script method Clone of every emitter class: the copy, held by the value it is pushed as.
template <class T>
int CloneEmitterForScript(T& self, lua_State* L) {
    return LuaBinding<T>::PushFresh(L, static_cast<T*>(self.Clone()));
}

}  // namespace Tavrin
