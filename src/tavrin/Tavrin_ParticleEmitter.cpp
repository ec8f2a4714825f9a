#include "tavrin/Tavrin_ParticleEmitter.h"
#include "tavrin/Tavrin_ScriptBlock.h"

#include <string>

#include <lua.hpp>

#include "core/Core_File.h"
#include "core/Core_Path.h"
#include "script/Lua_Converters.h"
#include "script/Lua_MethodArgs.h"
#include "script/Lua_ScriptCalls.h"
#include "script/Lua_ScriptEngine.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_ObjectFunction.h"
#include "tavrin/Tavrin_ScriptFaces.h"

namespace Tavrin {

::Core::Object* ParticleEmitter::Create() { return TAV_NEW ParticleEmitter(); }
const char* ParticleEmitter::GetClassName() const { return "Tavrin::ParticleEmitter"; }
::Core::Object* ParticleEmitter::Clone() const { return CloneEmitter(*this); }
TAV_REGISTER_CLASS(ParticleEmitter, "Tavrin::ParticleEmitter", &ParticleEmitter::Create)

namespace {

// Emitter scripts live in Resources/Scripts beside the executable; a name that leaves that folder
// names no script.
std::string EmitterScriptPath(const Core::String& scriptName) {
    const std::string joined = Core::JoinContained(GetScriptFolder(), Core::ToNativePath(std::string(scriptName.c_str())));
    return joined.empty() ? joined : Core::ResolvePath(joined);
}

// A table's X and Y without raising: false when either is not a number. A non-table reads as
// (0, 0), as the script helpers read it.
bool ReadPairQuietly(lua_State* L, int index, Math::Vector2D& out) {
    if (!lua_istable(L, index)) {
        out = Math::Vector2D();
        return true;
    }
    lua_getfield(L, index, "X");
    lua_getfield(L, index < 0 ? index - 1 : index, "Y");
    const bool numbers = lua_isnumber(L, -2) && lua_isnumber(L, -1);
    if (numbers) out = Math::Vector2D(static_cast<float>(lua_tonumber(L, -2)), static_cast<float>(lua_tonumber(L, -1)));
    lua_pop(L, 2);
    return numbers;
}

}  // namespace

ParticleEmitter::ParticleEmitter(lua_State* L) : Core::Object(L) {}

ParticleEmitter::ParticleEmitter(const ParticleEmitter& other) : Core::Object(other), Core::WeakTarget(other) {}

ParticleEmitter::~ParticleEmitter() {
    script_.Destroy();
}

Core::Object* ParticleEmitter::GetManagedObject(int index) const {
    return index >= 0 && index < static_cast<int>(managed_.size()) ? managed_[static_cast<std::size_t>(index)].object.Get()
                                                                  : nullptr;
}

bool ParticleEmitter::AddManagedObjectValue(Core::Object* object, const Core::String& name) {
    if (!object || object == this) return false;
    managed_.push_back(ManagedObject{Core::RefPtr<Core::Object>(object), name});
    return true;
}

// --- script ---

bool ParticleEmitter::ScriptCanRun() const { return script_.CanRun(); }

void ParticleEmitter::CallScript(const char* name, int argumentCount) { script_.Call(name, argumentCount, scriptName_.ToStd()); }

// The emitter remembers that its script ran (script loaded), so that a saved game brings the
// script back; otherwise a scripted emitter would load as one that places nothing.
bool ParticleEmitter::RunScriptValue() { return RunScript(false); }

bool ParticleEmitter::RunScript(bool onlyExisting) {
    const std::string path = EmitterScriptPath(scriptName_);
    if (path.empty()) return false;
    if (onlyExisting && (!Core::FileExists(path) || Core::IsDirectory(path))) return false;
    if (!script_.Ensure()) return false;
    const LuaScript* chunkSource = FindScriptByName(path.c_str());
    script_.SetSelf(*this);
    script_.RunChunkOrFile(chunkSource != script_.Get() ? chunkSource : nullptr, path.c_str());
    scriptLoaded_ = 1;
    CallScript("Constructor");
    scriptEnabled_ = 1;
    return true;
}

void ParticleEmitter::CopyScriptState(const ParticleEmitter& source) {
    scriptEnabled_ = source.scriptEnabled_;
    scriptLoaded_ = source.scriptLoaded_;
    scriptName_ = source.scriptName_;
    cloneScriptPending_ = 0;
    if (!scriptEnabled_ || !source.script_.Get()) return;
    cloneScriptPending_ = 1;
    if (!script_.Ensure()) return;
    lua_State* thread = script_.GetThread();
    script_.SetSelf(*this);
    script_.RunChunkOrFile(source.script_.Get(), nullptr);
    for (const ManagedObject& entry : source.managed_) {
        Core::Object* copy = entry.object ? entry.object->Clone() : nullptr;
        managed_.push_back(ManagedObject{Core::RefPtr<Core::Object>(copy), entry.name});
        if (!copy) continue;
        copy->PushToLua(thread);
        lua_setfield(thread, LUA_GLOBALSINDEX, entry.name.c_str());
    }
    const_cast<ParticleEmitter&>(source).PushToLua(thread);
    CallScript("OnClone", 1);
}

void ParticleEmitter::Update(float dt) {
    if (!scriptEnabled_ || !ScriptCanRun()) return;
    lua_State* thread = script_.GetThread();
    lua_checkstack(thread, LUA_MINSTACK);
    lua_pushnumber(thread, dt);
    CallScript("Update", 1);
}

void ParticleEmitter::GetPositionAndDirection(float dt, Math::Vector2D& origin, Math::Vector2D& direction) {
    if (!scriptEnabled_ || !ScriptCanRun()) return;
    lua_State* thread = script_.GetThread();
    const int base = lua_gettop(thread);
    lua_checkstack(thread, LUA_MINSTACK);
    lua_pushnumber(thread, dt);
    if (script_.CallForResults("GetPositionAndDirection", 1, 2, scriptName_.ToStd()) != ScriptCallResult::kRan) return;
    // Tables whose fields are not numbers count as a failed call: nothing changes.
    Math::Vector2D point, vector;
    if (ReadPairQuietly(thread, -2, point) && ReadPairQuietly(thread, -1, vector)) {
        origin = point;
        direction = vector;
    }
    lua_settop(thread, base);
}

// --- saved games ---

// The script's own block carries a presence byte and the managed-object count, so a reader whose
// script cannot run (or runs with other managed objects) knows what the stream holds.
void ParticleEmitter::Save(Core::File& file) {
    if (saving_) {
        // A managed object led back here: writing this emitter inside itself would never end.
        file.SetFailed();
        return;
    }
    saving_ = true;
    file.WriteU8(scriptEnabled_);
    Core::WriteString(file, scriptName_);
    file.WriteU8(cloneScriptPending_);
    file.WriteU8(scriptLoaded_);
    const bool present = scriptEnabled_ && scriptLoaded_ && ScriptCanRun();
    ScriptBlockWriter block(file, present, static_cast<std::int32_t>(managed_.size()));
    if (present) {
        for (const ManagedObject& entry : managed_) {
            if (entry.object) entry.object->Save(file);
        }
        block.EndRecords();
        CallScript("Save");
    }
    SaveShape(file);
    saving_ = false;
}

void ParticleEmitter::Load(Core::File& file) {
    std::uint8_t enabled = 0, clonePending = 0, loaded = 0;
    Core::String name;
    file.ReadU8(enabled);
    Core::ReadString(file, name);
    file.ReadU8(clonePending);
    if (!file.ReadU8(loaded) || file.Fail()) return;
    scriptEnabled_ = enabled;
    scriptName_ = name;
    cloneScriptPending_ = clonePending;
    scriptLoaded_ = loaded;
    // A saved game naming a script that is not there loads without it (and then cannot read the
    // script's block), rather than ending the program as a missing script run by a script does.
    // A saved game's check runs no script code and passes over what only the script can read.
    const bool checking = Game::IsCheckingSavedGame();
    if (scriptEnabled_ && !scriptName_.empty() && scriptLoaded_ && !checking) RunScript(true);
    ScriptBlockReader block;
    if (!block.ReadHead(file)) return;
    if (block.IsPresent() && checking) {
        if (!block.SkipRecords(file)) return;
    } else if (block.IsPresent()) {
        // The block can only be read by the script that wrote it, with the same managed objects.
        if (!ScriptCanRun() || block.GetCount() != static_cast<std::int32_t>(managed_.size())) {
            file.SetFailed();
            return;
        }
        block.BeginRecords(file);
        for (const ManagedObject& entry : managed_) {
            if (entry.object) entry.object->Load(file);
        }
        if (!block.EndRecords(file)) return;
        CallScript("Load");
    }
    LoadShape(file);
}

// --- script methods ---

using namespace LuaMethodArgs;

int ParticleEmitterScript::LuaObjectFunction(ParticleEmitter& self, lua_State* L) {
    return ForwardObjectFunction(L, self.script_.GetThread());
}

int ParticleEmitterScript::LuaGetPositionAndDirection(ParticleEmitter& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    const float dt = Number(L, 1);
    Math::Vector2D origin, direction;
    self.GetPositionAndDirection(dt, origin, direction);
    LuaPushPoint2D(L, origin);
    LuaPushVector2D(L, direction);
    return 2;
}

int ParticleEmitterScript::LuaSetScript(ParticleEmitter& self, lua_State* L) {
    if (Has(L, 1)) self.SetScriptNameValue(LuaMethodArgs::Text(L, 1));
    return 0;
}

int ParticleEmitterScript::LuaRunScript(ParticleEmitter& self, lua_State*) {
    self.RunScriptValue();
    return 0;
}

int ParticleEmitterScript::LuaAddManagedObject(ParticleEmitter& self, lua_State* L) {
    if (!Has(L, 2) || !lua_isstring(L, 2)) return 0;
    Core::Object* object = nullptr;
    if (LuaToEngineObject(L, 1, &object) != LuaEngineValue::kLive) return 0;
    self.AddManagedObjectValue(object, LuaMethodArgs::Text(L, 2));
    return 0;
}

}  // namespace Tavrin

using Tavrin::ParticleEmitter;

template <>
const char* const LuaBinding<ParticleEmitter>::className = "ParticleEmitter";
template <>
const MethodRecord<ParticleEmitter> LuaBinding<ParticleEmitter>::methods[] = {
    {"ObjectFunction", &Tavrin::ParticleEmitterScript::LuaObjectFunction},
    {"GetPositionAndDirection", &Tavrin::ParticleEmitterScript::LuaGetPositionAndDirection},
    {"Clone", &Tavrin::CloneEmitterForScript<ParticleEmitter>},
    {"SetScript", &Tavrin::ParticleEmitterScript::LuaSetScript},
    {"RunScript", &Tavrin::ParticleEmitterScript::LuaRunScript},
    {"AddManagedObject", &Tavrin::ParticleEmitterScript::LuaAddManagedObject},
    {nullptr, nullptr},
};

template class LuaBinding<ParticleEmitter>;
