// The script methods of the game's network layer.
#include "script/Lua_MethodArgs.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_ScriptArgs.h"
#include "tavrin/Tavrin_TavNet.h"

namespace Tavrin {

using namespace LuaMethodArgs;

namespace {

// Numbers may come as strings that read as numbers.
bool IsNumberArgument(lua_State* L, int index) { return lua_isnumber(L, index) != 0; }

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

int TavNet::LuaAddBaseNetObject(lua_State* L) {
    if (!Has(L, 2)) return 0;
    GameObject* object = LuaToDerived<GameObject>(L, 1);
    if (!object || lua_type(L, 2) != LUA_TSTRING) return PushBool(L, false);
    return PushBool(L, AddBaseNetObjectValue(object, Text(L, 2)));
}

int TavNet::LuaRemoveNetObjectsControlledBy(lua_State* L) {
    if (lua_type(L, 1) == LUA_TUSERDATA) RemoveNetObjectsControlledByValue(LuaBinding<TavPlayer>::To(L, 1));
    return 0;
}

int TavNet::LuaCreateGroup(lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA) return 0;
    return PushBool(L, CreateGroupValue(LuaBinding<TavGroup>::To(L, 1)));
}

int TavNet::LuaDestroyGroup(lua_State* L) {
    if (lua_type(L, 1) != LUA_TUSERDATA) return 0;
    return PushBool(L, DestroyGroupValue(LuaBinding<TavGroup>::To(L, 1)));
}

int TavNet::LuaSendTextMessage(lua_State* L) {
    const int count = lua_gettop(L);
    if (count < 2) return 0;
    const bool reliable = Flag(L, 1);
    const Core::String text = Text(L, 2);
    if (count == 2) return PushBool(L, SendTextToAll(reliable, text, false));
    if (count == 3) return PushBool(L, SendTextToAll(reliable, text, Flag(L, 3)));
    return PushBool(L, SendTextToGroup(reliable, text, LuaBinding<TavGroup>::To(L, 3), Flag(L, 4)));
}

int TavNet::LuaSendTextMessageToPlayer(lua_State* L) {
    const int count = lua_gettop(L);
    if (count < 3) return 0;
    const bool echo = count >= 4 && Flag(L, 4);
    return PushBool(L, SendTextToPlayer(Flag(L, 1), Text(L, 2), LuaBinding<TavPlayer>::To(L, 3), echo));
}

// Nothing sends data messages; they are handled when they arrive.
int TavNet::LuaSendDataMessage(lua_State*) { return 0; }
int TavNet::LuaSendDataMessageToPlayer(lua_State*) { return 0; }

int TavNet::LuaQueryPlayer(lua_State* L) {
    if (!Has(L, 1)) return 0;
    if (IsNumberArgument(L, 1)) return PushPlayer(L, FindPlayer(ScriptNumberToInt32(lua_tonumber(L, 1))));
    return PushPlayer(L, FindPlayerByName(NumberOrNameArg(L, 1).name));
}

int TavNet::LuaQueryGroup(lua_State* L) {
    if (!Has(L, 1)) return 0;
    TavPlayer* player = lua_type(L, 2) == LUA_TUSERDATA ? LuaBinding<TavPlayer>::To(L, 2) : nullptr;
    if (IsNumberArgument(L, 1)) return PushGroup(L, FindGroup(ScriptNumberToInt32(lua_tonumber(L, 1)), player));
    return PushGroup(L, FindGroupByName(NumberOrNameArg(L, 1).name, player));
}

int TavNet::LuaGetSessionPlayers(lua_State* L) {
    if (!allPlayers_ || allPlayers_->GetPlayers().empty()) {
        lua_pushnil(L);
        return 1;
    }
    const TavGroup::PlayerList players = allPlayers_->CopyPlayers();
    lua_createtable(L, static_cast<int>(players.size()), 0);
    int index = 1;
    for (const auto& player : players) {
        player->PushToLua(L);
        lua_rawseti(L, -2, index++);
    }
    return 1;
}

int TavNet::LuaGetSessionPlayersNumber(lua_State* L) {
    return PushNumber(L, allPlayers_ ? static_cast<double>(allPlayers_->GetSize()) : 0.0);
}

int TavNet::LuaGetLocalPlayer(lua_State* L) { return PushPlayer(L, localPlayer_.Get()); }

int TavNet::LuaGetBroadcastTimeOut(lua_State* L) { return PushNumber(L, broadcastTimeOut_); }

}  // namespace Tavrin

using Tavrin::TavNet;

template <>
const char* const LuaBinding<TavNet>::className = "TavNet";
template <>
const MethodRecord<TavNet> LuaBinding<TavNet>::methods[] = {
    {"AddBaseNetObject", &LuaMemberMethod<TavNet, &TavNet::LuaAddBaseNetObject>},
    {"RemoveNetObjectsControlledBy", &LuaMemberMethod<TavNet, &TavNet::LuaRemoveNetObjectsControlledBy>},
    {"CreateGroup", &LuaMemberMethod<TavNet, &TavNet::LuaCreateGroup>},
    {"DestroyGroup", &LuaMemberMethod<TavNet, &TavNet::LuaDestroyGroup>},
    {"SendTextMessage", &LuaMemberMethod<TavNet, &TavNet::LuaSendTextMessage>},
    {"SendTextMessageToPlayer", &LuaMemberMethod<TavNet, &TavNet::LuaSendTextMessageToPlayer>},
    {"SendDataMessage", &LuaMemberMethod<TavNet, &TavNet::LuaSendDataMessage>},
    {"SendDataMessageToPlayer", &LuaMemberMethod<TavNet, &TavNet::LuaSendDataMessageToPlayer>},
    {"QueryPlayer", &LuaMemberMethod<TavNet, &TavNet::LuaQueryPlayer>},
    {"QueryGroup", &LuaMemberMethod<TavNet, &TavNet::LuaQueryGroup>},
    {"GetSessionPlayers", &LuaMemberMethod<TavNet, &TavNet::LuaGetSessionPlayers>},
    {"GetSessionPlayersNumber", &LuaMemberMethod<TavNet, &TavNet::LuaGetSessionPlayersNumber>},
    {"GetLocalPlayer", &LuaMemberMethod<TavNet, &TavNet::LuaGetLocalPlayer>},
    {"GetBroadcastTimeOut", &LuaMemberMethod<TavNet, &TavNet::LuaGetBroadcastTimeOut>},
    {nullptr, nullptr},
};
template class LuaBinding<TavNet>;
