#include "tavrin/Tavrin_ScriptClasses.h"

using Tavrin::GameObject;
using Tavrin::Layer;

template <>
const char* const LuaBinding<GameObject>::className = "GameObject";


// "GetCollidedTileMap" answers nothing.
template <>
const MethodRecord<GameObject> LuaBinding<GameObject>::methods[] = {
    {"ObjectFunction", &LuaMemberMethod<GameObject, &GameObject::LuaObjectFunction>},
    {"AddManagedObject", &LuaMemberMethod<GameObject, &GameObject::LuaAddManagedObject>},
    {"Mount", &LuaMemberMethod<GameObject, &GameObject::LuaMount>},
    {"GetMount", &LuaMemberMethod<GameObject, &GameObject::LuaGetMount>},
    {"UnMount", &LuaMemberMethod<GameObject, &GameObject::LuaUnMount>},
    {"GetMountsCount", &LuaMemberMethod<GameObject, &GameObject::LuaGetMountsCount>},
    {"IsMounted", &LuaMemberMethod<GameObject, &GameObject::LuaIsMounted>},
    {"GetMountSupport", &LuaMemberMethod<GameObject, &GameObject::LuaGetMountSupport>},
    {"GetLayer", &LuaMemberMethod<GameObject, &GameObject::LuaGetLayer>},
    {"SetName", &LuaMemberMethod<GameObject, &GameObject::LuaSetName>},
    {"GetName", &LuaMemberMethod<GameObject, &GameObject::LuaGetName>},
    {"GetID", &LuaMemberMethod<GameObject, &GameObject::LuaGetID>},
    {"SetLifeTime", &LuaMemberMethod<GameObject, &GameObject::LuaSetLifeTime>},
    {"GetLifeTime", &LuaMemberMethod<GameObject, &GameObject::LuaGetLifeTime>},
    {"GetAge", &LuaMemberMethod<GameObject, &GameObject::LuaGetAge>},
    {"ResetAge", &LuaMemberMethod<GameObject, &GameObject::LuaResetAge>},
    {"SetVisible", &LuaMemberMethod<GameObject, &GameObject::LuaSetVisible>},
    {"GetVisible", &LuaMemberMethod<GameObject, &GameObject::LuaGetVisible>},
    {"Destroy", &LuaMemberMethod<GameObject, &GameObject::LuaDestroy>},
    {"IsDestroyed", &LuaMemberMethod<GameObject, &GameObject::LuaIsDestroyed>},
    {"SetPosition", &LuaMemberMethod<GameObject, &GameObject::LuaSetPosition>},
    {"SetPositionX", &LuaMemberMethod<GameObject, &GameObject::LuaSetPositionX>},
    {"SetPositionY", &LuaMemberMethod<GameObject, &GameObject::LuaSetPositionY>},
    {"GetPosition", &LuaMemberMethod<GameObject, &GameObject::LuaGetPosition>},
    {"GetPositionX", &LuaMemberMethod<GameObject, &GameObject::LuaGetPositionX>},
    {"GetPositionY", &LuaMemberMethod<GameObject, &GameObject::LuaGetPositionY>},
    {"SetOldPosition", &LuaMemberMethod<GameObject, &GameObject::LuaSetOldPosition>},
    {"SetZOrder", &LuaMemberMethod<GameObject, &GameObject::LuaSetZOrder>},
    {"GetZOrder", &LuaMemberMethod<GameObject, &GameObject::LuaGetZOrder>},
    {"SetRotationAngle", &LuaMemberMethod<GameObject, &GameObject::LuaSetRotationAngle>},
    {"SetOldRotationAngle", &LuaMemberMethod<GameObject, &GameObject::LuaSetOldRotationAngle>},
    {"GetRotationAngle", &LuaMemberMethod<GameObject, &GameObject::LuaGetRotationAngle>},
    {"SetDirection", &LuaMemberMethod<GameObject, &GameObject::LuaSetDirection>},
    {"SetDirectionX", &LuaMemberMethod<GameObject, &GameObject::LuaSetDirectionX>},
    {"SetDirectionY", &LuaMemberMethod<GameObject, &GameObject::LuaSetDirectionY>},
    {"GetDirection", &LuaMemberMethod<GameObject, &GameObject::LuaGetDirection>},
    {"GetDirectionX", &LuaMemberMethod<GameObject, &GameObject::LuaGetDirectionX>},
    {"GetDirectionY", &LuaMemberMethod<GameObject, &GameObject::LuaGetDirectionY>},
    {"SetScale", &LuaMemberMethod<GameObject, &GameObject::LuaSetScale>},
    {"SetScaleX", &LuaMemberMethod<GameObject, &GameObject::LuaSetScaleX>},
    {"SetScaleY", &LuaMemberMethod<GameObject, &GameObject::LuaSetScaleY>},
    {"GetScale", &LuaMemberMethod<GameObject, &GameObject::LuaGetScale>},
    {"GetScaleX", &LuaMemberMethod<GameObject, &GameObject::LuaGetScaleX>},
    {"GetScaleY", &LuaMemberMethod<GameObject, &GameObject::LuaGetScaleY>},
    {"SetCenter", &LuaMemberMethod<GameObject, &GameObject::LuaSetCenter>},
    {"SetCenterX", &LuaMemberMethod<GameObject, &GameObject::LuaSetCenterX>},
    {"SetCenterY", &LuaMemberMethod<GameObject, &GameObject::LuaSetCenterY>},
    {"GetCenter", &LuaMemberMethod<GameObject, &GameObject::LuaGetCenter>},
    {"GetCenterX", &LuaMemberMethod<GameObject, &GameObject::LuaGetCenterX>},
    {"GetCenterY", &LuaMemberMethod<GameObject, &GameObject::LuaGetCenterY>},
    {"SetModulationColor", &LuaMemberMethod<GameObject, &GameObject::LuaSetModulationColor>},
    {"SetModulationR", &LuaMemberMethod<GameObject, &GameObject::LuaSetModulationR>},
    {"SetModulationG", &LuaMemberMethod<GameObject, &GameObject::LuaSetModulationG>},
    {"SetModulationB", &LuaMemberMethod<GameObject, &GameObject::LuaSetModulationB>},
    {"GetModulationColor", &LuaMemberMethod<GameObject, &GameObject::LuaGetModulationColor>},
    {"GetModulationR", &LuaMemberMethod<GameObject, &GameObject::LuaGetModulationR>},
    {"GetModulationG", &LuaMemberMethod<GameObject, &GameObject::LuaGetModulationG>},
    {"GetModulationB", &LuaMemberMethod<GameObject, &GameObject::LuaGetModulationB>},
    {"SetOpacity", &LuaMemberMethod<GameObject, &GameObject::LuaSetOpacity>},
    {"GetOpacity", &LuaMemberMethod<GameObject, &GameObject::LuaGetOpacity>},
    {"AddCollision", &LuaMemberMethod<GameObject, &GameObject::LuaAddCollision>},
    {"RemoveCollision", &LuaMemberMethod<GameObject, &GameObject::LuaRemoveCollision>},
    {"ObjectInCollision", &LuaMemberMethod<GameObject, &GameObject::LuaObjectInCollision>},
    {"GetCollisionId", &LuaMemberMethod<GameObject, &GameObject::LuaGetCollisionId>},
    {"GetCollisionObject", &LuaMemberMethod<GameObject, &GameObject::LuaGetCollisionObject>},
    {"GetTileMapCollisionObject", &LuaMemberMethod<GameObject, &GameObject::LuaGetTileMapCollisionObject>},
    {"AddPhysicalProperties", &LuaMemberMethod<GameObject, &GameObject::LuaAddPhysicalProperties>},
    {"RemovePhysicalProperties", &LuaMemberMethod<GameObject, &GameObject::LuaRemovePhysicalProperties>},
    {"SetMassProperties", &LuaMemberMethod<GameObject, &GameObject::LuaSetMassProperties>},
    {"GetMassProperties", &LuaMemberMethod<GameObject, &GameObject::LuaGetMassProperties>},
    {"GetCenterOfMass", &LuaMemberMethod<GameObject, &GameObject::LuaGetCenterOfMass>},
    {"SetVelocity", &LuaMemberMethod<GameObject, &GameObject::LuaSetVelocity>},
    {"GetVelocity", &LuaMemberMethod<GameObject, &GameObject::LuaGetVelocity>},
    {"SetAngularVelocity", &LuaMemberMethod<GameObject, &GameObject::LuaSetAngularVelocity>},
    {"GetAngularVelocity", &LuaMemberMethod<GameObject, &GameObject::LuaGetAngularVelocity>},
    {"SetSpeed", &LuaMemberMethod<GameObject, &GameObject::LuaSetSpeed>},
    {"GetSpeed", &LuaMemberMethod<GameObject, &GameObject::LuaGetSpeed>},
    {"SetVelocityDirection", &LuaMemberMethod<GameObject, &GameObject::LuaSetVelocityDirection>},
    {"GetVelocityDirection", &LuaMemberMethod<GameObject, &GameObject::LuaGetVelocityDirection>},
    {"AddForce", &LuaMemberMethod<GameObject, &GameObject::LuaAddForce>},
    {"RemoveForce", &LuaMemberMethod<GameObject, &GameObject::LuaRemoveForce>},
    {"RemoveAllForces", &LuaMemberMethod<GameObject, &GameObject::LuaRemoveAllForces>},
    {"GetPhysicsId", &LuaMemberMethod<GameObject, &GameObject::LuaGetPhysicsId>},
    {"GetNetworkKeyboard", &LuaMemberMethod<GameObject, &GameObject::LuaGetNetworkKeyboard>},
    {"GetNetworkMouse", &LuaMemberMethod<GameObject, &GameObject::LuaGetNetworkMouse>},
    {"GetNetworkOwner", &LuaMemberMethod<GameObject, &GameObject::LuaGetNetworkOwner>},
    {"ChangeNetworkOwner", &LuaMemberMethod<GameObject, &GameObject::LuaChangeNetworkOwner>},
    {"GetNumberOfCollidedSprites", &LuaMemberMethod<GameObject, &GameObject::LuaGetNumberOfCollidedSprites>},
    {"GetNumberOfCollidedCircles", &LuaMemberMethod<GameObject, &GameObject::LuaGetNumberOfCollidedCircles>},
    {"GetNumberOfCollidedLineSegments", &LuaMemberMethod<GameObject, &GameObject::LuaGetNumberOfCollidedLineSegments>},
    {"GetNumberOfCollidedTileMaps", &LuaMemberMethod<GameObject, &GameObject::LuaGetNumberOfCollidedTileMaps>},
    {"GetCollidedSprite", &LuaMemberMethod<GameObject, &GameObject::LuaGetCollidedSprite>},
    {"GetCollidedTileMap", &LuaMemberMethod<GameObject, &GameObject::LuaDoNothing>},
    {"IsCollidedWithSprite", &LuaMemberMethod<GameObject, &GameObject::LuaIsCollidedWithSprite>},
    {"IsCollidedWithSpriteLineSegment", &LuaMemberMethod<GameObject, &GameObject::LuaIsCollidedWithSpriteLineSegment>},
    {"IsCollidedWithSpriteCircle", &LuaMemberMethod<GameObject, &GameObject::LuaIsCollidedWithSpriteCircle>},
    {"IsCollidedWithLineSegment", &LuaMemberMethod<GameObject, &GameObject::LuaIsCollidedWithLineSegment>},
    {"IsCollidedWithCircle", &LuaMemberMethod<GameObject, &GameObject::LuaIsCollidedWithCircle>},
    {"IsCollidedWithTileMap", &LuaMemberMethod<GameObject, &GameObject::LuaIsCollidedWithTileMap>},
    {"IsMyLineSegmentCollided", &LuaMemberMethod<GameObject, &GameObject::LuaIsMyLineSegmentCollided>},
    {"IsMyCircleCollided", &LuaMemberMethod<GameObject, &GameObject::LuaIsMyCircleCollided>},
    {"GetTileMapNewEntries_UsingBoundingRectangle", &LuaMemberMethod<GameObject, &GameObject::LuaGetTileMapNewEntriesUsingBoundingRectangle>},
    {"GetTileMapStaticEntries_UsingBoundingRectangle", &LuaMemberMethod<GameObject, &GameObject::LuaGetTileMapStaticEntriesUsingBoundingRectangle>},
    {"GetTileMapNewEntries_UsingHotSpot", &LuaMemberMethod<GameObject, &GameObject::LuaGetTileMapNewEntriesUsingHotSpot>},
    {"GetTileMapStaticEntries_UsingHotSpot", &LuaMemberMethod<GameObject, &GameObject::LuaGetTileMapStaticEntriesUsingHotSpot>},
    {"GetCollidedCircleData", &LuaMemberMethod<GameObject, &GameObject::LuaGetCollidedCircleData>},
    {"GetCollidedLineSegmentData", &LuaMemberMethod<GameObject, &GameObject::LuaGetCollidedLineSegmentData>},
    {"GetCollidedTileMapData", &LuaMemberMethod<GameObject, &GameObject::LuaGetCollidedTileMapData>},
    {"GetCollidedSpriteData", &LuaMemberMethod<GameObject, &GameObject::LuaGetCollidedSpriteData>},
    {"SetScript", &LuaMemberMethod<GameObject, &GameObject::LuaSetScript>},
    {"RunScript", &LuaMemberMethod<GameObject, &GameObject::LuaRunScript>},
    {nullptr, nullptr},
};


namespace Tavrin {

const char* const kGameObjectOwnerMethods[] = {"ChangeNetworkOwner", nullptr};
const char* const kGameObjectOwnerAndCollidedDataMethods[] = {
    "ChangeNetworkOwner",         "GetCollidedCircleData", "GetCollidedLineSegmentData",
    "GetCollidedTileMapData",     "GetCollidedSpriteData", nullptr};

}  // namespace Tavrin

template <>
const char* const LuaBinding<Layer>::className = "Layer";


// "SetVisibleLayerPartition" and "GetVisibleLayerPartition" are the collision display under a
// second name; "GetLayerPartitionColor" answers the collision data colour.
template <>
const MethodRecord<Layer> LuaBinding<Layer>::methods[] = {
    {"SetName", &LuaMemberMethod<Layer, &Layer::LuaSetName>},
    {"GetName", &LuaMemberMethod<Layer, &Layer::LuaGetName>},
    {"SetZOrder", &LuaMemberMethod<Layer, &Layer::LuaSetZOrder>},
    {"GetZOrder", &LuaMemberMethod<Layer, &Layer::LuaGetZOrder>},
    {"SetScale", &LuaMemberMethod<Layer, &Layer::LuaSetScale>},
    {"GetScale", &LuaMemberMethod<Layer, &Layer::LuaGetScale>},
    {"SetRotation", &LuaMemberMethod<Layer, &Layer::LuaSetRotation>},
    {"GetRotation", &LuaMemberMethod<Layer, &Layer::LuaGetRotation>},
    {"GetIndex", &LuaMemberMethod<Layer, &Layer::LuaGetIndex>},
    {"GetLayerCollision", &LuaMemberMethod<Layer, &Layer::LuaGetLayerCollision>},
    {"AddGameObject", &LuaMemberMethod<Layer, &Layer::LuaAddGameObject>},
    {"AddNetworkGameObject", &LuaMemberMethod<Layer, &Layer::LuaAddNetworkGameObject>},
    {"RemoveGameObject", &LuaMemberMethod<Layer, &Layer::LuaRemoveGameObject>},
    {"AddCollisionData", &LuaMemberMethod<Layer, &Layer::LuaAddCollisionData>},
    {"ReadInformation_StaticCollision", &LuaMemberMethod<Layer, &Layer::LuaReadInformationStaticCollision>},
    {"SetCollisionProperties", &LuaMemberMethod<Layer, &Layer::LuaSetCollisionProperties>},
    {"GetCollisionId", &LuaMemberMethod<Layer, &Layer::LuaGetCollisionId>},
    {"GetGameObjects", &LuaMemberMethod<Layer, &Layer::LuaGetGameObjects>},
    {"GetGameObjectsCount", &LuaMemberMethod<Layer, &Layer::LuaGetGameObjectsCount>},
    {"SetVisibleCollisionData", &LuaMemberMethod<Layer, &Layer::LuaSetVisibleCollisionData>},
    {"GetVisibleCollisionData", &LuaMemberMethod<Layer, &Layer::LuaGetVisibleCollisionData>},
    {"SetCollisionDataColor", &LuaMemberMethod<Layer, &Layer::LuaSetCollisionDataColor>},
    {"GetCollisionDataColor", &LuaMemberMethod<Layer, &Layer::LuaGetCollisionDataColor>},
    {"SetVisibleLayerPartition", &LuaMemberMethod<Layer, &Layer::LuaSetVisibleCollisionData>},
    {"GetVisibleLayerPartition", &LuaMemberMethod<Layer, &Layer::LuaGetVisibleCollisionData>},
    {"SetLayerPartitionColor", &LuaMemberMethod<Layer, &Layer::LuaSetLayerPartitionColor>},
    {"GetLayerPartitionColor", &LuaMemberMethod<Layer, &Layer::LuaGetCollisionDataColor>},
    {nullptr, nullptr},
};


namespace Tavrin {

void RegisterFrameworkScriptClasses(lua_State* L) {
    LuaBinding<Layer>::Register(L);
    LuaBinding<GameObject>::Register(L);
}

}  // namespace Tavrin
