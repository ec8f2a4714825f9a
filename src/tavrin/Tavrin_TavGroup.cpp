/*
 * Keeps a named group of players with an optional owner, and hands out the running numbers for
 * players, groups and network objects. Members are held by counted reference in a list sorted by
 * ascending id, and adding refuses an id that is already present. Script calls pass through the
 * same add, remove and find methods as native code, after their argument has been read as an id, a
 * name or a player object.
 */
#include "tavrin/Tavrin_TavGroup.h"

#include <algorithm>

#include "script/Lua_MethodArgs.h"
#include "tavrin/Tavrin_ScriptArgs.h"
#include "tavrin/Tavrin_ScriptFaces.h"

namespace Tavrin {

namespace {
// Three separate sequences, so a player and a group may carry the same number.
std::int32_t g_playerIdCounter = 0;
std::int32_t g_groupIdCounter = 0;
std::int32_t g_networkObjectCounter = 0;
}  // namespace

// The increment comes first, so the first number given is 1 and the starting 0 is not handed out.
std::int32_t NextPlayerId() { return ++g_playerIdCounter; }
std::int32_t NextGroupId() { return ++g_groupIdCounter; }
std::int32_t NextNetworkObjectNumber() { return ++g_networkObjectCounter; }

// The owner is only recorded; it does not become a member until AddPlayerValue is called for it.
TavGroup::TavGroup(const Core::String& name, TavPlayer* owner) : name_(name), id_(NextGroupId()), owner_(owner) {}

// A group made by a script takes the next group id too, but its arguments are not read.
TavGroup::TavGroup(lua_State*) : id_(NextGroupId()) {}

void TavGroup::SortById() {
    std::stable_sort(players_.begin(), players_.end(),
                     [](const Core::RefPtr<TavPlayer>& a, const Core::RefPtr<TavPlayer>& b) {
                         return a->GetIdValue() < b->GetIdValue();
                     });
}

// Duplicates are judged by id, not by object: a second player object with id 5 is refused while a
// 5 is present. Adding 5 to a group of 3 and 7 gives 3, 5, 7.
bool TavGroup::AddPlayerValue(TavPlayer* player) {
    if (!player || FindPlayerById(player->GetIdValue())) return false;
    players_.emplace_back(player);
    SortById();
    return true;
}

bool TavGroup::RemovePlayerById(std::int32_t id) {
    for (auto it = players_.begin(); it != players_.end(); ++it) {
        if ((*it)->GetIdValue() != id) continue;
        // Erasing drops the group's reference and invalidates the iterator, so the loop must not
        // go on after it.
        players_.erase(it);
        SortById();
        return true;
    }
    return false;
}

// Names need not be unique. One call removes only the first match in list order, which after the
// sort is the one with the lowest id.
bool TavGroup::RemovePlayerByName(const Core::String& name) {
    for (auto it = players_.begin(); it != players_.end(); ++it) {
        if ((*it)->GetNameValue() != name) continue;
        players_.erase(it);
        SortById();
        return true;
    }
    return false;
}

// The pointer returned is borrowed: a caller that keeps it beyond the player's membership needs a
// reference of its own.
TavPlayer* TavGroup::FindPlayerById(std::int32_t id) const {
    for (const auto& player : players_)
        if (player->GetIdValue() == id) return player.Get();
    return nullptr;
}

TavPlayer* TavGroup::FindPlayerByName(const Core::String& name) const {
    for (const auto& player : players_)
        if (player->GetNameValue() == name) return player.Get();
    return nullptr;
}

// Membership also goes by id, so a different object with a member's id counts as present; null is
// never a member.
bool TavGroup::HasPlayer(const TavPlayer* player) const {
    return player && FindPlayerById(player->GetIdValue()) != nullptr;
}

// --- script methods ---

namespace {
// A missing player still yields one result, nil, so scripts can tell it from a call without
// arguments, which returns nothing.
int PushPlayerOrNil(lua_State* L, TavPlayer* player) {
    if (!player) {
        lua_pushnil(L);
        return 1;
    }
    return player->PushToLua(L);
}
}  // namespace

int TavGroupScript::LuaGetName(TavGroup& self, lua_State* L) {
    lua_pushlstring(L, self.name_.data(), self.name_.size());
    return 1;
}

int TavGroupScript::LuaGetID(TavGroup& self, lua_State* L) {
    lua_pushnumber(L, static_cast<double>(static_cast<std::uint32_t>(self.id_)));
    return 1;
}

int TavGroupScript::LuaGetSize(TavGroup& self, lua_State* L) {
    lua_pushnumber(L, static_cast<double>(self.players_.size()));
    return 1;
}

int TavGroupScript::LuaGetOwner(TavGroup& self, lua_State* L) { return PushPlayerOrNil(L, self.owner_.Get()); }

int TavGroupScript::LuaQueryPlayer(TavGroup& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const LuaMethodArgs::NumberOrName wanted = LuaMethodArgs::NumberOrNameArg(L, 1);
    // A number selects by id, anything else by name.
    if (wanted.isNumber) return PushPlayerOrNil(L, self.FindPlayerById(ScriptNumberToInt32(wanted.number)));
    return PushPlayerOrNil(L, self.FindPlayerByName(wanted.name));
}

int TavGroupScript::LuaRemovePlayer(TavGroup& self, lua_State* L) {
    if (lua_gettop(L) < 1) return 0;
    const LuaMethodArgs::NumberOrName wanted = LuaMethodArgs::NumberOrNameArg(L, 1);
    // The boolean tells whether a member was found and removed.
    const bool removed = wanted.isNumber ? self.RemovePlayerById(ScriptNumberToInt32(wanted.number))
                                         : self.RemovePlayerByName(wanted.name);
    lua_pushboolean(L, removed);
    return 1;
}

int TavGroupScript::LuaAddPlayer(TavGroup& self, lua_State* L) {
    // An argument that is not a userdata gives no result at all, rather than false.
    if (lua_type(L, 1) != LUA_TUSERDATA) return 0;
    // Only a live player value is taken; any other object answers false.
    lua_pushboolean(L, self.AddPlayerValue(LuaBinding<TavPlayer>::To(L, 1)));
    return 1;
}

}  // namespace Tavrin

using Tavrin::TavGroup;

template <>
const char* const LuaBinding<TavGroup>::className = "TavGroup";
template <>
const MethodRecord<TavGroup> LuaBinding<TavGroup>::methods[] = {
    {"GetName", &Tavrin::TavGroupScript::LuaGetName},
    {"GetID", &Tavrin::TavGroupScript::LuaGetID},
    {"GetOwner", &Tavrin::TavGroupScript::LuaGetOwner},
    {"AddPlayer", &Tavrin::TavGroupScript::LuaAddPlayer},
    {"RemovePlayer", &Tavrin::TavGroupScript::LuaRemovePlayer},
    {"QueryPlayer", &Tavrin::TavGroupScript::LuaQueryPlayer},
    {"GetSize", &Tavrin::TavGroupScript::LuaGetSize},
    {nullptr, nullptr},
};
template class LuaBinding<TavGroup>;
