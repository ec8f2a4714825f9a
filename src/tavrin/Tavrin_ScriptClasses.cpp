#include "tavrin/Tavrin_ScriptClasses.h"

using Tavrin::GameObject;
using Tavrin::Layer;

template <>
const char* const LuaBinding<GameObject>::className = "GameObject";

#define TAVRIN_GAME_OBJECT_METHOD(name, member) \
    { name, &LuaMemberMethod<GameObject, &GameObject::member> }

// "GetCollidedTileMap" answers nothing.
template <>
const MethodRecord<GameObject> LuaBinding<GameObject>::methods[] = {
    TAVRIN_GAME_OBJECT_METHOD("ObjectFunction", LuaObjectFunction),
    TAVRIN_GAME_OBJECT_METHOD("AddManagedObject", LuaAddManagedObject),
    TAVRIN_GAME_OBJECT_METHOD("Mount", LuaMount),
    TAVRIN_GAME_OBJECT_METHOD("GetMount", LuaGetMount),
    TAVRIN_GAME_OBJECT_METHOD("UnMount", LuaUnMount),
    TAVRIN_GAME_OBJECT_METHOD("GetMountsCount", LuaGetMountsCount),
    TAVRIN_GAME_OBJECT_METHOD("IsMounted", LuaIsMounted),
    TAVRIN_GAME_OBJECT_METHOD("GetMountSupport", LuaGetMountSupport),
    TAVRIN_GAME_OBJECT_METHOD("GetLayer", LuaGetLayer),
    TAVRIN_GAME_OBJECT_METHOD("SetName", LuaSetName),
    TAVRIN_GAME_OBJECT_METHOD("GetName", LuaGetName),
    TAVRIN_GAME_OBJECT_METHOD("GetID", LuaGetID),
    TAVRIN_GAME_OBJECT_METHOD("SetLifeTime", LuaSetLifeTime),
    TAVRIN_GAME_OBJECT_METHOD("GetLifeTime", LuaGetLifeTime),
    TAVRIN_GAME_OBJECT_METHOD("GetAge", LuaGetAge),
    TAVRIN_GAME_OBJECT_METHOD("ResetAge", LuaResetAge),
    TAVRIN_GAME_OBJECT_METHOD("SetVisible", LuaSetVisible),
    TAVRIN_GAME_OBJECT_METHOD("GetVisible", LuaGetVisible),
    TAVRIN_GAME_OBJECT_METHOD("Destroy", LuaDestroy),
    TAVRIN_GAME_OBJECT_METHOD("IsDestroyed", LuaIsDestroyed),
    TAVRIN_GAME_OBJECT_METHOD("SetPosition", LuaSetPosition),
    TAVRIN_GAME_OBJECT_METHOD("SetPositionX", LuaSetPositionX),
    TAVRIN_GAME_OBJECT_METHOD("SetPositionY", LuaSetPositionY),
    TAVRIN_GAME_OBJECT_METHOD("GetPosition", LuaGetPosition),
    TAVRIN_GAME_OBJECT_METHOD("GetPositionX", LuaGetPositionX),
    TAVRIN_GAME_OBJECT_METHOD("GetPositionY", LuaGetPositionY),
    TAVRIN_GAME_OBJECT_METHOD("SetOldPosition", LuaSetOldPosition),
    TAVRIN_GAME_OBJECT_METHOD("SetZOrder", LuaSetZOrder),
    TAVRIN_GAME_OBJECT_METHOD("GetZOrder", LuaGetZOrder),
    TAVRIN_GAME_OBJECT_METHOD("SetRotationAngle", LuaSetRotationAngle),
    TAVRIN_GAME_OBJECT_METHOD("SetOldRotationAngle", LuaSetOldRotationAngle),
    TAVRIN_GAME_OBJECT_METHOD("GetRotationAngle", LuaGetRotationAngle),
    TAVRIN_GAME_OBJECT_METHOD("SetDirection", LuaSetDirection),
    TAVRIN_GAME_OBJECT_METHOD("SetDirectionX", LuaSetDirectionX),
    TAVRIN_GAME_OBJECT_METHOD("SetDirectionY", LuaSetDirectionY),
    TAVRIN_GAME_OBJECT_METHOD("GetDirection", LuaGetDirection),
    TAVRIN_GAME_OBJECT_METHOD("GetDirectionX", LuaGetDirectionX),
    TAVRIN_GAME_OBJECT_METHOD("GetDirectionY", LuaGetDirectionY),
    TAVRIN_GAME_OBJECT_METHOD("SetScale", LuaSetScale),
    TAVRIN_GAME_OBJECT_METHOD("SetScaleX", LuaSetScaleX),
    TAVRIN_GAME_OBJECT_METHOD("SetScaleY", LuaSetScaleY),
    TAVRIN_GAME_OBJECT_METHOD("GetScale", LuaGetScale),
    TAVRIN_GAME_OBJECT_METHOD("GetScaleX", LuaGetScaleX),
    TAVRIN_GAME_OBJECT_METHOD("GetScaleY", LuaGetScaleY),
    TAVRIN_GAME_OBJECT_METHOD("SetCenter", LuaSetCenter),
    TAVRIN_GAME_OBJECT_METHOD("SetCenterX", LuaSetCenterX),
    TAVRIN_GAME_OBJECT_METHOD("SetCenterY", LuaSetCenterY),
    TAVRIN_GAME_OBJECT_METHOD("GetCenter", LuaGetCenter),
    TAVRIN_GAME_OBJECT_METHOD("GetCenterX", LuaGetCenterX),
    TAVRIN_GAME_OBJECT_METHOD("GetCenterY", LuaGetCenterY),
    TAVRIN_GAME_OBJECT_METHOD("SetModulationColor", LuaSetModulationColor),
    TAVRIN_GAME_OBJECT_METHOD("SetModulationR", LuaSetModulationR),
    TAVRIN_GAME_OBJECT_METHOD("SetModulationG", LuaSetModulationG),
    TAVRIN_GAME_OBJECT_METHOD("SetModulationB", LuaSetModulationB),
    TAVRIN_GAME_OBJECT_METHOD("GetModulationColor", LuaGetModulationColor),
    TAVRIN_GAME_OBJECT_METHOD("GetModulationR", LuaGetModulationR),
    TAVRIN_GAME_OBJECT_METHOD("GetModulationG", LuaGetModulationG),
    TAVRIN_GAME_OBJECT_METHOD("GetModulationB", LuaGetModulationB),
    TAVRIN_GAME_OBJECT_METHOD("SetOpacity", LuaSetOpacity),
    TAVRIN_GAME_OBJECT_METHOD("GetOpacity", LuaGetOpacity),
    TAVRIN_GAME_OBJECT_METHOD("AddCollision", LuaAddCollision),
    TAVRIN_GAME_OBJECT_METHOD("RemoveCollision", LuaRemoveCollision),
    TAVRIN_GAME_OBJECT_METHOD("ObjectInCollision", LuaObjectInCollision),
    TAVRIN_GAME_OBJECT_METHOD("GetCollisionId", LuaGetCollisionId),
    TAVRIN_GAME_OBJECT_METHOD("GetCollisionObject", LuaGetCollisionObject),
    TAVRIN_GAME_OBJECT_METHOD("GetTileMapCollisionObject", LuaGetTileMapCollisionObject),
    TAVRIN_GAME_OBJECT_METHOD("AddPhysicalProperties", LuaAddPhysicalProperties),
    TAVRIN_GAME_OBJECT_METHOD("RemovePhysicalProperties", LuaRemovePhysicalProperties),
    TAVRIN_GAME_OBJECT_METHOD("SetMassProperties", LuaSetMassProperties),
    TAVRIN_GAME_OBJECT_METHOD("GetMassProperties", LuaGetMassProperties),
    TAVRIN_GAME_OBJECT_METHOD("GetCenterOfMass", LuaGetCenterOfMass),
    TAVRIN_GAME_OBJECT_METHOD("SetVelocity", LuaSetVelocity),
    TAVRIN_GAME_OBJECT_METHOD("GetVelocity", LuaGetVelocity),
    TAVRIN_GAME_OBJECT_METHOD("SetAngularVelocity", LuaSetAngularVelocity),
    TAVRIN_GAME_OBJECT_METHOD("GetAngularVelocity", LuaGetAngularVelocity),
    TAVRIN_GAME_OBJECT_METHOD("SetSpeed", LuaSetSpeed),
    TAVRIN_GAME_OBJECT_METHOD("GetSpeed", LuaGetSpeed),
    TAVRIN_GAME_OBJECT_METHOD("SetVelocityDirection", LuaSetVelocityDirection),
    TAVRIN_GAME_OBJECT_METHOD("GetVelocityDirection", LuaGetVelocityDirection),
    TAVRIN_GAME_OBJECT_METHOD("AddForce", LuaAddForce),
    TAVRIN_GAME_OBJECT_METHOD("RemoveForce", LuaRemoveForce),
    TAVRIN_GAME_OBJECT_METHOD("RemoveAllForces", LuaRemoveAllForces),
    TAVRIN_GAME_OBJECT_METHOD("GetPhysicsId", LuaGetPhysicsId),
    TAVRIN_GAME_OBJECT_METHOD("GetNetworkKeyboard", LuaGetNetworkKeyboard),
    TAVRIN_GAME_OBJECT_METHOD("GetNetworkMouse", LuaGetNetworkMouse),
    TAVRIN_GAME_OBJECT_METHOD("GetNetworkOwner", LuaGetNetworkOwner),
    TAVRIN_GAME_OBJECT_METHOD("ChangeNetworkOwner", LuaChangeNetworkOwner),
    TAVRIN_GAME_OBJECT_METHOD("GetNumberOfCollidedSprites", LuaGetNumberOfCollidedSprites),
    TAVRIN_GAME_OBJECT_METHOD("GetNumberOfCollidedCircles", LuaGetNumberOfCollidedCircles),
    TAVRIN_GAME_OBJECT_METHOD("GetNumberOfCollidedLineSegments", LuaGetNumberOfCollidedLineSegments),
    TAVRIN_GAME_OBJECT_METHOD("GetNumberOfCollidedTileMaps", LuaGetNumberOfCollidedTileMaps),
    TAVRIN_GAME_OBJECT_METHOD("GetCollidedSprite", LuaGetCollidedSprite),
    TAVRIN_GAME_OBJECT_METHOD("GetCollidedTileMap", LuaDoNothing),
    TAVRIN_GAME_OBJECT_METHOD("IsCollidedWithSprite", LuaIsCollidedWithSprite),
    TAVRIN_GAME_OBJECT_METHOD("IsCollidedWithSpriteLineSegment", LuaIsCollidedWithSpriteLineSegment),
    TAVRIN_GAME_OBJECT_METHOD("IsCollidedWithSpriteCircle", LuaIsCollidedWithSpriteCircle),
    TAVRIN_GAME_OBJECT_METHOD("IsCollidedWithLineSegment", LuaIsCollidedWithLineSegment),
    TAVRIN_GAME_OBJECT_METHOD("IsCollidedWithCircle", LuaIsCollidedWithCircle),
    TAVRIN_GAME_OBJECT_METHOD("IsCollidedWithTileMap", LuaIsCollidedWithTileMap),
    TAVRIN_GAME_OBJECT_METHOD("IsMyLineSegmentCollided", LuaIsMyLineSegmentCollided),
    TAVRIN_GAME_OBJECT_METHOD("IsMyCircleCollided", LuaIsMyCircleCollided),
    TAVRIN_GAME_OBJECT_METHOD("GetTileMapNewEntries_UsingBoundingRectangle", LuaGetTileMapNewEntriesUsingBoundingRectangle),
    TAVRIN_GAME_OBJECT_METHOD("GetTileMapStaticEntries_UsingBoundingRectangle", LuaGetTileMapStaticEntriesUsingBoundingRectangle),
    TAVRIN_GAME_OBJECT_METHOD("GetTileMapNewEntries_UsingHotSpot", LuaGetTileMapNewEntriesUsingHotSpot),
    TAVRIN_GAME_OBJECT_METHOD("GetTileMapStaticEntries_UsingHotSpot", LuaGetTileMapStaticEntriesUsingHotSpot),
    TAVRIN_GAME_OBJECT_METHOD("GetCollidedCircleData", LuaGetCollidedCircleData),
    TAVRIN_GAME_OBJECT_METHOD("GetCollidedLineSegmentData", LuaGetCollidedLineSegmentData),
    TAVRIN_GAME_OBJECT_METHOD("GetCollidedTileMapData", LuaGetCollidedTileMapData),
    TAVRIN_GAME_OBJECT_METHOD("GetCollidedSpriteData", LuaGetCollidedSpriteData),
    TAVRIN_GAME_OBJECT_METHOD("SetScript", LuaSetScript),
    TAVRIN_GAME_OBJECT_METHOD("RunScript", LuaRunScript),
    {nullptr, nullptr},
};

#undef TAVRIN_GAME_OBJECT_METHOD

namespace Tavrin {

const char* const kGameObjectOwnerMethods[] = {"ChangeNetworkOwner", nullptr};
const char* const kGameObjectOwnerAndCollidedDataMethods[] = {
    "ChangeNetworkOwner",         "GetCollidedCircleData", "GetCollidedLineSegmentData",
    "GetCollidedTileMapData",     "GetCollidedSpriteData", nullptr};

}  // namespace Tavrin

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
