#include "tavrin/Tavrin_ScriptClasses.h"

using Tavrin::GameObject;
using Tavrin::Layer;

template <>
const char* const LuaBinding<GameObject>::className = "GameObject";

template <>
const MethodRecord<GameObject> LuaBinding<GameObject>::methods[] = {
    TAVRIN_GAME_OBJECT_BASE_METHODS(GameObject),
    TAVRIN_GAME_OBJECT_CHANGE_OWNER_METHOD(GameObject),
    TAVRIN_GAME_OBJECT_COLLISION_METHODS(GameObject),
    TAVRIN_GAME_OBJECT_COLLIDED_DATA_METHODS(GameObject),
    TAVRIN_GAME_OBJECT_SCRIPT_METHODS(GameObject),
    {nullptr, nullptr},
};


template <>
const char* const LuaBinding<Layer>::className = "Layer";

#define TAVRIN_LAYER_METHOD(name, member) \
    { name, &LuaMemberMethod<Layer, &Layer::member> }

// "SetVisibleLayerPartition" and "GetVisibleLayerPartition" are the collision display under a
// second name; "GetLayerPartitionColor" answers the collision data colour.
template <>
const MethodRecord<Layer> LuaBinding<Layer>::methods[] = {
    TAVRIN_LAYER_METHOD("SetName", LuaSetName),
    TAVRIN_LAYER_METHOD("GetName", LuaGetName),
    TAVRIN_LAYER_METHOD("SetZOrder", LuaSetZOrder),
    TAVRIN_LAYER_METHOD("GetZOrder", LuaGetZOrder),
    TAVRIN_LAYER_METHOD("SetScale", LuaSetScale),
    TAVRIN_LAYER_METHOD("GetScale", LuaGetScale),
    TAVRIN_LAYER_METHOD("SetRotation", LuaSetRotation),
    TAVRIN_LAYER_METHOD("GetRotation", LuaGetRotation),
    TAVRIN_LAYER_METHOD("GetIndex", LuaGetIndex),
    TAVRIN_LAYER_METHOD("GetLayerCollision", LuaGetLayerCollision),
    TAVRIN_LAYER_METHOD("AddGameObject", LuaAddGameObject),
    TAVRIN_LAYER_METHOD("AddNetworkGameObject", LuaAddNetworkGameObject),
    TAVRIN_LAYER_METHOD("RemoveGameObject", LuaRemoveGameObject),
    TAVRIN_LAYER_METHOD("AddCollisionData", LuaAddCollisionData),
    TAVRIN_LAYER_METHOD("ReadInformation_StaticCollision", LuaReadInformationStaticCollision),
    TAVRIN_LAYER_METHOD("SetCollisionProperties", LuaSetCollisionProperties),
    TAVRIN_LAYER_METHOD("GetCollisionId", LuaGetCollisionId),
    TAVRIN_LAYER_METHOD("GetGameObjects", LuaGetGameObjects),
    TAVRIN_LAYER_METHOD("GetGameObjectsCount", LuaGetGameObjectsCount),
    TAVRIN_LAYER_METHOD("SetVisibleCollisionData", LuaSetVisibleCollisionData),
    TAVRIN_LAYER_METHOD("GetVisibleCollisionData", LuaGetVisibleCollisionData),
    TAVRIN_LAYER_METHOD("SetCollisionDataColor", LuaSetCollisionDataColor),
    TAVRIN_LAYER_METHOD("GetCollisionDataColor", LuaGetCollisionDataColor),
    TAVRIN_LAYER_METHOD("SetVisibleLayerPartition", LuaSetVisibleCollisionData),
    TAVRIN_LAYER_METHOD("GetVisibleLayerPartition", LuaGetVisibleCollisionData),
    TAVRIN_LAYER_METHOD("SetLayerPartitionColor", LuaSetLayerPartitionColor),
    TAVRIN_LAYER_METHOD("GetLayerPartitionColor", LuaGetCollisionDataColor),
    {nullptr, nullptr},
};

#undef TAVRIN_LAYER_METHOD

namespace Tavrin {

void RegisterFrameworkScriptClasses(lua_State* L) {
    LuaBinding<Layer>::Register(L);
    LuaBinding<GameObject>::Register(L);
}

}  // namespace Tavrin
