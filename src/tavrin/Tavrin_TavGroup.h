#pragma once
// A named set of players, kept sorted by id. "All_Players" holds every player of a session; other
// groups are made by scripts. Group ids are per peer: the host knows a client's group by the pair
// (owner, id).
#include <cstdint>
#include <vector>

#include <lua.hpp>

#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "tavrin/Tavrin_TavPlayer.h"

namespace Tavrin {

// The process-wide id counters, incremented before use.
std::int32_t NextPlayerId();
std::int32_t NextGroupId();
std::int32_t NextNetworkObjectNumber();

class TavGroup : public Core::Object {
    friend struct TavGroupScript;   // its script methods
public:
    using PlayerList = std::vector<Core::RefPtr<TavPlayer>>;

    // Takes the next group id.
    TavGroup(const Core::String& name, TavPlayer* owner);
    // A script's group: no name, no owner; it takes the next group id too, so that a client's
    // script groups are told apart when they are announced to the host.
    explicit TavGroup(lua_State* L);
    ~TavGroup() override = default;

    const char* GetClassName() const override { return "Tavrin::TavGroup"; }
    // The number of players.
    std::size_t GetSize() const override { return players_.size(); }

    bool AddPlayerValue(TavPlayer* player);
    bool RemovePlayerById(std::int32_t id);
    bool RemovePlayerByName(const Core::String& name);
    TavPlayer* FindPlayerById(std::int32_t id) const;
    TavPlayer* FindPlayerByName(const Core::String& name) const;
    bool HasPlayer(const TavPlayer* player) const;
    PlayerList CopyPlayers() const { return players_; }
    const PlayerList& GetPlayers() const { return players_; }
    void Clear() { players_.clear(); }
    void SortById();

    const Core::String& GetNameValue() const { return name_; }
    std::int32_t GetIdValue() const { return id_; }
    void SetIdValue(std::int32_t id) { id_ = id; }
    TavPlayer* GetOwner() const { return owner_.Get(); }
    void SetOwner(TavPlayer* player) { owner_ = player; }

private:
    Core::String name_;
    std::int32_t id_ = 0;
    Core::RefPtr<TavPlayer> owner_;
    PlayerList players_;
};

}  // namespace Tavrin

#include "script/Lua_Binding.h"

template <>
const char* const LuaBinding<Tavrin::TavGroup>::className;
template <>
const MethodRecord<Tavrin::TavGroup> LuaBinding<Tavrin::TavGroup>::methods[];
extern template class LuaBinding<Tavrin::TavGroup>;
