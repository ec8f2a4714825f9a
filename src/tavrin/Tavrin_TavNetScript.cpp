// The script methods of the game's network layer.
#include "script/Lua_MethodArgs.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_ScriptArgs.h"
#include "tavrin/Tavrin_ScriptFaces.h"
#include "tavrin/Tavrin_TavNet.h"

namespace Tavrin {

using namespace LuaMethodArgs;

namespace {

// Numbers may come as strings that read as numbers.
bool IsNumberArgument(lua_State* L, int index) { return lua_isnumber(L, index) != 0; }

// Scripts get nil for a player that does not exist. Either way the return value is the number of
// Lua results, which the callers hand straight on.
int PushPlayer(lua_State* L, TavPlayer* player) {
    if (!player) {
        lua_pushnil(L);
        return 1;
    }
    return player->PushToLua(L);
}

int PushGroup(lua_State* L, TavGroup* group) {
    if (!group) {
        lua_pushnil(L);
        return 1;
    }
    return group->PushToLua(L);
}

}  // namespace

// Too few arguments give no result at all, while wrong types or a name already in use give false.
// The name must be a real Lua string: lua_type does not take a number for one.
int TavNetScript::LuaAddBaseNetObject(TavNet& self, lua_State* L) {
    if (!Has(L, 2)) return 0;
    GameObject* object = LuaToDerived<GameObject>(L, 1);
    if (!object || lua_type(L, 2) != LUA_TSTRING) return PushBool(L, false);
    return PushBool(L, self.AddBaseNetObjectValue(object, LuaMethodArgs::Text(L, 2)));
}

// Anything but a userdata is ignored, and a null player is turned away by the called method. The
// script gets no result in any case.
int TavNetScript::LuaRemoveNetObjectsControlledBy(TavNet& self, lua_State* L) {
    if (lua_type(L, 1) == LUA_TUSERDATA) self.RemoveNetObjectsControlledByValue(LuaBinding<TavPlayer>::To(L, 1));
    return 0;
}

// A value that is not a userdata gives no result rather than false, so a script sees nil there and
// a boolean otherwise. LuaDestroyGroup keeps to the same rule.
int TavNetScript::LuaCreateGroup(TavNet& self, lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA) return 0;
    return PushBool(L, self.CreateGroupValue(LuaBinding<TavGroup>::To(L, 1)));
}

int TavNetScript::LuaDestroyGroup(TavNet& self, lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA) return 0;
    return PushBool(L, self.DestroyGroupValue(LuaBinding<TavGroup>::To(L, 1)));
}

// The number of arguments decides what the third one means. (true, "hi") goes to all with the last
// flag false, (true, "hi", true) goes to all with that flag set, and (true, "hi", group, true)
// goes to the group. A group is therefore recognised only when a fourth argument follows it.
int TavNetScript::LuaSendTextMessage(TavNet& self, lua_State* L) {
    const int count = lua_gettop(L);
    if (count < 2) return 0;
    const bool reliable = Flag(L, 1);
    const Core::String text = LuaMethodArgs::Text(L, 2);
    if (count == 2) return PushBool(L, self.SendTextToAll(reliable, text, false));
    if (count == 3) return PushBool(L, self.SendTextToAll(reliable, text, Flag(L, 3)));
    return PushBool(L, self.SendTextToGroup(reliable, text, LuaBinding<TavGroup>::To(L, 3), Flag(L, 4)));
}

// Needs three arguments; the fourth is optional and counts as false when it is left out.
int TavNetScript::LuaSendTextMessageToPlayer(TavNet& self, lua_State* L) {
    const int count = lua_gettop(L);
    if (count < 3) return 0;
    const bool echo = count >= 4 && Flag(L, 4);
    return PushBool(L, self.SendTextToPlayer(Flag(L, 1), LuaMethodArgs::Text(L, 2), LuaBinding<TavPlayer>::To(L, 3), echo));
}

// Nothing sends data messages; they are handled when they arrive.
int TavNetScript::LuaSendDataMessage(TavNet&, lua_State*) { return 0; }
int TavNetScript::LuaSendDataMessageToPlayer(TavNet&, lua_State*) { return 0; }

int TavNetScript::LuaQueryPlayer(TavNet& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    // Numbers are tried first, and lua_isnumber also accepts strings that read as numbers. "12" is
    // thus looked up as id 12, and a player whose name is "12" is not found by that name here.
    if (IsNumberArgument(L, 1)) return PushPlayer(L, self.FindPlayer(ScriptNumberToInt32(lua_tonumber(L, 1))));
    return PushPlayer(L, self.FindPlayerByName(NumberOrNameArg(L, 1).name));
}

// Reads its first argument like LuaQueryPlayer. The second is optional: anything but a userdata
// becomes a null player, which is passed on to either lookup.
int TavNetScript::LuaQueryGroup(TavNet& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    TavPlayer* player = lua_type(L, 2) == LUA_TUSERDATA ? LuaBinding<TavPlayer>::To(L, 2) : nullptr;
    if (IsNumberArgument(L, 1)) return PushGroup(L, self.FindGroup(ScriptNumberToInt32(lua_tonumber(L, 1)), player));
    return PushGroup(L, self.FindGroupByName(NumberOrNameArg(L, 1).name, player));
}

// Gives nil, not an empty table, when there are no players, so a script has to test the result
// before it walks through it.
int TavNetScript::LuaGetSessionPlayers(TavNet& self, lua_State* L) {
    if (!self.allPlayers_ || self.allPlayers_->GetPlayers().empty()) {
        lua_pushnil(L);
        return 1;
    }
    // A copy, so that the table's size and its contents come from the same state of the list.
    const TavGroup::PlayerList players = self.allPlayers_->CopyPlayers();
    lua_createtable(L, static_cast<int>(players.size()), 0);
    int index = 1;
    for (const auto& player : players) {
        // Relies on PushToLua leaving exactly one value on the stack: the table then lies at -2,
        // and lua_rawseti pops the value. Indices start at 1 as Lua expects, so two players fill
        // t[1] and t[2].
        player->PushToLua(L);
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

// Unlike LuaGetSessionPlayers this gives a number even without a player list, namely 0.
int TavNetScript::LuaGetSessionPlayersNumber(TavNet& self, lua_State* L) {
    return PushNumber(L, self.allPlayers_ ? static_cast<double>(self.allPlayers_->GetSize()) : 0.0);
}

int TavNetScript::LuaGetLocalPlayer(TavNet& self, lua_State* L) { return PushPlayer(L, self.localPlayer_.Get()); }

int TavNetScript::LuaGetBroadcastTimeOut(TavNet& self, lua_State* L) { return PushNumber(L, self.broadcastTimeOut_); }

}  // namespace Tavrin

using Tavrin::TavNet;

template <>
const char* const LuaBinding<TavNet>::className = "TavNet";
// The null pair marks the end of the table, so new methods must be added above it.
template <>
const MethodRecord<TavNet> LuaBinding<TavNet>::methods[] = {
    {"AddBaseNetObject", &Tavrin::TavNetScript::LuaAddBaseNetObject},
    {"RemoveNetObjectsControlledBy", &Tavrin::TavNetScript::LuaRemoveNetObjectsControlledBy},
    {"CreateGroup", &Tavrin::TavNetScript::LuaCreateGroup},
    {"DestroyGroup", &Tavrin::TavNetScript::LuaDestroyGroup},
    {"SendTextMessage", &Tavrin::TavNetScript::LuaSendTextMessage},
    {"SendTextMessageToPlayer", &Tavrin::TavNetScript::LuaSendTextMessageToPlayer},
    {"SendDataMessage", &Tavrin::TavNetScript::LuaSendDataMessage},
    {"SendDataMessageToPlayer", &Tavrin::TavNetScript::LuaSendDataMessageToPlayer},
    {"QueryPlayer", &Tavrin::TavNetScript::LuaQueryPlayer},
    {"QueryGroup", &Tavrin::TavNetScript::LuaQueryGroup},
    {"GetSessionPlayers", &Tavrin::TavNetScript::LuaGetSessionPlayers},
    {"GetSessionPlayersNumber", &Tavrin::TavNetScript::LuaGetSessionPlayersNumber},
    {"GetLocalPlayer", &Tavrin::TavNetScript::LuaGetLocalPlayer},
    {"GetBroadcastTimeOut", &Tavrin::TavNetScript::LuaGetBroadcastTimeOut},
    {nullptr, nullptr},
};
// Instantiates the rest of the binding. The name and the table above are explicit specialisations
// and stay as written.
template class LuaBinding<TavNet>;
